/*
 * Connects a channel's demultiplexer to its audio player: a format opens the decoder, packets are
 * passed on for decoding, and a ready flag tells whether the last opening succeeded.
 */
#include "Viewer/playback/engine/SiteAudioPlayer.h"

#include "Platform/Sound/SoundBuffer.h"
#include "Platform/Sound/SoundFormat.h"

namespace qarn::engine {

// The error callback holds the prompter by reference, so the prompter must outlive the player.
SiteAudioPlayer::SiteAudioPlayer(qarn::platform::Clock& clock, qarn::platform::Prompter& prompter,
                                 OpenedAudio opened)
    : m_opened(std::move(opened)),
      m_player(std::make_unique<CAudioPlay>(nullptr, 0, AudioClockLink{&m_audioTime, &m_clockEnabled}, clock,
          [&prompter](const char* text) { prompter.MessageBox(text, "", qarn::platform::MB_ICONERROR); }))
{
}

SiteAudioPlayer::~SiteAudioPlayer() = default;

bool SiteAudioPlayer::HasDecoderFor(const qsf::Guid& guid) const
{
    return m_ready.load() && m_player->GetGuid() == guid;
}

void SiteAudioPlayer::StopAudio()
{
    // Cleared before the shutdown, so HasDecoderFor already answers no while the decoder goes
    // down.
    m_ready = false;
    m_player->Shutdown();
}

void SiteAudioPlayer::InitializeAudio(const qsf::Guid& guid, uint32_t sampleRate, uint8_t channels)
{
    m_ready = false;
    const bool ok = m_player->Init(guid, sampleRate, channels) == 1;
    m_ready = ok;
    // The listener hears of failed openings too, through ok.
    if (m_opened)
        m_opened(sampleRate, channels, ok);
}

void SiteAudioPlayer::AddPacket(QsfMediaBlock&& packet)
{
    // Blocks the decoder turns down are not counted.
    if (m_player->Decode(std::move(packet)))
        ++m_handedBlocks;
}

bool SiteAudioPlayer::IsAudible() const
{
    // Judges the volume alone, not whether sound is playing.
    return m_player->Output().GetVolume() > qarn::platform::sound::kVolumeMin;
}

std::vector<uint8_t> SiteAudioPlayer::TakePlayed()
{
    auto* buffer = m_player->Output().Buffer();
    return buffer ? buffer->TakePlayed() : std::vector<uint8_t>{};
}

} // namespace qarn::engine
