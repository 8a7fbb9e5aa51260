/*
 * Streams queued PCM blocks into a looping ring ahead of the play cursor, fills gaps with silence
 * and works out which time is being heard. Create sets the device and format, CreateBuffer sizes
 * the ring from them, and Start writes the first data and begins playing; each Fill then does one
 * feed step until Stop. Methods ending in Locked expect m_lock to be held; it is not recursive, so
 * they must not call the public ones that take it.
 */
#include "Viewer/playback/audio/SoundOutput.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

using namespace qarn::platform::sound;

namespace {

// The ring holds this many 20 ms units of sound per second of its length.
constexpr uint32_t kUnitMs = 20;
// Writable room reported: 99 % of the free bytes, so the writer never
// catches the play cursor.
constexpr uint32_t kRoomPercent = 99;

int DeviceResult(SoundResult result)
{
    switch (result) {
    case SoundResult::Ok: return 0;
    case SoundResult::NoDriver: return 1;
    case SoundResult::Allocated: return 2;
    case SoundResult::InvalidParam: return 4;
    case SoundResult::OutOfMemory: return 5;
    default: return 3;
    }
}

} // namespace

CSoundOutput::CSoundOutput(AudioClockLink clockLink, qarn::platform::Clock& clock)
    : m_clockLink(clockLink)
    , m_clock(clock)
{
}

CSoundOutput::~CSoundOutput()
{
    Release();
}

// A later call keeps an existing device but replaces the GUID and, once the level is accepted, the
// format. A refused level drops the device, so CreateBuffer fails until Create succeeds.
int CSoundOutput::Create(const void* window, uint32_t rate, uint16_t channels, uint16_t bits,
                         const qsf::Guid& guid)
{
    std::lock_guard lock(m_lock);
    m_guid = guid;
    if (!m_device) {
        try {
            m_device = SoundDevice::Create(m_clock);
        } catch (const std::bad_alloc&) {
            return DeviceResult(SoundResult::OutOfMemory);
        }
    }
    if (m_device->SetCooperativeLevel(window, kCooperativePriority) != SoundResult::Ok) {
        m_device.reset();
        return -1;
    }
    m_format = WaveFormat::Pcm(rate, channels, bits);
    return m_format.IsValid() ? 0 : DeviceResult(SoundResult::InvalidParam);
}

bool CSoundOutput::CreateBuffer(uint32_t ms, bool globalFocus)
{
    std::lock_guard lock(m_lock);
    if (!m_device || !m_format.IsValid())
        return false;
    const double seconds = ms <= 500 ? 0.5 : ms * 0.001;
    BufferDesc desc;
    desc.format = m_format;
    desc.bufferBytes = AlignDown(static_cast<uint32_t>(m_format.avgBytesPerSec * seconds));
    desc.flags = kBufferGetCurrentPosition2 | kBufferCtrlVolume | (globalFocus ? kBufferGlobalFocus : 0);
    if (m_device->CreateSoundBuffer(desc, m_buffer) != SoundResult::Ok)
        return false;
    m_ringSize = desc.bufferBytes;
    // At 16000 bytes per second and 500 ms the ring is 8000 bytes, so unit is 160, m_chunk 240 and
    // m_jumpLimit 480. They are shares of the ring and grow with it.
    const uint32_t unit = m_ringSize * kUnitMs / 1000;
    // Whole blocks, so that silence never shifts the samples after it.
    m_chunk = AlignDown(unit * 3 / 2);
    m_jumpLimit = unit * 3;
    StartOverLocked();
    m_state = kReady;
    ApplyVolumeLocked();
    return true;
}

void CSoundOutput::Append(const uint8_t* pcm, uint32_t length, uint32_t time)
{
    m_queue.Append(pcm, length, time);
}

void CSoundOutput::ClearQueue()
{
    std::lock_guard lock(m_lock);
    m_queue.Clear();
    // Left set, this would make the next stop drop a block that was appended after the clearing.
    m_readingChunk = false;
}

int CSoundOutput::QueuedBlocks()
{
    return m_queue.GetCount();
}

void CSoundOutput::Fill()
{
    std::lock_guard lock(m_lock);
    if (m_feeding)
        FeedLocked();
}

