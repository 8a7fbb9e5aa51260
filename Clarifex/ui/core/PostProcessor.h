#pragma once
// What the main dialog holds of a recording, without its windows: the
// decoding pipeline, the enhancement engine, the processed, unprocessed and
// display pictures, the selected preview, the seek bar's range and the
// recording's information. Every call runs on the user-interface thread;
// the dialog draws what this says.

#include "Clarifex/core/DecodingPipeline.h"
#include "Clarifex/core/EnhanceEngine.h"
#include "Clarifex/ui/core/DialogRules.h"
#include "Clarifex/ui/core/PictureOutput.h"
#include "Viewer/display/DigitalZoom.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qarn::clarifex {

// The processing buttons' ids.
enum ProcessId : int {
    kMedian = 1033,
    kSmoothConvolution = 1034,
    kSharpenConvolution = 1035,
    kGaussian = 1038,
    kGray = 1039,
    kAutoContrast = 1040,
    kAdaptiveDenoise = 1041,
    kReset = 1042,
    kSharpen = 1043,
    kDeinterlace = 1044,
};

struct SeekRange {
    std::uint32_t minimum = 0;
    std::uint32_t maximum = 0;
    bool enabled = false; // the arrows; the recording has more than seven frames
};

class PostProcessor {
public:
    PostProcessor(PipelineServices services, const IplLibrary& library, ProgressSink* progress);
    PostProcessor(const PostProcessor&) = delete;
    PostProcessor& operator=(const PostProcessor&) = delete;
    ~PostProcessor();

    // Opens a recording (Windows path, blanks around it are dropped). A path
    // that names no file that opens says "CannotfindString".
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_open; }
    // Wrong passwords typed since the program started, and whether the last
    // open ended at a cancelled password question.
    int WrongPasswords() const { return m_wrongPasswords; }
    bool PasswordCancelled() const { return m_pipeline.PasswordCancelled(); }

    // Selects a preview that has a picture; false (nothing changes) for a
    // black one.
    bool Select(int index);
    int Selected() const { return m_selected; }
    // Runs a processing button; false when it did not run.
    bool Process(int id);
    bool DeinterlaceAllowed() const { return m_deinterlace; }
    // Moves the seek bar by a scroll code; false when nothing moved.
    bool Seek(ScrollCode code, std::uint32_t thumb = 0);
    std::uint32_t Position() const { return m_position; }
    const SeekRange& Range() const { return m_range; }
    // One wheel step over the processed view (y from its bottom edge).
    bool Zoom(bool zoomIn, int x, int y, int viewWidth, int viewHeight);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // A preview's picture (bottom-up) and its label; black and empty past the end.
    BgrPicture Preview(int index) const;
    std::string PreviewLabel(int index) const;
    bool PreviewWanted(int index) const;
    BgrPicture Unprocessed() const { return Picture(m_unprocessed); }
    BgrPicture Processed() const { return Picture(m_processed); }
    // The processed picture through the digital zoom: what is saved, copied
    // and printed.
    BgrPicture Display() const { return Picture(m_display); }

    const std::string& InformationLine() const { return m_information; }
    const std::string& Title() const { return m_title; }
    int Channel() const { return m_channel; }
    PictureTime SelectedTime() const { return m_time; }

    CEnhanceEngine& Engine() { return m_engine; }
    DecodingPipeline& Pipeline() { return m_pipeline; }

private:
    BgrPicture Picture(const std::vector<std::uint8_t>& bytes) const { return {m_width, m_height, bytes}; }
    bool RunFilter(int (CEnhanceEngine::*filter)());
    void AutoContrast();
    bool Deinterlace();
    void ResetProcessed();
    void Redisplay();
    void SelectAfterSeek();
    void FindRange();

    PipelineServices m_services;
    DecodingPipeline m_pipeline;
    CEnhanceEngine m_engine;
    display::DigitalZoom m_zoom;
    bool m_open = false;
    bool m_deinterlace = false;
    int m_wrongPasswords = 0;
    int m_width = 0;
    int m_height = 0;
    int m_selected = 0;
    int m_channel = 0;
    std::string m_information;
    std::string m_title;
    PictureTime m_time;
    SeekRange m_range;
    std::uint32_t m_position = 0;
    std::vector<std::uint8_t> m_processed;
    std::vector<std::uint8_t> m_unprocessed;
    std::vector<std::uint8_t> m_display;
    std::vector<std::uint8_t> m_zoomTemp;
};

} // namespace qarn::clarifex
