#pragma once
// The check behaviour a button takes from the low word of its resource
// style: an automatic check box flips, an automatic three-state button
// steps 0, 1, 2, 0 and an automatic radio button checks itself and has its
// group unchecked. The whole stored word is compared, so a style that also
// carries alignment or other bits keeps no check state.

#include <cstdint>

namespace qarn::skin {

enum class ButtonStyle : uint16_t { AutoCheckBox = 3, AutoThreeState = 6, AutoRadioButton = 9 };

// The private messages of the radio-group protocol between sibling buttons
// of one class: a query answered with the class's value, and the uncheck.
struct RadioProtocol {
    unsigned query;
    uint32_t answer;
    unsigned uncheck;
};
inline constexpr RadioProtocol kTextButtonProtocol { 0x99A, 0x43FF3232u, 0x999 };
inline constexpr RadioProtocol kImageButtonProtocol { 0x9A4, 0x43FF3234u, 0x9A3 };

struct CheckStep {
    int check = 0;
    bool walkGroup = false;
};

// The check state after a button-up on a button of `style` whose state is `check`.
CheckStep CheckAfterClick(uint16_t style, int check);

// The style stored on subclassing: the low word of the window style; the
// window then becomes owner-drawn (the low four bits replaced).
inline uint16_t StoredButtonStyle(uint32_t windowStyle) { return static_cast<uint16_t>(windowStyle & 0xFFFFu); }

} // namespace qarn::skin
