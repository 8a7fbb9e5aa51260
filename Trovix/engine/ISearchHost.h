#pragma once
// What the search engine needs of its dialog. The dialog implements it on
// the user-interface thread (posting what workers hand it); tests fake it.
// The engine calls the questions with none of its locks held.

#include <cstdint>
#include <optional>
#include <string>

namespace qarn::trovix {

// The dialog's window timers (100 ms, one-shot).
enum class SearchTimer : uint32_t {
    FileProperty = 1026, // a file property was read
    RunEnded = 1027,
    PlayEnded = 1028,
    JumpEnded = 1029,
    ResultsCleared = 1031, // results cleared before the list existed
};

// String-table messages of the engine (caption: the program's name).
enum class SearchMessage : int {
    WrongPassword = 1, // "Wrong file or incorrect password."
    NoFileForStart = 2, // "Can't find the searched file for start time."
    ReadFailure = 4, // "Failure in reading file."
    SaveFailed = 5113, // "Your task has been failed. Please try again."
    Saved = 5114, // "The recording screen is saved." (information)
    NoPrinter = 5115, // "No printer installed. ..."
    Fixed = 0, // a fixed English text
};

// Where the save dialog says a picture goes.
struct SaveImageChoice {
    std::string path; // Windows path ending in ".BMP" or ".JPG"
    bool bitmap = true; // BMP, else JPG
};

// Time spans found and where their pictures are.
struct ResultItem {
    uint32_t start = 0;
    uint32_t end = 0;
    int32_t startFile = -1;
    int32_t endFile = -1;
    uint32_t startOffset = 0; // packet offset of the span's key frame
    uint32_t endOffset = 0;
    uint32_t spare = 0;
    bool operator==(const ResultItem&) const = default;
};

struct ResultRow {
    std::string start; // "hh : mm : ss"
    std::string end;
    std::string comment; // "D.S.T" for a span of the repeated hour
    ResultItem item;
    bool operator==(const ResultRow&) const = default;
};

class ISearchHost {
public:
    virtual ~ISearchHost() = default;

    virtual void SetTimer(SearchTimer timer) = 0;
    // `text` is the English text; the dialog may show its language's.
    virtual void ShowMessage(SearchMessage id, const std::string& text) = 0;

    // The file password dialog: the typed text, or nothing when cancelled.
    virtual std::optional<std::string> AskFilePassword() = 0;
    // The daylight dialog: 1 ("Yes") chooses the earlier, repeated hour.
    virtual int AskDaylight() = 0;
    // Reading skipped a damaged stretch of a recording (or found nothing
    // readable after it); the text says which file, where and how much.
    virtual void NoteSkippedDamage(const std::string& text) { (void)text; }

    // The save-image dialog run with its default file name; nothing when
    // cancelled.
    virtual std::optional<SaveImageChoice> AskSaveImagePath(const std::string& defaultName) = 0;
    // A Yes/No message box; true for Yes.
    virtual bool AskYesNo(const std::string& question) = 0;
    virtual bool HasDefaultPrinter() = 0;

    // The position scan's progress window, made on the first call.
    virtual void ShowScanProgress(int percent) = 0;
    virtual void CloseScanProgress() = 0;

    // The result list; rows are written only while it exists.
    virtual bool HasResultList() const = 0;
    virtual void AddResultRow(const ResultRow& row) = 0;
    virtual void DeleteAllResultRows() = 0;

    // The dialog's time box (item 4002).
    virtual void SetTimeText(const std::string& text) = 0;
};

} // namespace qarn::trovix
