/*
 * Keeps one open recording and the pictures derived from its selected preview. Data runs one way:
 * Select copies a preview slot to the unprocessed picture, ResetProcessed copies that to the
 * processed one, filters change the processed one, and Redisplay renders it through the zoom into
 * the display picture. Whatever changes the processed picture or the zoom must end in Redisplay,
 * or the display goes stale. The picture buffers share one size, set in Open, which the filter
 * copies rely on.
 */
#include "Clarifex/ui/core/PostProcessor.h"

#include "Clarifex/core/Messages.h"
#include "Clarifex/core/MonitorTrace.h"
#include "Platform/Volumes.h"

#include <algorithm>
#include <fstream>

namespace qarn::clarifex {

namespace {

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Whether the file behind a Windows path can be opened for reading.
bool Opens(const std::string& path)
{
    const auto host = platform::Volumes::Instance().ResolvePath(path);
    if (!host)
        return false;
    std::ifstream file(*host, std::ios::binary);
    // On some systems a directory opens as a stream without error, so it is ruled out separately.
    return file.good() && !std::filesystem::is_directory(*host);
}

} // namespace

PostProcessor::PostProcessor(PipelineServices services, const IplLibrary& library, ProgressSink* progress)
    : m_services(services), m_pipeline(services), m_engine(library, progress)
{
}

PostProcessor::~PostProcessor()
{
    Close();
}

bool PostProcessor::Open(const std::string& rawPath)
{
    // The previous recording is closed first, so a failed open leaves nothing open rather than the
    // old recording.
    Close();
    const std::string path = Trimmed(rawPath);
    if (!Opens(path)) {
        // Said in so many words: a silent failure left a window where nothing
        // could be opened.
        m_services.messages.PostSkinMessage("CannotfindString");
        return false;
    }
    if (!m_pipeline.Open(path)) {
        m_wrongPasswords += m_pipeline.WrongPasswordCount();
        return false;
    }
    m_width = m_pipeline.Width();
    m_height = m_pipeline.Height();
    const RecordingProperty& property = m_pipeline.Property();
    m_channel = property.channel + 1;
    m_title = property.title;
    m_information = InformationText(property.year, property.month, property.day, m_channel, property.title);
    // Only the date is known here; Select fills in the time of day from the chosen preview.
    m_time = PictureTime{property.year, property.month, property.day};
    m_deinterlace = clarifex::DeinterlaceAllowed(m_width, m_height);
    const std::size_t bytes = static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 3;
    m_processed.assign(bytes, 0);
    m_unprocessed.assign(bytes, 0);
    m_display.assign(bytes, 0);
    m_zoomTemp.assign(bytes, 0);
    m_engine.Create(static_cast<std::uint32_t>(m_width), static_cast<std::uint32_t>(m_height), nullptr, nullptr,
                    nullptr);
    m_zoom = m_pipeline.Zoom();
    FindRange();
    m_position = m_range.minimum;
    // This has to be set before Select(0), because PreviewWanted refuses every index while the
    // recording is not open.
    m_open = true;
    m_selected = 0;
    Select(0);
    return true;
}

void PostProcessor::FindRange()
{
    const std::uint32_t first = m_pipeline.FirstTime();
    const std::uint32_t last = m_pipeline.LastTime();
    // Finds the frame that would fill the last preview slot when the first slot shows the first
    // frame. If it comes before the last frame, the previews cannot show everything and seeking is
    // enabled. Otherwise the range collapses to the first time and Seek refuses to move.
    const auto seventh = m_pipeline.FrameTime(first, DecodingPipeline::kPreviewSlots - 1);
    m_range = SeekRange{first, first, false};
    if (seventh && *seventh < last)
        m_range = SeekRange{first, last - 1, true};
}

void PostProcessor::Close()
{
    // Both flags are tested because the pipeline can close during a job while m_open is still set,
    // and the remaining state must then still be cleared.
    if (!m_open && !m_pipeline.IsOpen())
        return;
    m_pipeline.Close();
    m_engine.Destroy();
    m_open = false;
    m_deinterlace = false;
    m_information.clear();
    m_title.clear();
    m_range = {};
    m_position = 0;
    m_selected = 0;
    m_width = m_height = 0;
    m_processed.clear();
    m_unprocessed.clear();
    m_display.clear();
    m_zoomTemp.clear();
    m_zoom = {};
}

bool PostProcessor::PreviewWanted(int index) const
{
    // The bounds are tested before the slot is read, so callers may pass any index.
    return m_open && index >= 0 && index < DecodingPipeline::kPreviewSlots && m_pipeline.Preview(index).inPlay;
}

BgrPicture PostProcessor::Preview(int index) const
{
    if (!m_open || index < 0 || index >= DecodingPipeline::kPreviewSlots)
        return {};
    // Gives a view of the slot's bytes, not a copy, so it should not be kept across a seek or a
    // close.
    return Picture(m_pipeline.Preview(index).rgb);
}

std::string PostProcessor::PreviewLabel(int index) const
{
    return PreviewWanted(index) ? PreviewTime(m_pipeline.Preview(index).wanted) : std::string();
}

bool PostProcessor::Select(int index)
{
    if (!PreviewWanted(index))
        return false;
    m_selected = index;
    const std::uint32_t ms = m_pipeline.Preview(index).wanted;
    // Splits milliseconds since midnight: 45296789 becomes 12:34:56.789. The date set in Open
    // stays.
    m_time.hour = static_cast<int>(ms / 3600000u);
    m_time.minute = static_cast<int>(ms / 60000u % 60u);
    m_time.second = static_cast<int>(ms / 1000u % 60u);
    m_time.millisecond = static_cast<int>(ms % 1000u);
    const std::vector<std::uint8_t>& slot = m_pipeline.Preview(index).rgb;
    // A copy keeps the filters away from the preview slot, so selecting it again restores the
    // decoded picture.
    m_unprocessed.assign(slot.begin(), slot.end());
    ResetProcessed();
    return true;
}

void PostProcessor::ResetProcessed()
{
    m_processed = m_unprocessed;
    Redisplay();
}

void PostProcessor::Redisplay()
{
    if (m_processed.empty())
        return;
    // The zoomed result goes to its own buffer, so later filters work on the full picture, not on
    // the zoomed one.
    display::RenderZoomed(m_zoom, m_width, m_height, m_processed.data(), m_display.data(), m_zoomTemp.data());
}

bool PostProcessor::RunFilter(int (CEnhanceEngine::*filter)())
{
    // Loading the processed picture makes filters build on each other: Median followed by Sharpen
    // sharpens the median result.
    m_engine.LoadPicture(m_processed.data());
    const int done = (m_engine.*filter)();
    // The copy depends on there being a result, while the filter's return value only decides what
    // the caller is told.
    if (const std::uint8_t* result = m_engine.GetResult())
        std::copy(result, result + m_processed.size(), m_processed.begin());
    Redisplay();
    return done != 0;
}

void PostProcessor::AutoContrast()
{
    const std::size_t count = static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height);
    std::vector<std::uint8_t> planes[3];
    for (int c = 0; c < 3; ++c) {
        // The engine wants one plane per colour byte, so the interleaved pixels are split and
        // later rejoined: byte 1 of pixel 2 is at 3 * 2 + 1 = 7. The call takes the height before
        // the width.
        planes[c].resize(count);
        for (std::size_t i = 0; i < count; ++i)
            planes[c][i] = m_processed[3 * i + static_cast<std::size_t>(c)];
    }
    CEnhanceEngine::AutoContrast(planes[0].data(), planes[1].data(), planes[2].data(), m_height, m_width);
    for (int c = 0; c < 3; ++c)
        for (std::size_t i = 0; i < count; ++i)
            m_processed[3 * i + static_cast<std::size_t>(c)] = planes[c][i];
    Redisplay();
}

