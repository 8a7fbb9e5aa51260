/*
 * Implements the fakes that stand around a video window under test. Frames put into the feed are
 * pulled by the codec's decode loop through the window's read callback, turned into flat grey
 * planes or a sound block, and handed back through its frame callback. The site and the view
 * record what the window then asks of them, and condition variables wake tests waiting for a
 * picture, a read or a close. Records shared between threads are kept under a lock and returned as
 * copies. The clock never really sleeps; it only moves its counters on.
 */
#include "tests/Viewer/display/window/WindowTestKit.h"

#include "Platform/Messages.h"

#include <chrono>
#include <cstring>

namespace qarn::display::test {

namespace {

// The export functions are plain function pointers without a user argument, so Create finds its
// fake here. The last FakeCodec built takes the place, and destroying one clears it, so keep only
// one alive at a time.
FakeCodec* g_codec = nullptr; // the fake behind the export table

constexpr int kFrameBuffer = 1 << 16;

} // namespace

struct FakeCodec::Session {
    FakeCodec* codec = nullptr;
    ReadEncodedFrameCallback read = nullptr;
    void* readUser = nullptr;
    DecodedFrameCallback frame = nullptr;
    void* frameUser = nullptr;
    VideoFormatInfo* format = nullptr;
    bool maker = false;
    bool open = true;
};

struct FakeCodecCalls {
    using Session = FakeCodec::Session;
    // Valid only for handles that came from Create, which are Session pointers under another type.
    static Session& Of(NorvatCodecWrapper* h) { return *reinterpret_cast<Session*>(h); }

