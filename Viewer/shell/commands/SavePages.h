#pragma once

// The pages of the save sheet ("Copy Video to CD"), in order: the own
// format, the still image, and the clip unless "viewer.ini" beside the
// program sets [QarnViewer] "DisableSaveAsMPEG" to "1".

#include <filesystem>
#include <vector>

namespace qarn::commands {

inline constexpr const char* kSaveSheetCaption = "Copy Video to CD";

enum class SavePage { OwnFormat, StillImage, Clip };

std::vector<SavePage> SaveSheetPages(const std::filesystem::path& viewerIni);

} // namespace qarn::commands
