#pragma once
// The on-screen keyboard dialog beside a password edit: the operator types
// with the mouse on a keyboard picture, the edit shows the text masked, one
// "*" per byte, and "Input" (or the picture's Enter) hands the text back.

#include "Viewer/skin/qt/BitmapResources.h"

#include <QDialog>

#include <string>

class KeyboardPad;
class QLineEdit;

namespace qarn::lang {
class StringTable;
}

struct KeyInputTexts {
    QString caption = QStringLiteral("Input Password");
    QString input = QStringLiteral("Input");
    QString cancel = QStringLiteral("Cancel");
};

// The dialog's texts from the string table of the user-interface language
// (its template 169); what the table lacks stays English.
KeyInputTexts KeyInputTextsFor(const qarn::lang::StringTable& strings);

class CKeyInput : public QDialog {
public:
    static constexpr unsigned kKeysUpBitmap = 347;
    static constexpr unsigned kKeysDownBitmap = 348;

    explicit CKeyInput(QWidget* parent = nullptr, const BitmapResourceLoader& bitmaps = LoadBitmapResource,
        const KeyInputTexts& texts = {});

    // The text the dialog starts with (UTF-8).
    void SetText(const std::string& text);
    // The kind of input; any kind but -1 shows `caption` as the title.
    void SetKind(int kind, const QString& caption);
    // The typed text, to read after the dialog ends accepted.
    const std::string& Text() const;

    KeyboardPad* Keyboard() const { return m_pad; }
    QString MaskedText() const;

private:
    void ShowMasked();

    KeyboardPad* m_pad = nullptr;
    QLineEdit* m_edit = nullptr;
};
