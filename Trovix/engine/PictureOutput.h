#pragma once
// What a saved or printed picture is called and stamped with.

#include "Trovix/engine/ISearchVideoWindow.h"

#include <cstdint>
#include <string>

namespace qarn::trovix {

// The recording's date with the picture's time of day (ms).
RecordingStamp StampAt(int year, int month, int day, uint32_t timeOfDay);

// The save dialog's default name: "YYYYMMDD-hhmmss.mmm-CC", CC the camera
// number counted from 1.
std::string SaveImageName(const RecordingStamp& stamp, int camera);

// The printed camera title from the recording's camera text: the name of
// "N.name" when N is 1 to 16, else the whole text.
std::string PrintTitle(const std::string& cameraText);

} // namespace qarn::trovix