bool PostProcessor::Process(int id)
{
    if (!m_open)
        return false;
    switch (id) {
    case kMedian:
        return RunFilter(&CEnhanceEngine::Median);
    case kSmoothConvolution:
        return RunFilter(&CEnhanceEngine::SmoothConvolution);
    case kSharpenConvolution:
        return RunFilter(&CEnhanceEngine::SharpenConvolution);
    case kGaussian:
        return RunFilter(&CEnhanceEngine::Gaussian);
    case kGray:
        return RunFilter(&CEnhanceEngine::Gray);
    case kSharpen:
        return RunFilter(&CEnhanceEngine::Sharpen);
    case kAutoContrast:
        AutoContrast();
        return true;
    case kAdaptiveDenoise:
        // Unlike the other filters, this one starts again from the decoded picture, so earlier
        // filters are dropped and repeated runs do not add up.
        m_processed = m_unprocessed;
        return RunFilter(&CEnhanceEngine::STAdaptiveDenoise);
    case kReset:
        ResetProcessed();
        return true;
    case kDeinterlace:
        return Deinterlace();
    default:
        return false;
    }
}

bool PostProcessor::Deinterlace()
{
    if (!m_deinterlace || !PreviewWanted(m_selected))
        return false;
    const std::uint32_t selected = m_pipeline.Preview(m_selected).wanted;
    const std::uint32_t first = m_pipeline.FirstTime();
    std::uint32_t before = selected;
    // Looks up the frame at or before one millisecond earlier, which is the preceding frame. The
    // test also keeps the subtraction from wrapping at zero; for the first frame both job times
    // are the same.
    if (selected > first)
        before = std::max(first, m_pipeline.FrameTime(selected - 1, 0).value_or(first));
    m_pipeline.RunJob({before, selected});
    // The job can end with the pipeline closed, so this is checked before its slots are read.
    if (!m_pipeline.IsOpen())
        return false;
    m_services.trace.Trace("Clarifex  : Successfully decoded all.");
    // Works from the two decoded frames, so a successful run replaces any earlier filter results.
    const std::uint8_t* result = m_engine.DeinterlaceFrame(m_pipeline.JobSlot(0).rgb.data(),
                                                           m_pipeline.JobSlot(1).rgb.data(), m_width, m_height);
    if (!result)
        return false;
    std::copy(result, result + m_processed.size(), m_processed.begin());
    Redisplay();
    return true;
}