    static NorvatCodecWrapper* Create(NorvatCodecGuid guid)
    {
        FakeCodec& c = *g_codec;
        // A refused creation is not counted in created and leaves no session behind.
        if (c.refuseCreate)
            return nullptr;
        auto session = std::make_unique<Session>();
        session->codec = &c;
        session->maker = guid.data1 == 0x50E5A76F;
        ++c.created;
        c.open = true;
        std::lock_guard lock(c.m_lock);
        // Sessions stay here until the fake is destroyed, even after Close, so a late call on a
        // closed handle still finds valid memory and can be counted.
        c.m_sessions.push_back(std::move(session));
        return reinterpret_cast<NorvatCodecWrapper*>(c.m_sessions.back().get());
    }
    static int32_t Initialize(NorvatCodecWrapper* h, const uint8_t*, int32_t, int32_t, int32_t,
        VideoFormatInfo* format, ReadEncodedFrameCallback read, void* readUser, DecodedFrameCallback frame,
        void* frameUser)
    {
        Session& s = Of(h);
        FakeCodec& c = *s.codec;
        s.read = read;
        s.readUser = readUser;
        s.frame = frame;
        s.frameUser = frameUser;
        s.format = format;
        // Writes into the caller's format, which the session keeps a pointer to. BeginDecode reads
        // the size from it and changes it, so it must live as long as decoding does.
        format->width = c.width;
        format->height = c.height;
        format->chromaWidth = static_cast<uint16_t>(c.width / 2);
        format->chromaHeight = static_cast<uint16_t>(c.height / 2);
        // Runs before the answer is given, so a refused Initialize calls it too.
        if (c.onInitialize)
            c.onInitialize();
        return c.refuseInitialize ? 1 : 0;
    }
    // Decodes on the calling thread and returns once the read callback gives 0 or less. The loop
    // counter is the picture number, and sound frames advance it as well: picture, sound, picture
    // gives numbers 0, -1 and 2.
    static int32_t BeginDecode(NorvatCodecWrapper* h)
    {
        Session& c = Of(h);
        std::vector<uint8_t> buffer(kFrameBuffer);
        std::vector<uint8_t> planes;
        int32_t info = 0;
        for (int32_t number = 0;; ++number) {
            // Offers 65,532 of the 65,536 bytes. The last four leave room for the time stamp that
            // the feed writes behind the frame without counting it in n.
            const int32_t n = c.read(buffer.data(), kFrameBuffer - 4, &info, c.readUser);
            if (n <= 0)
                return 0;
            if (c.maker && n == 2) {
                std::vector<uint8_t> pcm(kFakeSoundBytes, buffer[0]);
                // The second plane pointer carries the byte count, 640, instead of an address, so
                // a receiver must not dereference it.
                YuvPlanes sound{pcm.data(), reinterpret_cast<uint8_t*>(static_cast<intptr_t>(pcm.size())), nullptr};
                uint32_t stamp = 0;
                std::memcpy(&stamp, buffer.data() + 2, 4);
                // The stored pointer has the three-argument type; the cast calls it with the stamp
                // as a fourth. This holds only if the window passed a callback of that type for
                // this codec. Number -1 marks the block as sound.
                reinterpret_cast<DecodedFrameCallbackWithTime>(reinterpret_cast<void (*)()>(c.frame))(
                    &sound, -1, c.frameUser, stamp);
                continue;
            }
            if (n >= 5) {
                // Low byte first: 352 arrives as 0x60, 0x01. The new size stays in force for later
                // frames that carry none.
                c.format->width = static_cast<uint16_t>(buffer[1] | buffer[2] << 8);
                c.format->height = static_cast<uint16_t>(buffer[3] | buffer[4] << 8);
                c.format->chromaWidth = static_cast<uint16_t>(c.format->width / 2);
            }
            const size_t luma = static_cast<size_t>(c.format->width) * c.format->height;
            // For 352 by 288 this is 101,376 luma bytes plus 50,688 of chroma at the neutral 128.
            // The buffer is filled afresh for each picture, so a receiver must copy what it wants
            // to keep.
            planes.assign(luma + luma / 2, 128);
            std::memset(planes.data(), buffer[0], luma);
            // The maker's form gives Y, V, U; mark V and U apart.
            if (c.maker)
                std::memset(planes.data() + luma, 200, luma / 4);
            YuvPlanes p{planes.data(), planes.data() + luma, planes.data() + luma + luma / 4};
            if (c.maker) {
                uint32_t stamp = 0;
                std::memcpy(&stamp, buffer.data() + n, 4);
                reinterpret_cast<DecodedFrameCallbackWithTime>(reinterpret_cast<void (*)()>(c.frame))(
                    &p, number, c.frameUser, stamp);
            } else {
                c.frame(&p, number, c.frameUser);
            }
        }
    }
    static int32_t ClearBuffer(NorvatCodecWrapper* h)
    {
        Session& s = Of(h);
        ++s.codec->cleared;
        // Counts clears that come after Close, so a test can check the order of the window's
        // shutdown.
        if (!s.open)
            ++s.codec->clearedAfterClose;
        return 0;
    }
    static int32_t GetZoomInfo(NorvatCodecWrapper* h, int32_t* sw, int32_t* sh, int32_t* ow, int32_t* oh)
    {
        FakeCodec& c = *Of(h).codec;
        *ow = c.width;
        *oh = c.height;
        *sw = c.downscaled ? 704 : c.width;
        *sh = c.downscaled ? 576 : c.height;
        return 0;
    }
    static int32_t SetZoomParams(NorvatCodecWrapper*, int32_t, int32_t, int32_t, int32_t) { return 0; }
    static int32_t GetUpdatedImage(NorvatCodecWrapper*, YuvPlanes*, int32_t, int32_t) { return 1; }
    static int32_t Close(NorvatCodecWrapper* h)
    {
        Session& s = Of(h);
        s.open = false;
        s.codec->open = false;
        {
            // The count rises under the lock, so a waiter cannot miss it between testing the
            // condition and going to sleep.
            std::lock_guard lock(s.codec->m_lock);
            ++s.codec->closed;
        }
        s.codec->m_closedChanged.notify_all();
        return 0;
    }
};

FakeCodec::FakeCodec() { g_codec = this; }

bool FakeCodec::WaitForClosed(int count)
{
    std::unique_lock lock(m_lock);
    return m_closedChanged.wait_for(lock, std::chrono::seconds(10), [&] { return closed.load() >= count; });
}
FakeCodec::~FakeCodec() { g_codec = nullptr; }

const CodecTable& FakeCodec::Table()
{
    // Filled by position, so the order here must follow the members of CodecTable.
    static const CodecTable table{FakeCodecCalls::Create, FakeCodecCalls::Initialize, FakeCodecCalls::BeginDecode,
        FakeCodecCalls::ClearBuffer, FakeCodecCalls::GetZoomInfo, FakeCodecCalls::SetZoomParams,
        FakeCodecCalls::GetUpdatedImage, FakeCodecCalls::Close};
    return table;
}

FrameFeed::~FrameFeed()
{
    m_window.StopThreads(false);
    // Sits between stopping and waiting because Read may be blocked on an empty queue; only the
    // end mark wakes it.
    End();
    m_window.WaitThreads(false);
}

void FrameFeed::Feed(const FakeFrame& frame)
{
    {
        std::lock_guard lock(m_lock);
        m_frames.push_back(frame);
    }
    m_changed.notify_all();
}

void FrameFeed::End()
{
    {
        std::lock_guard lock(m_lock);
        // Frames already queued are still delivered. With two fed before End(), two reads succeed
        // and the third returns 0.
        m_ended = true;
    }
    m_changed.notify_all();
}

qarn::engine::FrameSupply FrameFeed::Supply()
{
    // The supply keeps a pointer to this feed, so the feed must outlive the session that reads
    // from it.
    return [this](uint8_t* buffer, int capacity) { return Read(buffer, capacity); };
}

int FrameFeed::Taken() const
{
    std::lock_guard lock(m_lock);
    return m_taken;
}

bool FrameFeed::WaitForAsked(int n)
{
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_asked >= n; });
}

