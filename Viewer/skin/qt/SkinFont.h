#pragma once
// Fonts as the skin files give them, in the values of a Windows font.

#include <QFont>

#include <string>

// The GDI family bits of "pitch and family": 0x20 a proportional sans serif.
constexpr int kSwissFamily = 0x20;

// `height` above 0 is the cell height (ascent + descent), below 0 the
// character height, 0 the default size; `weight` 0 is normal. A face the
// system lacks is substituted by one of the family's.
QFont GdiFont(const std::string& face, int height, int weight = 400, bool italic = false,
    int pitchAndFamily = kSwissFamily);
