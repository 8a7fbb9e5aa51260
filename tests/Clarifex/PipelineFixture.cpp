/*
 * Supplies what the pipeline tests share. MakeRecording encodes drawn pictures into a recording
 * file and keeps the sources, which ReferenceRgb and Psnr turn into a measure of how close a
 * decoded picture comes. The message and trace recorders take a lock on each access, so pipeline
 * threads can post while a test reads. The watchdog ends a run that hangs, and the rig bundles the
 * services a pipeline is given.
 */
#include "PipelineFixture.h"

#include "Clarifex/core/YuvToRgbConverter.h"
#include "Platform/Volumes.h"
#include "TestEnvironment.h"
#include "Viewer/common/Encryption.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace clarifextest {

void RecordedMessages::PostSkinMessage(const std::string& key)
{
    std::lock_guard guard(lock);
    posted.push_back(key);
}

void RecordedMessages::PostFixedMessage(const std::string& text)
{
    std::lock_guard guard(lock);
    posted.push_back(text);
}

std::vector<std::string> RecordedMessages::Taken()
{
    std::lock_guard guard(lock);
    // Empties the list in the same locked step, so a message posted meanwhile turns up in the next
    // call and is neither lost nor seen twice.
    return std::exchange(posted, {});
}

void SilentTrace::ToMonitor(std::string_view line)
{
    std::lock_guard guard(lock);
    lines.emplace_back(line);
}

std::vector<std::string> SilentTrace::Lines()
{
    std::lock_guard guard(lock);
    return lines;
}

// Returns false when there is no encoder for the coding, or when encoding, writing or resolving
// the path fails; `out` may then be partly filled.
bool MakeRecording(const RecordingRequest& request, GeneratedRecording& out)
{
    qsfgen::VideoSettings settings;
    settings.width = request.width;
    settings.height = request.height;
    settings.frameRate = 5;
    settings.keyFrameDistance = 5;
    auto encoder = qsfgen::MakeVideoEncoder(request.coding, settings);
    if (!encoder)
        return false;
    out.layout = QsfRecordingLayout{};
    // The class and width in the header can be overridden, which lets a test write a header that
    // disagrees with its pictures.
    out.layout.videoGuid = request.videoClass.value_or(qsfgen::VideoGuidOf(request.coding));
    out.layout.width = request.propertyWidth.value_or(static_cast<uint16_t>(request.width));
    out.layout.height = static_cast<uint16_t>(request.height);
    out.layout.protection = request.protection;
    if (request.protection != 0) {
        out.layout.keyValue = 0x5A17C0DEu;
        out.layout.passwordDigest =
            CEncryption::Crc32(request.password.data(), static_cast<int>(request.password.size()));
        out.layout.typedPasswordDigest = out.layout.passwordDigest;
    }
    QsfWriter writer(out.layout);
    out.pictures.clear();
    for (int i = 0; i < request.frames; ++i) {
        qsfgen::Picture picture = qsfgen::MakePicture(request.width, request.height);
        // The remainder keeps the seconds to one digit, so frame 12 is stamped 09:00:02.
        qsfgen::DrawPicture(picture, 1, i * 7, "09:00:0" + std::to_string(i % 10));
        qsfgen::EncodedFrame frame;
        if (!encoder->Encode(picture, frame))
            return false;
        QsfPacketFields fields;
        // When times are given there must be one for each frame, as the index is not checked.
        // Otherwise frame 3 at a step of 200 gets 600.
        fields.time = request.times.empty() ? static_cast<uint32_t>(i) * request.frameStep
                                            : request.times[static_cast<std::size_t>(i)];
        fields.keyFrame = frame.keyFrame;
        fields.payload = std::move(frame.bytes);
        // The size is read from `fields` because the bytes have been moved there. A payload of
        // 65000 bytes makes 65000 / 30000 + 1 = 3 fragments, and an empty one still makes 1.
        const int fragments = static_cast<int>(fields.payload.size() / 30000) + 1;
        if (!writer.AddFrame(fields, fragments))
            return false;
        out.pictures.push_back(std::move(picture));
    }
    out.path = "C:\\QarnTech\\Qarn\\20240105\\" + request.name;
    const auto host =
        qarn::platform::Volumes::Instance().ResolvePath(out.path, qarn::platform::Access::Write);
    if (!host)
        return false;
    std::filesystem::create_directories(host->parent_path());
    return writer.WriteFile(*host);
}

std::vector<std::uint8_t> ReferenceRgb(const qsfgen::Picture& picture)
{
    qarn::clarifex::YuvToRgbConverter converter;
    converter.Prepare(picture.width, picture.height);
    auto& p = const_cast<qsfgen::Picture&>(picture);
    const YuvPlanes planes{p.Luma(), p.Cb(), p.Cr()};
    const std::uint8_t* rgb = converter.Convert(picture.width, picture.height, picture.width / 2, planes, nullptr);
    // The converter owns the RGB buffer and ends with this function, so the pixels are copied out.
    return std::vector<std::uint8_t>(rgb, rgb + static_cast<std::size_t>(picture.width) * picture.height * 3);
}

double Psnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    // Pictures of different sizes, or empty ones, score 0, the worst result. Identical ones score
    // 99, which avoids dividing by a zero error. A mean squared error of 100 gives about 28.1.
    if (a.size() != b.size() || a.empty())
        return 0;
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double d = static_cast<double>(a[i]) - b[i];
        sum += d * d;
    }
    if (sum == 0)
        return 99;
    return 10 * std::log10(255.0 * 255.0 / (sum / static_cast<double>(a.size())));
}

Watchdog::Watchdog(int seconds)
    : m_thread([this, seconds] {
          // The thread starts during construction and uses the lock, the condition and the flag at
          // once, so these members must be initialised before m_thread.
          std::unique_lock guard(m_lock);
          // The predicate guards against spurious wake-ups; the wait yields false only if the time
          // runs out with the flag still unset.
          if (!m_done.wait_for(guard, std::chrono::seconds(seconds), [this] { return m_disarmed; })) {
              std::fprintf(stderr, "watchdog: the pipeline did not finish in %d s\n", seconds);
              std::abort();
          }
      })
{
}

Watchdog::~Watchdog()
{
    {
        // The lock is released before the join, since the thread needs it to wake and finish.
        std::lock_guard guard(m_lock);
        m_disarmed = true;
    }
    m_done.notify_all();
    m_thread.join();
}

// The activator is built from `machine`, which must therefore be initialised first.
PipelineRig::PipelineRig() : activator(machine, qarn::test::BinFolder()) {}

qarn::clarifex::PipelineServices PipelineRig::Services()
{
    // The lambda reads `vendor` when it is called, so a later change still counts, but the rig
    // must outlive the services.
    return {activator, messages, prompter, trace, clock, fixedKey, nullptr, [this] { return vendor; }};
}

} // namespace clarifextest