int FrameFeed::Read(uint8_t* buffer, int capacity)
{
    FakeFrame frame;
    {
        std::unique_lock lock(m_lock);
        // Counted before the wait, so WaitForAsked(3) can return while the third frame is still to
        // be fed, when the first two have been taken.
        ++m_asked;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_ended || !m_frames.empty(); });
        if (m_frames.empty())
            return 0;
        frame = m_frames.front();
        m_frames.pop_front();
        ++m_taken;
    }
    // Called without the lock and before the bytes are returned, so the window knows the frame's
    // time by the time the codec decodes it.
    m_window.SetFrameInfo(frame.time, frame.display, 1, -1);
    int n = 1;
    buffer[0] = frame.luma;
    if (frame.sound)
        buffer[n++] = 0;
    // A size wins over the sound mark: the length becomes 5, which the codec treats as a picture.
    if (frame.width && capacity >= 5) {
        buffer[1] = static_cast<uint8_t>(frame.width);
        buffer[2] = static_cast<uint8_t>(frame.width >> 8);
        buffer[3] = static_cast<uint8_t>(frame.height);
        buffer[4] = static_cast<uint8_t>(frame.height >> 8);
        n = 5;
    }
    if (m_makerStamps)
        std::memcpy(buffer + n, &frame.time, 4);
    return n;
}

void FakeSite::UpdateShownTime(SlotTime time)
{
    {
        std::lock_guard lock(m_lock);
        m_shown.push_back(time);
    }
    m_changed.notify_all();
}

void FakeSite::HandOffPicture(const qarn::engine::ForwardedPicture& picture)
{
    {
        std::lock_guard lock(m_lock);
        m_handedOff.push_back(picture);
    }
    // Called outside the lock and on the caller's thread, so the handler may query this site
    // without a deadlock.
    if (onHandOff)
        onHandOff(picture);
    m_changed.notify_all();
}

void FakeSite::AddSound(QsfMediaBlock&& sound)
{
    std::lock_guard lock(m_lock);
    // Copies the bytes out, so the record does not depend on the life of the block.
    m_sounds.push_back({std::vector<uint8_t>(sound.Data(), sound.Data() + sound.dataLength), sound.time});
}

std::vector<HeardSound> FakeSite::Sounds() const
{
    std::lock_guard lock(m_lock);
    return m_sounds;
}

bool FakeSite::WaitForShown(size_t count)
{
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_shown.size() >= count; });
}

std::vector<SlotTime> FakeSite::Shown() const
{
    std::lock_guard lock(m_lock);
    return m_shown;
}

std::vector<qarn::engine::ForwardedPicture> FakeSite::HandedOff() const
{
    std::lock_guard lock(m_lock);
    return m_handedOff;
}

void FakeView::PostViewMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    std::lock_guard lock(m_lock);
    m_posted.push_back({message, wParam, lParam, {}});
}

void FakeView::StopChannel(int channel)
{
    stopped.push_back(channel);
}

void FakeView::ResetPanorama()
{
    ++panoramaResets;
}

intptr_t FakeView::SendViewMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    std::lock_guard lock(m_lock);
    std::string text;
    if (message == qarn::platform::WM_VIDEO_DROPFILES)
        text = reinterpret_cast<const char*>(lParam);
    // For a dropped file lParam is an address, valid perhaps only during the call. The text is
    // copied and 0 stored in its place, so recorded messages compare equal from run to run.
    m_sent.push_back({message, wParam, message == qarn::platform::WM_VIDEO_DROPFILES ? 0 : lParam, text});
    return 0;
}

std::vector<ViewMessage> FakeView::Posted() const
{
    std::lock_guard lock(m_lock);
    return m_posted;
}

std::vector<ViewMessage> FakeView::Sent() const
{
    std::lock_guard lock(m_lock);
    return m_sent;
}

// Returns at once. Sleep(40) on a new clock records 40, moves the tick count from 100,000 to
// 100,040 and adds 40 to the play clock if one is followed.
void PacedClock::Sleep(uint32_t ms)
{
    {
        std::lock_guard lock(m_lock);
        m_sleeps.push_back(ms);
    }
    m_tick += ms;
    if (std::atomic<SlotTime>* clock = m_playClock.load())
        *clock += ms;
}

std::vector<uint32_t> PacedClock::Sleeps() const
{
    std::lock_guard lock(m_lock);
    return m_sleeps;
}

void PacedClock::ClearSleeps()
{
    std::lock_guard lock(m_lock);
    // Forgets the record only; the tick count keeps its value.
    m_sleeps.clear();
}

} // namespace qarn::display::test
