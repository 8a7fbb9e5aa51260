#pragma once

// The option sheet's rules: which pages it shows, when the volume page
// takes the slider's value, and what ticking "CD Search" does.

#include <optional>
#include <string>
#include <vector>

namespace qarn::view {

enum class OptionPage { SetupPassword, AddPrinter, SearchOption, VolumeControl };

struct OptionTab {
    OptionPage page;
    int stringId;
    const char* english;
};

// The skin layout leaves the password page out.
std::vector<OptionTab> OptionTabsOf(bool skin);

// Slider notifications: 5 while the thumb is dragged, 8 when it is released
// or a key moved it.
inline constexpr int kSliderTracking = 5;
inline constexpr int kSliderEndTracking = 8;
// The volume the page takes from the slider, only at the end of tracking.
std::optional<int> VolumeFromSlider(int code, int position);

// What the "CD Search" box reaches: the ini file beside the current
// directory's "QarnTech\Bin", the CD-ROM drives, the backup dialog's disc
// query and the operator.
class CdSearchServices {
public:
    virtual ~CdSearchServices() = default;
    virtual void WriteCdSearch(const std::string& value) = 0;
    virtual std::string CdDriveLetters() = 0;
    // True when the first listed drive is a burner with readable media.
    virtual bool MediaReady(const std::string& cdDrives) = 0;
    virtual void Refuse(const std::string& text) = 0;
};

inline constexpr const char* kCdSearchFromUsb = "Currently USB drive is existed.You can't select CD Search.";

struct CdSearchState {
    bool checked = false;
    // The new search flag; none when it stays as it was.
    std::optional<bool> searchAllDrives;
    std::string cdDrives;
};

// The box was clicked to `ticked`; the result is the box, the search flag
// and the view's CD drive letters afterwards.
CdSearchState OnCdSearchClicked(bool ticked, bool runFromBackup, CdSearchServices& services);

} // namespace qarn::view
