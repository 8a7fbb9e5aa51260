#pragma once

#include "Viewer/skin/model/SkinRecords.h"

#include <string_view>

class CSkinManager;

// Reads every element of `kind` into its array of `records` (replacing it)
// and returns how many; 0 for none or an unknown kind, leaving the array.
int ReadSkinRecords(CSkinManager& manager, std::string_view kind, SkinRecords& records);
