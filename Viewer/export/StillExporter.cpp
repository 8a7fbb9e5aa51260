/*
 * Turns one recording into a run of saved still pictures. ExportStillFrames feeds packets to the
 * demultiplexer, which fills the frame queue the decode worker draws on, then takes each picture
 * through colour conversion, optional resampling, adjustment and the text band to a staged file
 * that the save object moves to its final name. The codec must first be started on the recording's
 * first frame; only then does reading jump to the requested start time. The result packs the
 * number of saved pictures together with the flags that tell why the run stopped.
 */
#include "Viewer/export/StillExporter.h"

#include "Outside/ImageSave/ImageSaveInterface.h"
#include "Platform/Com/ComObject.h"
#include "Viewer/display/Dither.h"
#include "Viewer/display/PictureAdjust.h"
#include "Viewer/export/DecoderWrapper.h"

#include <cstring>

namespace qarn::exporting {

namespace {

constexpr size_t kFirstChunk = 1024;

// Copies the bytes as they lie, so both GUID types must share one layout and the source must hold
// at least sizeof out bytes.
NorvatCodecGuid CodecGuid(const qsf::Guid& g)
{
    NorvatCodecGuid out{};
    std::memcpy(&out, g.data(), sizeof out);
    return out;
}

// Reads packets into the demultiplexer until a whole frame is queued; false
// when the data ends first.
bool ReadUntilFrame(ExportRecording& recording, FrameCollector& frames, uint64_t& position)
{
    std::vector<uint8_t> packet;
    PacketHead head;
    while (frames.Empty() || !recording.Demux().IsFrameComplete()) {
        if (!recording.ReadPacket(position, packet, &head))
            return false;
        // The position belongs to the caller, so the next call goes on with the packet after this
        // one.
        position += head.length;
        int packetResult = 0;
        recording.Demux().FeedPacket(std::move(packet), &packetResult, 1);
    }
    return true;
}

// The picture with its band below: band lines first, bottom row first.
std::vector<uint8_t> WithBand(const std::vector<uint8_t>& picture, int width, const BandText& text,
                              IBandDrawer* drawer)
{
    // Rows are width * 3 bytes with no padding. In a bottom-up image the first rows in memory are
    // the lowest on screen, so putting the band in front of the picture places it below.
    std::vector<uint8_t> band(size_t(width) * kBandLines * 3, 0xFF);
    if (drawer)
        drawer->Draw(band, width, text);
    band.insert(band.end(), picture.begin(), picture.end());
    return band;
}

} // namespace

// For example, 704x240 is resampled and 352x240 is not, unless the brightness bit is set.
bool ResamplesTo480(int width, int height, uint32_t flags)
{
    return (width >= 640 && height == 240) || (flags & kFlagBrightness);
}

std::vector<uint8_t> ResampleTo480(const std::vector<uint8_t>& picture, int width, int height)
{
    const size_t row = size_t(width) * 3;
    std::vector<uint8_t> out(row * 480);
    const uint32_t step = uint32_t(height) * 1024 / 480;
    uint32_t position = 0;
    for (int line = 0; line < 480; ++line, position += step) {
        const uint32_t source = position >> 10;
        const uint32_t fraction = position & 1023;
        const uint8_t* lower = &picture[std::min<size_t>(source, size_t(height) - 1) * row];
        uint8_t* target = &out[size_t(line) * row];
        if (fraction == 0 || source + 1 >= uint32_t(height)) {
            std::memcpy(target, lower, row);
            continue;
        }
        const uint8_t* next = lower + row;
        for (size_t i = 0; i < row; ++i)
            target[i] = static_cast<uint8_t>(lower[i] + (((int(next[i]) - int(lower[i])) * int(fraction)) >> 10));
    }
    return out;
}

// The activator, clock and band drawer are not owned and must outlive the exporter.
StillExporter::StillExporter(com::ComActivator& activator, com::FindProgramCode find, IBandDrawer* band,
                             platform::Clock& clock)
    : m_activator(activator), m_find(std::move(find)), m_band(band), m_clock(clock)
{
}

ExportResult StillExporter::ExportStillFrames(CPartialSave& save, int wanted)
{
    ExportRecording& recording = save.Recording();
    FrameCollector& frames = save.Frames();
    SpanState& state = save.State();
    IExportPage& page = save.Page();
    const std::vector<QsfIndexEntry>& index = recording.Index();
    if (index.empty())
        return kDataEnded;
    frames.Clear();
    // The codec is started from the head of the recording, wherever the export begins, since Start
    // needs the first bytes of a frame.
    uint64_t position = index[0].offset;
    if (!ReadUntilFrame(recording, frames, position))
        return kDataEnded;
    const std::vector<uint8_t> chunk = frames.PeekHead(kFirstChunk);
    if (chunk.size() < kFirstChunk)
        return kAbandoned;
    const QsfVideoProperty& video = recording.Demux().Objects().videoProperty;
    CDecoderWrapper decoder(m_clock);
    if (!decoder.Start(frames, CodecGuid(video.guid), video.width, video.height, chunk.data(),
                       static_cast<int>(chunk.size()), recording.Demux().IsStreamKind2() ? 1 : 0))
        return kAbandoned;
    decoder.GetPicture(nullptr, nullptr, nullptr); // the key frame primes the codec
    // Frames read for starting the codec are dropped, and reading moves to the index entry for the
    // start time. That entry may lie earlier, so the loop skips pictures before startTime.
    frames.Clear();
    position = index[recording.FindIndexForTime(state.startTime)].offset;

    com::ComServerHold hold;
    com::ComPtr<imagesave::IImageSave> saver;
    if (com::CreateComObject(m_activator, imagesave::CLSID_ImageSave, nullptr, imagesave::IImageSave::kIid,
                             saver.Out(), &hold, m_find)
        != com::S_OK) {
        decoder.Stop();
        // The object goes before the hold on its server, as its code may live in the module the
        // hold keeps loaded.
        saver.Reset();
        com::ReleaseComServer(hold);
        return 0;
    }
    // The pictures are staged scratch files: they are made durable together,
    // before they take their final names, not each on its own.
    {
        com::ComPtr<imagesave::IImageSaveWriting> writing;
        if (saver->QueryInterface(imagesave::IImageSaveWriting::kIid, writing.Out()) == com::S_OK && writing)
            writing->SetDurable(0);
    }
    const VideoFormatInfo format = decoder.GetFormat();
    CDither dither;
    dither.Prepare(format.width, format.height, 1, 0);
    const bool jpeg = save.Kind() == ExportKind::JpegStills;
    const uint32_t flags = state.flags;

    ExportResult result = 0;
    int used = 0;  // wanted pictures used up, delivered or not
    int saved = 0; // pictures saved
    // The next frame is queued and let into the codec as soon as a picture
    // is taken, so the worker decodes it while this one is saved.
    bool queued = ReadUntilFrame(recording, frames, position);
    while (used < wanted) {
        // Tested at the top, so a picture already taken when the data ran out is still saved. With
        // three wanted and data for two, the third pass adds kDataEnded to a count of 2.
        if (!queued) {
            result |= kDataEnded;
            break;
        }
        const DecodedPicture* picture = nullptr;
        bool noPicture = false;
        uint32_t time = 0;
        const bool got = decoder.GetPicture(&picture, &noPicture, &time) != 0;
        if (!got && !noPicture) {
            result |= kAbandoned;
            break;
        }
        queued = ReadUntilFrame(recording, frames, position);
        if (queued)
            decoder.RequestNext();
        if (!got) {
            ++used; // never came: it uses up a wanted picture, unsaved
            continue;
        }
        // Pictures before the start time cost nothing: used stays as it is.
        if (time < state.startTime)
            continue;
        state.lastFrameTime = time;
        int width = picture->width;
        int height = picture->height;
        YuvPlanes planes{const_cast<uint8_t*>(picture->y.data()), const_cast<uint8_t*>(picture->u.data()),
                         const_cast<uint8_t*>(picture->v.data())};
        void* bits = nullptr;
        // The chroma planes have half the width, rounded up: 352 for 704 pixels, 3 for 5.
        dither.Convert(width, height, (width + 1) / 2, &planes, &bits);
        if (!bits) {
            result |= kAbandoned;
            break;
        }
        // A copy of its own, because the next steps resize and change the pixels in place.
        std::vector<uint8_t> rgb(static_cast<uint8_t*>(bits), static_cast<uint8_t*>(bits) + size_t(width) * height * 3);
        if (ResamplesTo480(width, height, flags)) {
            rgb = ResampleTo480(rgb, width, height);
            height = 480;
        }
        // Without its flag, brightness or contrast is passed as 100. Flags of 0x00307850 give
        // brightness 80 from the low byte and contrast 120 from the second.
        ProcessImage(rgb.data(), width, height, (flags & 0x02000000) ? 1 : 0, (flags & 0x04000000) ? 1 : 0,
                     (flags & 0x00800000) ? 1 : 0, (flags & 0x01000000) ? 1 : 0, (flags & 0x08000000) ? 1 : 0,
                     (flags & 0x00400000) ? 1 : 0, (flags & kFlagBrightness) ? int(flags & 0xFF) : 100,
                     (flags & kFlagContrast) ? int((flags >> 8) & 0xFF) : 100);
        const QsfFileProperty& file = recording.Demux().Objects().fileProperty;
        BandText text;
        int ms = 0, repeated = 0;
        // The band shows whole seconds; the milliseconds and repeat number are dropped here, while
        // NamesFor gets the full time value.
        SplitTimeValue(time, text.hour, text.minute, text.second, ms, repeated);
        text.year = file.year;
        text.month = file.month;
        text.day = file.day;
        text.camera = file.channel;
        text.title = recording.Demux().Title();
        const std::vector<uint8_t> image = WithBand(rgb, width, text, m_band);

        std::string finalPath, stagedPath;
        if (!save.NamesFor(time, jpeg ? ".jpg" : ".bmp", &finalPath, &stagedPath)) {
            result |= kNoTarget;
            break;
        }
        if (saver->Save(stagedPath.c_str(), image.data(), width, height + kBandLines, 95, nullptr) != com::S_OK) {
            // The error text is handed over to this code, so it is freed once the message has been
            // shown.
            imagesave::BSTR why = nullptr;
            saver->GetLastError(&why);
            page.Message(imagesave::BstrText(why), platform::MB_OK | platform::MB_ICONERROR);
            imagesave::FreeBstr(why);
            result |= kAbandoned;
            break;
        }
        if (const ExportResult r = save.Deliver(finalPath, stagedPath); r != 0) {
            result |= r;
            break;
        }
        // A picture that lands on the same name as the one before uses up a wanted picture but is
        // not counted or reported again. m_lastSaved outlives the call, so this also holds between
        // two exports.
        if (finalPath != m_lastSaved) {
            m_lastSaved = finalPath;
            ++saved;
            page.StillSaved();
        }
        ++used;
    }
    // Every way out of the loop comes through here, so the worker is stopped and the server
    // released after errors too.
    decoder.Stop();
    saver.Reset();
    com::ReleaseComServer(hold);
    // The count shares the value with the flags and must stay below the lowest flag bit.
    return result | static_cast<ExportResult>(saved);
}

} // namespace qarn::exporting
