/*
 * Works out a button's next check state from its style and present state, and whether its radio
 * group must be unchecked.
 */
#include "Viewer/skin/buttons/ButtonCheck.h"

namespace qarn::skin {

CheckStep CheckAfterClick(uint16_t style, int check)
{
    switch (static_cast<ButtonStyle>(style)) {
    case ButtonStyle::AutoCheckBox:
        return { check == 0 ? 1 : 0, false };
    case ButtonStyle::AutoThreeState:
        return { check >= 2 ? 0 : check + 1, false };
    case ButtonStyle::AutoRadioButton:
        if (check == 0)
            return { 1, true };
        // A radio button already checked leaves its group alone.
        return { check, false };
    }
    return { check, false };
}

} // namespace qarn::skin
