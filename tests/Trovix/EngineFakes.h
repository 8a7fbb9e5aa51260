/*
 * Lets a test run the search engine from frame to motion answer with no real codec, window or
 * analytics server. The byte a test puts at the end of a frame becomes the brightness of a uniform
 * picture, and the server compares that brightness with a threshold. Reads, picture sizes, saves
 * and prints are recorded on the way for the test to inspect. Some hooks run on the engine's
 * threads, so the state shared with them is atomic or under a lock. One struct owns all the parts
 * and lends them to the engine, which it must therefore outlive.
 */
#pragma once
// The search engine's surroundings for tests: a decoder whose pictures are
// as bright as the last byte of their frame, a window that keeps what it is
// given, and an analytics server that sees motion while the picture is
// bright.

#include "FakeSearchHost.h"

#include "Platform/Clock.h"
#include "Platform/Com/ComActivator.h"
#include "Platform/Com/ComObject.h"
#include "Platform/KeyStore.h"
#include "TestEnvironment.h"
#include "Trovix/engine/ISearchVideoWindow.h"
#include "Trovix/engine/IVideoProcessor.h"
#include "Trovix/engine/MsearchEngine.h"
#include "Trovix/engine/SearchDecoder.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace trovixtest {

using namespace qarn::com;

// What a decoder was given at one read, and which decoder (from 1) it was.
struct DecoderRead {
    int decoder = 0;
    std::vector<uint8_t> bytes;
};

class BrightnessDecoder final : public ISearchDecoder {
public:
    using NoteRead = std::function<void(const uint8_t* bytes, int32_t length)>;
    // The counter is held by reference, so the factory that owns it must outlive the decoder.
    BrightnessDecoder(std::atomic<size_t>& largestQueue, std::function<size_t()> queued,
                      std::function<void()> beforeRead, NoteRead noteRead)
        : m_largestQueue(largestQueue), m_queued(std::move(queued)), m_beforeRead(std::move(beforeRead)),
          m_noteRead(std::move(noteRead))
    {
    }
    bool Initialize(const uint8_t* first, int32_t length, bool, ReadFrame read, DeliverPicture deliver, int& width,
                    int& height) override
    {
        // The size fields end at byte 11, so a shorter first frame cannot be read and is refused.
        if (length < 12)
            return false;
        // Width and height are two bytes each, low byte first: 0x40 0x01 gives 64 + 256 = 320.
        width = m_width = first[8] | first[9] << 8;
        height = m_height = first[10] | first[11] << 8;
        m_read = std::move(read);
        m_deliver = std::move(deliver);
        return m_width > 0 && m_height > 0;
    }
    // Loops on the calling thread until a read returns zero or less, which is the only way out.
    void BeginDecode() override
    {
        std::vector<uint8_t> buffer(1 << 20);
        std::vector<uint8_t> luma(size_t(m_width) * m_height);
        // Each chroma plane has a quarter of the luma samples, 19,200 for a 320 by 240 picture.
        // The value 128 is neutral, so the picture is grey.
        std::vector<uint8_t> chroma(luma.size() / 4, 128);
        for (;;) {
            size_t q = m_queued();
            size_t seen = m_largestQueue;
            // Raises the shared maximum without a lock. A failed exchange reloads seen with the
            // current value, so the loop ends once q is stored or a value at least as large is
            // already there.
            while (q > seen && !m_largestQueue.compare_exchange_weak(seen, q)) {
            }
            // Comes after the queue is measured and before a frame is taken, so a decoder held
            // here has not yet removed its next frame.
            m_beforeRead();
            const int32_t n = m_read(buffer.data(), int32_t(buffer.size()));
            if (n <= 0)
                return;
            m_noteRead(buffer.data(), n);
            std::fill(luma.begin(), luma.end(), buffer[n - 1]);
            // Both chroma pointers name the same plane. The planes are filled again on the next
            // pass, so a receiver that wants to keep a picture must copy it during this call.
            m_deliver({luma.data(), chroma.data(), chroma.data(), m_width, m_height});
        }
    }
    void ClearBuffer() override {}

private:
    std::atomic<size_t>& m_largestQueue;
    std::function<size_t()> m_queued;
    std::function<void()> m_beforeRead;
    NoteRead m_noteRead;
    ReadFrame m_read;
    DeliverPicture m_deliver;
    int m_width = 0;
    int m_height = 0;
};

class BrightnessDecoders final : public ISearchDecoderFactory {
public:
    std::unique_ptr<ISearchDecoder> Create(const qsf::Guid&) override
    {
        const int decoder = ++created;
        // The number is captured by value because created moves on with the next decoder. queued
        // is copied now, so a test must set it before the decoder is made; beforeRead is looked up
        // at each read, so a later change still takes effect.
        return std::make_unique<BrightnessDecoder>(largestQueue, queued, [this, decoder] { beforeRead(decoder); },
                                                   [this, decoder](const uint8_t* bytes, int32_t length) {
                                                       // Reads arrive on the decode thread while a test may
                                                       // be collecting them.
                                                       std::lock_guard lock(m_lock);
                                                       m_reads.push_back({decoder, {bytes, bytes + length}});
                                                   });
    }
    // The reads of the last decoder made.
    std::vector<std::vector<uint8_t>> LastDecoderReads()
    {
        // Returns copies, so the result stays valid while the decoder goes on reading.
        std::lock_guard lock(m_lock);
        std::vector<std::vector<uint8_t>> reads;
        for (const DecoderRead& read : m_reads)
            if (read.decoder == created)
                reads.push_back(read.bytes);
        return reads;
    }
    std::atomic<int> created{0};
    std::atomic<size_t> largestQueue{0};
    std::function<size_t()> queued = [] { return size_t(0); };
    // Runs on the decode thread before every read of the decoder numbered
    // (from 1) as given: a test holds a decoder there.
    std::function<void(int decoder)> beforeRead = [](int) {};

private:
    std::mutex m_lock;
    std::vector<DecoderRead> m_reads;
};

