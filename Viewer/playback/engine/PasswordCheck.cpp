/*
 * Decides whether a recording's passwords are known before it is opened. The protection fields are
 * read first, then the header walk proves the file reaches its first packet, so an unreadable file
 * fails before the operator is asked anything. Accepted digests in the password ring are tried
 * next, and the dialog opens when they do not fit. The typed texts and the muted choice live in
 * the shared password state, so an answer for one recording carries over to the next.
 */
#include "Viewer/playback/engine/PasswordCheck.h"

#include "Viewer/playback/QsfDemux.h"

namespace qarn::engine {

namespace {
constexpr int kAttempts = 3;
}

bool PasswordCheck::CheckRecordingPassword(const std::string& path, CQSFDemux& demux)
{
    demux.SetAudioEnabled(true);
    FileRecordingBytes bytes;
    if (!bytes.Open(path))
        return false;
    return CheckRecordingPassword(bytes, demux);
}

bool PasswordCheck::CheckRecordingPassword(IRecordingBytes& bytes, CQSFDemux& demux)
{
    demux.SetAudioEnabled(true);
    const std::optional<RecordingProtection> p = ReadProtection(bytes);
    if (!p)
        return false;
    if (!p->IsProtected())
        return true;
    if (!WalkToFirstPacket(bytes))
        return false;
    // With no text typed yet there is nothing to reuse, and the ring is not consulted.
    if (!m_state.currentVideoPassword.empty() || !m_state.currentAudioPassword.empty()) {
        if (KnownPasswordsFit(*p)) {
            ApplyAudioRule(*p, p->videoDigest, p->audioDigest, demux);
            return true;
        }
        // Ask shows the dialog just when the video text is empty; a stale text left here would be
        // tested in place of a new answer.
        ForgetTexts();
    }
    return Ask(*p, demux);
}

bool PasswordCheck::KnownPasswordsFit(const RecordingProtection& p)
{
    // Audio goes first because the video lookup below also replaces the current video password; an
    // audio mismatch leaves that text alone.
    if (!m_state.audioPasswordMuted && p.audioDigest != 0 && !m_ring.IsAcceptedDigest(p.audioDigest, true))
        return false;
    return p.videoDigest == 0 || m_ring.IsAcceptedDigest(p.videoDigest, false);
}

bool PasswordCheck::Ask(const RecordingProtection& p, CQSFDemux& demux)
{
    const bool second = p.version >= qsf::kVersionSecondDigest;
    // With no video password to compare and sound already given up, there is nothing to ask.
    if (p.videoDigest == 0 && m_state.audioPasswordMuted)
        return true;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (m_state.currentVideoPassword.empty()) {
            qarn::platform::PasswordEntry entry = m_prompter.AskPassword(attempt == 0 ? 1 : 2);
            if (!entry.ok)
                return false;
            const bool bothEmpty = entry.video.empty() && entry.audio.empty();
            m_state.currentVideoPassword = std::move(entry.video);
            if (second)
                m_state.currentAudioPassword = std::move(entry.audio);
            // Two empty fields use up one of the three attempts.
            if (bothEmpty)
                continue;
        }
        const uint32_t dv = PasswordDigest(m_state.currentVideoPassword);
        const uint32_t da = second ? PasswordDigest(m_state.currentAudioPassword) : 0;
        if (p.videoDigest != 0) {
            if (dv != p.videoDigest) {
                m_state.currentVideoPassword.clear();
                continue;
            }
            // Remembered before the audio test, so a right video password stays accepted even if
            // the audio one is wrong or the next dialog is cancelled.
            m_ring.RememberPassword(p.videoDigest, p.audioDigest, p.version, false);
        }
        if (p.audioDigest != 0) {
            if (da == p.audioDigest) {
                m_ring.RememberPassword(p.videoDigest, p.audioDigest, p.version, true);
                m_state.audioPasswordMuted = false;
            } else if (attempt < kAttempts - 1
                && m_prompter.MessageBox(kWrongAudioQuestion, "", qarn::platform::MB_YESNO) == qarn::platform::IDYES) {
                m_state.currentVideoPassword.clear();
                continue;
            } else {
                // Reached on "no", or without a question on the third attempt. The choice
                // persists: KnownPasswordsFit then skips the audio digest until a right audio
                // password clears it.
                m_state.audioPasswordMuted = true;
            }
        }
        ApplyAudioRule(p, dv, da, demux);
        return true;
    }
    return false;
}

void PasswordCheck::ApplyAudioRule(const RecordingProtection& p, uint32_t videoDigest, uint32_t audioDigest,
    CQSFDemux& demux)
{
    // Without an audio rule the permission stays on, as CheckRecordingPassword set it.
    if (!p.HasAudioRule())
        return;
    if (!m_ring.HasVideo(videoDigest))
        demux.SetAudioEnabled(true);
    else if (!m_ring.HasAudio(audioDigest))
        demux.SetAudioEnabled(false);
}

void PasswordCheck::ForgetTexts()
{
    m_state.currentVideoPassword.clear();
    m_state.currentAudioPassword.clear();
}

bool PasswordCheck::CheckAccessPassword(CQSFDemux& demux)
{
    const uint32_t digest = PasswordDigest(m_state.currentVideoPassword);
    if (demux.IsPasswordPending()) {
        demux.SetPasswordDigest(digest);
        return true;
    }
    if (demux.Objects().fileProperty.passwordDigest != 0)
        return m_ring.HasVideo(digest);
    return true;
}

} // namespace qarn::engine