void CSoundOutput::FeedLocked()
{
    if (!m_buffer)
        return;
    uint32_t queued = 0;
    const uint32_t room = WritableLocked(queued);
    if (room == 0)
        return;
    // Owed delay goes out before queued sound. With a chunk of 240, 1600 owed and room for 1000,
    // this step writes 960 and leaves 640. A debt of one chunk or less waits until another
    // AddDelay raises it.
    if (m_silenceOwed > m_chunk) {
        const uint32_t silence = room >= m_silenceOwed ? m_silenceOwed : room / m_chunk * m_chunk;
        WriteSilenceLocked(silence);
        m_silenceOwed -= silence;
        return;
    }
    uint32_t written = 0;
    bool hadData = false;
    while (written < room) {
        const uint8_t* piece = nullptr;
        uint32_t value = 0;
        int isLast = 0;
        const uint32_t length = m_queue.Read(&piece, room - written, &value, &isLast);
        if (length == 0 && !isLast)
            break;
        hadData = true;
        WriteLocked(piece, length);
        written += length;
        m_readingChunk = !isLast;
        if (isLast) {
            // Must follow the write of the block's last piece, because the calculation counts back
            // from m_writePos.
            SyncClockLocked(value);
            m_queue.DropHead();
        }
    }
    // Without data, silence is added only when one chunk or less lies ahead of the cursor; with
    // more, the ring plays on and m_underrun keeps its value.
    if (hadData) {
        m_underrun = false;
    } else if (queued <= m_chunk) {
        WriteSilenceLocked(std::min(room, m_chunk));
        m_underrun = true;
    }
}

uint32_t CSoundOutput::WritableLocked(uint32_t& queued)
{
    uint32_t play = 0;
    m_buffer->GetCurrentPosition(&play, nullptr);
    // Distance across the wrap: in a ring of 8000, from 7900 to 100 is 200. The position is stored
    // even after a jump, so the next step measures from the new place.
    const uint32_t moved = (play + m_ringSize - m_lastPlayPos) % m_ringSize;
    m_lastPlayPos = play;
    if (moved > m_jumpLimit) {
        // The cursor jumped (the system stalled): this step writes nothing.
        queued = m_ringSize;
        return 0;
    }
    // With the cursor at 1000 and m_writePos at 3000 in a ring of 8000, 6000 bytes are free and
    // 2000 are queued. Equal positions count as a full ring.
    const uint32_t room = (play + m_ringSize - m_writePos) % m_ringSize;
    queued = m_ringSize - room;
    return AlignDown(static_cast<uint32_t>(static_cast<uint64_t>(room) * kRoomPercent / 100));
}

void CSoundOutput::WriteLocked(const uint8_t* bytes, uint32_t length)
{
    if (length == 0)
        return;
    LockedRegion region;
    // A refused lock skips this write.
    if (m_buffer->Lock(m_writePos, length, region) != SoundResult::Ok)
        return;
    std::memcpy(region.first, bytes, region.firstBytes);
    if (region.secondBytes)
        std::memcpy(region.second, bytes + region.firstBytes, region.secondBytes);
    m_buffer->Unlock(region);
    m_writePos = (m_writePos + length) % m_ringSize;
}

void CSoundOutput::WriteSilenceLocked(uint32_t length)
{
    length = std::min(AlignDown(length), m_ringSize);
    if (length == 0)
        return;
    LockedRegion region;
    if (m_buffer->Lock(m_writePos, length, region) != SoundResult::Ok)
        return;
    std::memset(region.first, m_format.SilenceByte(), region.firstBytes);
    if (region.secondBytes)
        std::memset(region.second, m_format.SilenceByte(), region.secondBytes);
    m_buffer->Unlock(region);
    m_writePos = (m_writePos + length) % m_ringSize;
}

void CSoundOutput::SyncClockLocked(uint32_t time)
{
    if (!m_clockLink.IsEnabled() || !m_buffer)
        return;
    // Bytes ahead of the cursor are not yet heard, so their duration comes off the block's time:
    // 2000 bytes at 16000 per second are 125 ms, and time 5000 gives 4875.
    const uint32_t queued = (m_writePos + m_ringSize - m_lastPlayPos) % m_ringSize;
    double seconds = static_cast<double>(queued) / m_format.avgBytesPerSec;
    // For this GUID, a backlog longer than the time itself, say 125 ms at time 100, would wrap the
    // unsigned result; the ring starts over and the block's own time is used.
    if (m_guid == qsf::kMakerH264Guid && seconds * 1000 > time) {
        StartOverLocked();
        seconds = 0;
    }
    const uint32_t heard = time - static_cast<uint32_t>(seconds * 1000);
    m_clockLink.audioTime->store(heard);
    m_heardTime = heard;
}

// Needs m_buffer. m_lastPlayPos goes to 0 with the cursor, or the next WritableLocked could take
// the rewind for a jump and write nothing.
void CSoundOutput::StartOverLocked()
{
    m_buffer->SetCurrentPosition(0);
    m_writePos = 0;
    m_lastPlayPos = 0;
    WriteSilenceLocked(m_chunk);
}

