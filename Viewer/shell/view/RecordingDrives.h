#pragma once

// The drives the view looks for recordings and logs on, and the drive tests
// of its start-up.

#include "Platform/Volumes.h"

#include <string>
#include <string_view>
#include <vector>

namespace qarn::view {

// Letters from `first` to `last` worth searching: only CD-ROM drives when
// every drive is searched (the viewer runs beside no recorder), else those
// that are neither CD-ROM drives nor without a root.
std::vector<char> SearchedDrives(const qarn::platform::Volumes& volumes, bool searchAllDrives, char first, char last);

// Whether a root text ("d:\\", any letter case) is the root of a fixed drive
// from c to x.
bool IsFixedDrive(const qarn::platform::Volumes& volumes, std::string_view root);

// Whether a path lies on the given drive: the drive letters compare equal,
// whatever else the path holds.
bool IsOnDrive(std::string_view path, std::string_view driveLetter);

} // namespace qarn::view
