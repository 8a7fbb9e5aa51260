#pragma once
// The texts of the burner library's result codes, shown by the copy and
// burn worker and the copy pages. English only.

#include "Outside/NorvatBurn/NorvatBurnApi.h"

namespace qarn::exporting {

// "Success" for 0xC0000000, the code's text, or "Unknown Error has occured".
const char* BurnResultText(burn::BurnResult result);

} // namespace qarn::exporting
