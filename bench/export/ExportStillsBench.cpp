// Still pictures of a D1 recording saved as JPEG through the export engine
// (decode worker, conversion, band, the image-save object, staging and the
// move) against a plain loop over the same frames: libavcodec decoding,
// libswscale to BGR24, libjpeg-turbo at the same quality, each picture
// written to a file. The plain loop reads the frames from the recording's
// bare stream (the engine's ".MPG" export of the same span). Prints the
// pictures a second of each and their ratio.
//
//   bench_export_stills [--count 100] [--runs 5]

#include "Platform/Folders.h"
#include "Platform/Volumes.h"
#include "Platform/Com/ComActivator.h"
#include "Platform/KeyStore.h"
#include "Viewer/export/PartialSave.h"
#include "Viewer/export/StillExporter.h"

#include "ExportBenchKit.h"
#include "TestEnvironment.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}
#include <turbojpeg.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using namespace qarn::exporting;
using exportbench::BenchPage;
using exportbench::Median;
using exportbench::WriteD1Recording;

namespace {


// Decodes the bare H.264 stream, scales each picture to BGR24 and writes it
// as a JPEG file into `folder`, until `count` pictures were written.
int PlainStills(const std::string& stream, const fs::path& folder, int count, int quality)
{
    const AVCodec* decoder = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecContext* context = avcodec_alloc_context3(decoder);
    context->thread_count = 1;
    context->flags |= AV_CODEC_FLAG_LOW_DELAY;
    avcodec_open2(context, decoder, nullptr);
    AVCodecParserContext* parser = av_parser_init(AV_CODEC_ID_H264);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    tjhandle jpeg = tjInitCompress();
    SwsContext* scaler = nullptr;
    std::vector<uint8_t> bgr;
    int written = 0;
    auto drain = [&] {
        while (written < count && avcodec_receive_frame(context, frame) == 0) {
            const int w = frame->width, h = frame->height;
            bgr.resize(size_t(w) * h * 3);
            scaler = sws_getCachedContext(scaler, w, h, AVPixelFormat(frame->format), w, h, AV_PIX_FMT_BGR24,
                                          SWS_POINT, nullptr, nullptr, nullptr);
            uint8_t* planes[] = {bgr.data()};
            const int strides[] = {w * 3};
            sws_scale(scaler, frame->data, frame->linesize, 0, h, planes, strides);
            unsigned char* out = nullptr;
            unsigned long size = 0;
            tjCompress2(jpeg, bgr.data(), w, w * 3, h, TJPF_BGR, &out, &size, TJSAMP_420, quality, 0);
            std::ofstream(folder / (std::to_string(written) + ".jpg"), std::ios::binary)
                .write(reinterpret_cast<const char*>(out), std::streamsize(size));
            tjFree(out);
            ++written;
        }
    };
    const auto* data = reinterpret_cast<const uint8_t*>(stream.data());
    size_t left = stream.size();
    while (left > 0 && written < count) {
        const int used = av_parser_parse2(parser, context, &packet->data, &packet->size, data, int(left),
                                          AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
        data += used;
        left -= size_t(used);
        if (packet->size > 0 && avcodec_send_packet(context, packet) == 0)
            drain();
    }
    avcodec_send_packet(context, nullptr);
    drain();
    sws_freeContext(scaler);
    tjDestroy(jpeg);
    av_frame_free(&frame);
    av_packet_free(&packet);
    av_parser_close(parser);
    avcodec_free_context(&context);
    return written;
}

} // namespace

int main(int argc, char** argv)
{
    int count = 100, runs = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const int value = std::max(1, std::atoi(argv[i + 1]));
        if (name == "--count")
            count = value;
        else if (name == "--runs")
            runs = value;
    }
    qarn::test::IsolateProcess("bench_export_stills");
    // The image-save object is registered beside the programs.
    qarn::platform::SetProgramFolder(qarn::platform::ExecutableFolder().parent_path() / "bin");
    const fs::path root = qarn::test::MakeTempFolder("drives");
    const std::string drives = "C=" + (root / "C").string() + ";E=" + (root / "E").string() + ",2";
    fs::create_directories(root / "C");
    fs::create_directories(root / "E");
    setenv("QARN_DRIVES", drives.c_str(), 1);
    qarn::platform::Volumes::Instance().Reload();

    constexpr int kFps = 25;
    const std::vector<RecordingFile> files = WriteD1Recording(root / "C", kFps, count / kFps + 2, "bench_export_stills");
    if (files.empty())
        return 1;
    const std::string pattern = "E:\\QarnTech\\'HH'-'mm'-'SS'.'MS'-'CH'";

    qarn::platform::KeyStore machine(qarn::platform::Hive::LocalMachine);
    qarn::com::ComActivator activator(machine, qarn::platform::ProgramFolder());
    StillExporter stills(activator, [](std::string_view) { return fs::path(); }, nullptr);

    // The bare stream of the same frames, for the plain loop.
    std::string stream;
    {
        BenchPage page;
        CPartialSave save;
        save.Attach(&page, 1);
        save.ExportClip(files, pattern, files[0].start, files[0].end, ExportKind::MpegStream, 0);
        for (const std::string& written : save.WrittenFiles())
            if (const auto host = qarn::platform::Volumes::Instance().ResolvePath(written))
                stream = qarn::test::ReadFile(*host);
    }
    if (stream.empty()) {
        std::fprintf(stderr, "bench_export_stills: no stream\n");
        return 1;
    }
    std::vector<double> engine, plain;
    int saved = 0, plainSaved = 0;
    for (int run = 0; run < runs; ++run) {
        fs::remove_all(root / "E");
        fs::create_directories(root / "E" / "plain");
        BenchPage page;
        CPartialSave save;
        save.Attach(&page, 2);
        save.SetStillExporter(&stills);
        auto t0 = std::chrono::steady_clock::now();
        const ExportResult r = save.ExportStills(files, pattern, files[0].start, count, ExportKind::JpegStills, 0);
        engine.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        saved = int(r & 0xFFFF);
        t0 = std::chrono::steady_clock::now();
        plainSaved = PlainStills(stream, root / "E" / "plain", count, 95);
        plain.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    const double e = Median(engine), p = Median(plain);
    std::printf("D1 H.264, %d stills asked, %d runs: engine saved %d (result low word), plain loop %d\n", count,
                runs, saved, plainSaved);
    std::printf("engine %.1f stills/s (median %.3f s), plain %.1f stills/s (median %.3f s), time ratio %.2f\n",
                saved / e, e, plainSaved / p, p, e / p);
    return 0;
}
