#pragma once
// Texts of the skin's dialogs from the string table of the user-interface
// language; the caller's text stays where the table has none.

#include "Viewer/lang/StringTable.h"

#include <QString>

#include <cstdint>
#include <initializer_list>

// Each field gets the text of its control of template `dialog`
// (qarn::lang::kDialogCaption for the caption).
struct DialogTextField {
    QString* text;
    uint32_t control;
};

inline void AssignDialogTexts(const qarn::lang::StringTable& strings, uint32_t dialog,
    std::initializer_list<DialogTextField> fields)
{
    for (const DialogTextField& field : fields) {
        const std::string found = strings.DialogText(dialog, field.control);
        if (!found.empty())
            *field.text = QString::fromStdString(found);
    }
}
