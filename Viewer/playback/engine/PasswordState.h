#pragma once

// The passwords a playback engine has accepted: the texts last typed, the
// choice to play without sound after a wrong audio password, and the rings
// of accepted digests in the play state (five video digests with their
// texts, five audio digests). Digests are CRC-32 of the typed text's
// code-page bytes. Passwords are never logged or traced.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

struct PlayState;

namespace qarn::engine {

uint32_t PasswordDigest(std::string_view typedUtf8);

struct PasswordState {
    std::string currentVideoPassword;
    std::string currentAudioPassword;
    bool audioPasswordMuted = false;
    // The last open failed its password check; the view reads it.
    std::atomic<bool> wrongPasswordFlag{false};
    // Ring slots written so far (an unfilled slot matches nothing).
    int videoFilled = 0;
    int audioFilled = 0;
};

class PasswordRing {
public:
    static constexpr int kSlots = 5;

    PasswordRing(PlayState& playState, PasswordState& state) : m_playState(playState), m_state(state) {}

    bool HasVideo(uint32_t digest) const;
    bool HasAudio(uint32_t digest) const;
    // Audio: the digest is in the audio ring. Video: the digest is in the
    // video ring, whose text then becomes the current video password.
    bool IsAcceptedDigest(uint32_t digest, bool audio);
    // Stores a file's digest in its ring (not 0, not twice); a video digest
    // keeps the current video password beside it. The sixth distinct digest
    // replaces the oldest.
    void RememberPassword(uint32_t videoDigest, uint32_t audioDigest, uint8_t version, bool audio);

private:
    int FindVideo(uint32_t digest) const;

    PlayState& m_playState;
    PasswordState& m_state;
};

} // namespace qarn::engine
