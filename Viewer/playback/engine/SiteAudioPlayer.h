#pragma once

// The site's audio over the channel's real audio player: CAudioPlay decodes
// the recording's sound and the sound output streams it, writing the heard
// time into this object's audio time while the feed runs.

#include "Platform/Clock.h"
#include "Platform/Prompter.h"
#include "Viewer/playback/audio/AudioPlay.h"
#include "Viewer/playback/engine/SiteAudio.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qarn::engine {

class SiteAudioPlayer : public ISiteAudio {
public:
    // Told each time a stream's audio is set up: its rate, its channels and
    // whether the set-up succeeded.
    using OpenedAudio = std::function<void(uint32_t rate, uint8_t channels, bool ok)>;

    SiteAudioPlayer(qarn::platform::Clock& clock, qarn::platform::Prompter& prompter, OpenedAudio opened = {});
    ~SiteAudioPlayer() override;
    SiteAudioPlayer(const SiteAudioPlayer&) = delete;
    SiteAudioPlayer& operator=(const SiteAudioPlayer&) = delete;

    // IQsfAudioSink (reading thread).
    bool HasDecoder() const override { return m_ready.load(); }
    bool HasDecoderFor(const qsf::Guid& guid) const override;
    void StopAudio() override;
    void InitializeAudio(const qsf::Guid& guid, uint32_t sampleRate, uint8_t channels) override;
    void AddPacket(QsfMediaBlock&& packet) override;

    bool IsDecoderReady() const override { return m_ready.load(); }
    bool IsHeld() const override { return m_player->IsHeld(); }
    void Hold() override { m_player->Hold(); }
    void Resume() override { m_player->Resume(); }
    bool Play() override { return m_player->Play(); }
    void Reset() override { m_player->Output().Reset(true); }
    void Mute() override { m_player->Mute(); }
    void Unmute() override { m_player->Unmute(); }
    void Silence() override { m_player->Mute(); }
    void RestoreVolume() override { m_player->Unmute(); }
    void SetOutputVolume(int hundredthsOfDecibel) override { m_player->SetVolume(hundredthsOfDecibel); }
    bool IsAudible() const override;
    int QueuedBlocks() const override { return m_player->Output().QueuedBlocks(); }
    void CloseDecoder() override { StopAudio(); }

    bool IsOutputPlaying() const override { return m_player->Output().GetState() == CSoundOutput::kPlaying; }
    void RestartOutput() override { m_player->Output().RestartUnlessPlaying(); }
    void FeedStep() override { m_player->Output().Fill(); }
    int32_t HeardTime() const override { return static_cast<int32_t>(m_audioTime.load()); }
    void AddDelay(uint32_t ms) override { m_player->Output().AddDelay(ms); }

    // The blocks of sound handed to the output so far.
    uint64_t HandedBlocks() const { return m_handedBlocks.load(); }

    // What the listener would have heard since the last call (the null
    // output keeps it; a sound card's output keeps nothing).
    std::vector<uint8_t> TakePlayed();

private:
    std::atomic<uint32_t> m_audioTime{0};
    std::atomic<uint32_t> m_clockEnabled{1};
    std::atomic<bool> m_ready{false};
    std::atomic<uint64_t> m_handedBlocks{0};
    OpenedAudio m_opened;
    std::unique_ptr<CAudioPlay> m_player;
};

} // namespace qarn::engine
