#pragma once

// The password checks of protected recordings. Before a site opens a
// recording it makes sure the operator has given its passwords, asking with
// the password dialog when the passwords accepted so far do not fit; after a
// wrong audio password the operator may go on without sound. When the
// opened recording's header is complete, the access check hands the record
// parser the digest of the video password.

#include "Platform/Prompter.h"
#include "Viewer/playback/engine/PasswordState.h"
#include "Viewer/playback/engine/RecordingProtection.h"

#include <string>

class CQSFDemux;

namespace qarn::engine {

class PasswordCheck {
public:
    PasswordCheck(PlayState& playState, PasswordState& state, qarn::platform::Prompter& prompter)
        : m_state(state), m_ring(playState, state), m_prompter(prompter)
    {
    }

    // False: the open must fail (unreadable file, Cancel, or three wrong
    // answers). Sets the demultiplexer's audio permission.
    bool CheckRecordingPassword(const std::string& path, CQSFDemux& demux);
    bool CheckRecordingPassword(IRecordingBytes& bytes, CQSFDemux& demux);
    bool CheckAccessPassword(CQSFDemux& demux);

    static constexpr const char* kWrongAudioQuestion =
        "You have typed wrong Audio Password.Do you want to re-enter the password ? If you press no, then audio "
        "will be muted ?";

private:
    bool KnownPasswordsFit(const RecordingProtection& p);
    bool Ask(const RecordingProtection& p, CQSFDemux& demux);
    void ApplyAudioRule(const RecordingProtection& p, uint32_t videoDigest, uint32_t audioDigest, CQSFDemux& demux);
    void ForgetTexts();

    PasswordState& m_state;
    PasswordRing m_ring;
    qarn::platform::Prompter& m_prompter;
};

} // namespace qarn::engine