// m_heardTime moves back at once, while the silence itself is written by later feed steps.
void CSoundOutput::AddDelay(uint32_t ms)
{
    std::lock_guard lock(m_lock);
    m_silenceOwed += AlignDown(static_cast<uint32_t>(static_cast<uint64_t>(ms) * m_format.avgBytesPerSec / 1000));
    m_heardTime -= ms;
}

bool CSoundOutput::Start()
{
    std::lock_guard lock(m_lock);
    return StartLocked();
}

bool CSoundOutput::StartLocked()
{
    if (!m_buffer)
        return false;
    // Fed before Play so that sound is waiting; called directly because Fill does nothing until
    // m_feeding is set.
    FeedLocked();
    if (m_buffer->Play(kPlayLooping) != SoundResult::Ok)
        return false;
    m_state = kPlaying;
    m_feeding = true;
    return true;
}

void CSoundOutput::Stop()
{
    std::lock_guard lock(m_lock);
    StopLocked();
}

void CSoundOutput::StopLocked()
{
    if (!m_buffer)
        return;
    StartOverLocked();
    m_buffer->Stop();
    // The start of this block was in the ring just rewound, so its rest goes too; otherwise the
    // next start would begin in its middle.
    if (m_readingChunk) {
        m_queue.DropHead();
        m_readingChunk = false;
    }
    m_feeding = false;
    m_underrun = false;
    m_state = kReady;
}

void CSoundOutput::Reset(bool dropAll)
{
    std::lock_guard lock(m_lock);
    ResetLocked(dropAll);
}

void CSoundOutput::ResetLocked(bool dropAll)
{
    // Stopping leaves one chunk of silence ahead of the cursor; the write
    // position stays after it, so the next start feeds at once instead of
    // letting a whole ring of old sound play first.
    StopLocked();
    if (dropAll) {
        m_queue.Clear();
        m_readingChunk = false;
    }
    m_underrun = false;
}

bool CSoundOutput::Restart()
{
    std::lock_guard lock(m_lock);
    if (!m_buffer)
        return false;
    StartOverLocked();
    m_state = kReady;
    return StartLocked();
}

void CSoundOutput::RestartUnlessPlaying()
{
    std::lock_guard lock(m_lock);
    if (!m_buffer || m_state == kPlaying)
        return;
    StartOverLocked();
    m_state = kReady;
    StartLocked();
}

void CSoundOutput::Release()
{
    std::lock_guard lock(m_lock);
    // Stopping needs m_buffer, so it comes before the pointers are cleared. Without a ring the
    // stop returns early, so Release may be called again.
    ResetLocked(true);
    m_buffer.reset();
    m_device.reset();
    m_audible = true;
    m_state = kNotCreated;
}

void CSoundOutput::SetVolume(int32_t hundredthsDb)
{
    std::lock_guard lock(m_lock);
    m_savedVolume = std::clamp(hundredthsDb, kVolumeMin, kVolumeMax);
    ApplyVolumeLocked();
}

void CSoundOutput::Mute()
{
    std::lock_guard lock(m_lock);
    m_audible = false;
    ApplyVolumeLocked();
}

void CSoundOutput::Unmute()
{
    std::lock_guard lock(m_lock);
    m_audible = true;
    ApplyVolumeLocked();
}

int32_t CSoundOutput::GetVolume() const
{
    std::lock_guard lock(m_lock);
    return m_audible ? m_savedVolume : kVolumeMin;
}

void CSoundOutput::ApplyVolumeLocked()
{
    if (m_buffer)
        m_buffer->SetVolume(m_audible ? m_savedVolume : kVolumeMin);
}

uint32_t CSoundOutput::GetRingSize() const
{
    std::lock_guard lock(m_lock);
    return m_ringSize;
}

uint32_t CSoundOutput::GetChunkSize() const
{
    std::lock_guard lock(m_lock);
    return m_chunk;
}

uint32_t CSoundOutput::GetJumpLimit() const
{
    std::lock_guard lock(m_lock);
    return m_jumpLimit;
}

uint32_t CSoundOutput::GetBytesPerSecond() const
{
    std::lock_guard lock(m_lock);
    return m_format.avgBytesPerSec;
}

uint32_t CSoundOutput::GetWritePosition() const
{
    std::lock_guard lock(m_lock);
    return m_writePos;
}

// With blockAlign 4, 1003 becomes 1000. A blockAlign of 0 counts as 1 to keep the division
// defined.
uint32_t CSoundOutput::AlignDown(uint32_t bytes) const
{
    const uint32_t align = m_format.blockAlign ? m_format.blockAlign : 1;
    return bytes / align * align;
}
