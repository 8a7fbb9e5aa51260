/*
 * Turns typed passwords into digests and keeps the accepted ones in two rings of five slots. The
 * digests, video texts and next-slot positions lie in the play state, while the fill counts and
 * the current texts lie in the password state, so both must be kept in step. A video lookup that
 * hits brings back the text stored at the same index.
 */
#include "Viewer/playback/engine/PasswordState.h"

#include "Platform/Text.h"
#include "Viewer/common/Encryption.h"
#include "Viewer/playback/QsfFormat.h"
#include "Viewer/state/PlayState.h"

#include <algorithm>

namespace qarn::engine {

uint32_t PasswordDigest(std::string_view typedUtf8)
{
    namespace text = qarn::platform::text;
    // The digest covers code-page bytes, not UTF-8, so a non-ASCII password can digest differently
    // under another code page.
    const std::string bytes = text::FromUtf8(typedUtf8, text::kAcp);
    return CEncryption::Crc32(bytes.data(), static_cast<int>(bytes.size()));
}

int PasswordRing::FindVideo(uint32_t digest) const
{
    const auto& ring = m_playState.videoDigests;
    // Stopping at the fill count keeps a digest of 0 from matching a slot not yet written.
    const int filled = std::min(m_state.videoFilled, kSlots);
    for (int i = 0; i < filled; ++i)
        if (ring[static_cast<size_t>(i)] == digest)
            return i;
    return -1;
}

bool PasswordRing::HasVideo(uint32_t digest) const
{
    return FindVideo(digest) >= 0;
}

bool PasswordRing::HasAudio(uint32_t digest) const
{
    const auto& ring = m_playState.audioDigests;
    const int filled = std::min(m_state.audioFilled, kSlots);
    return std::find(ring.begin(), ring.begin() + filled, digest) != ring.begin() + filled;
}

// A video miss leaves the current video password untouched.
bool PasswordRing::IsAcceptedDigest(uint32_t digest, bool audio)
{
    if (audio)
        return HasAudio(digest);
    const int slot = FindVideo(digest);
    if (slot < 0)
        return false;
    const auto& texts = m_playState.videoPasswords;
    m_state.currentVideoPassword = static_cast<size_t>(slot) < texts.size() ? texts[static_cast<size_t>(slot)] : "";
    return true;
}

void PasswordRing::RememberPassword(uint32_t videoDigest, uint32_t audioDigest, uint8_t version, bool audio)
{
    if (videoDigest == 0 && audioDigest == 0)
        return;
    if (audio) {
        if (version < qsf::kVersionSecondDigest || audioDigest == 0 || HasAudio(audioDigest))
            return;
        int& next = m_playState.nextAudioSlot;
        m_playState.audioDigests[static_cast<size_t>(next)] = audioDigest;
        m_state.audioFilled = std::min(m_state.audioFilled + 1, kSlots);
        // After slot 4, (4 + 1) % 5 gives 0, so the sixth digest overwrites the first while the
        // fill count stays at 5.
        next = (next + 1) % kSlots;
        return;
    }
    // A repeated digest keeps its slot and its stored text; it does not become newer.
    if (videoDigest == 0 || HasVideo(videoDigest))
        return;
    int& next = m_playState.nextVideoSlot;
    m_playState.videoDigests[static_cast<size_t>(next)] = videoDigest;
    auto& texts = m_playState.videoPasswords;
    if (texts.size() < static_cast<size_t>(kSlots))
        texts.resize(kSlots);
    // The caller must have set the current video password to the text that gave this digest.
    texts[static_cast<size_t>(next)] = m_state.currentVideoPassword;
    m_state.videoFilled = std::min(m_state.videoFilled + 1, kSlots);
    next = (next + 1) % kSlots;
}

} // namespace qarn::engine
