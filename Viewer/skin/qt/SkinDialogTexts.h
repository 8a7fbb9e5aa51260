#pragma once
// Texts of the skin's dialogs from the string table of the user-interface
// language; the caller's text stays where the table has none.

#include "Viewer/lang/StringTable.h"

#include <QString>

#include <cstdint>

inline void AssignDialogText(QString& text, const qarn::lang::StringTable& strings, uint32_t dialog, uint32_t control)
{
    const std::string found = strings.DialogText(dialog, control);
    if (!found.empty())
        text = QString::fromStdString(found);
}