// The lock covers the sizes and the converted picture. The saved and printed lists have none and
// rely on being used from one thread.
class RecordingWindow final : public ISearchVideoWindow {
public:
    void SetPictureSize(int width, int height, int, int) override
    {
        std::lock_guard lock(m_lock);
        sizes.push_back({width, height});
    }
    void SetFrame(const PicturePlanes&) override
    {
        // Counted before the hook runs, so the hook sees a number that includes the current
        // picture.
        ++shown;
        whileShowing();
    }
    const uint8_t* ConvertFrame(const PicturePlanes& picture) override
    {
        std::lock_guard lock(m_lock);
        // One sample stands for the whole picture, which holds because the decoder makes uniform
        // ones. A 320 by 240 picture gives 230,400 equal bytes. The returned pointer is good until
        // the next conversion.
        m_rgb.assign(size_t(picture.width) * picture.height * 3, picture.y[0]);
        return m_rgb.data();
    }
    void Redraw() override {}
    std::vector<AreaRect> SearchRects() const override { return rects; }
    bool SaveImage(const std::string& path, bool bitmap) override
    {
        saved.push_back({path, bitmap});
        return saveSucceeds;
    }
    bool Print(const RecordingStamp& stamp, int camera, const std::string& title) override
    {
        printed.push_back({stamp, camera, title});
        return true;
    }

    std::vector<std::pair<int, int>> Sizes()
    {
        std::lock_guard lock(m_lock);
        return sizes;
    }

    std::vector<AreaRect> rects{{0, 0, 320, 240}};
    std::atomic<int> shown{0};
    // Runs on the delivering thread as each picture is shown.
    std::function<void()> whileShowing = [] {};
    // Picture output, called on the user-interface thread.
    bool saveSucceeds = true;
    std::vector<SaveImageChoice> saved;
    struct PrintCall {
        RecordingStamp stamp;
        int camera = 0;
        std::string title;
    };
    std::vector<PrintCall> printed;

private:
    std::mutex m_lock;
    std::vector<std::pair<int, int>> sizes;
    std::vector<uint8_t> m_rgb;
};

// Motion starts at the first bright picture and ends at the first dark one.
class BrightnessServer final : public DispatchObject<iVideoProcessor> {
public:
    HRESULT connect(int32_t, Variant, const char16_t*) override { return S_OK; }
    HRESULT setMotionParameters(Variant) override { return S_OK; }
    HRESULT setVideoParameters(Variant) override { return S_OK; }
    HRESULT processFrame(Variant picture, Variant, int32_t* answer) override
    {
        // The first byte is enough for a uniform picture, and exactly 100 still counts as dark.
        // Only changes are reported: brightness 50, 200, 200, 50 gives 0, start, 0, end.
        const bool bright = BlockOf<PictureBlock>(picture)->bytes[0] > 100;
        *answer = bright && !m_moving ? kMotionStarts : !bright && m_moving ? kMotionEnds : 0;
        // Updated after the answer, which needs the state of the previous picture.
        m_moving = bright;
        return S_OK;
    }
    HRESULT endProcessing() override { return S_OK; }
    HRESULT disconnect() override { return S_OK; }
    HRESULT setSearchParameters(Variant) override { return S_OK; }
    HRESULT getResultCount(int32_t* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT getSearchResults(Variant) override { return S_OK; }
    HRESULT unused16(Variant) override { return E_NOTIMPL; }
    HRESULT unused17(const char16_t*, const char16_t*) override { return E_NOTIMPL; }
    HRESULT unused18(const char16_t*) override { return E_NOTIMPL; }
    HRESULT setColourFormat(int32_t) override { return S_OK; }

private:
    bool m_moving = false;
};

// What an engine under test is made of: the fakes above, a key store and a
// COM activator of its own, and a clock that only the engine moves.
struct EngineSurroundings {
    // Each activation creates a new server, which starts out with no motion. It has to be called
    // before the engine asks for the class.
    void RegisterBrightnessServer()
    {
        activator.RegisterInProcess(kVideoProcessorClass, [](IUnknown*, const Guid& iid, void** out) {
            return CreateObject<BrightnessServer>(iid, out);
        });
    }
    // The parts refer to the members of this struct, so they must not be used after it is gone.
    qarn::trovix::SearchEngineParts Parts()
    {
        return {host, window, decoders, activator, clock, fixedKey, "C:\\result.txt"};
    }

    FakeSearchHost host;
    RecordingWindow window;
    BrightnessDecoders decoders;
    // Declared before the activator, which is built from it; members are built in this order and
    // destroyed in reverse.
    qarn::platform::KeyStore machine{qarn::platform::Hive::LocalMachine,
                                     qarn::test::MakeTempFolder("store") / "HKLM.reg"};
    qarn::com::ComActivator activator{machine, qarn::test::MakeTempFolder("program")};
    qarn::platform::FakeClock clock;
    QsfFixedKeyStream fixedKey{std::nullopt};
};

} // namespace trovixtest