bool PostProcessor::Seek(ScrollCode code, std::uint32_t thumb)
{
    if (!m_open || !m_range.enabled)
        return false;
    const auto target =
        SeekTarget(code, m_position, m_range.minimum, m_range.maximum, thumb,
                   [this](std::uint32_t time, int steps) { return m_pipeline.FrameTime(time, steps); });
    if (!target)
        return false;
    // The clamp keeps the position in range whatever time the frame lookup gave, before the
    // previews are loaded from it.
    m_position = std::clamp(*target, m_range.minimum, m_range.maximum);
    m_pipeline.SeekPreviews(m_position);
    SelectAfterSeek();
    return true;
}

void PostProcessor::SelectAfterSeek()
{
    // Keeps the same slot if it still has a picture, else takes the nearest lower one: with slot 5
    // selected and only 0 to 3 filled, it picks 3. If none qualifies, the selection and pictures
    // stay.
    for (int i = m_selected; i >= 0; --i)
        if (Select(i))
            return;
}

bool PostProcessor::Zoom(bool zoomIn, int x, int y, int viewWidth, int viewHeight)
{
    if (!m_open)
        return false;
    if (!display::DigitalZoomStep(m_zoom, zoomIn, x, y, viewWidth, viewHeight, m_width, m_height))
        return false;
    // The zoom state is kept when another preview is selected, so only the display needs rendering
    // here.
    Redisplay();
    return true;
}

} // namespace qarn::clarifex
