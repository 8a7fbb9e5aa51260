#pragma once
// The on-screen keyboard dialog beside a password edit: the operator types
// with the mouse on a keyboard picture, the edit shows the text masked, one
// "*" per byte, and "Input" (or the picture's Enter) hands the text back.

#include "Viewer/skin/keys/KeyboardPad.h"
#include "Viewer/skin/qt/BitmapResources.h"

#include <QDialog>

#include <string>

class QLineEdit;
class QPushButton;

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

// The post-processing program's keyboard: its pictures (the Korean copies
// under a Korean locale), its input kind and the locale's rule for the mode
// key. Its texts come from its skin.
struct PostProcessingKeys {
    int kind = -1;
    unsigned lcid = 1033;
};

class CKeyInput : public QDialog {
public:
    static constexpr unsigned kKeysUpBitmap = 347;
    static constexpr unsigned kKeysDownBitmap = 348;
    static constexpr unsigned kPostProcessingUpBitmap = 132;
    static constexpr unsigned kPostProcessingDownBitmap = 129;

    explicit CKeyInput(QWidget* parent = nullptr, const BitmapResourceLoader& bitmaps = LoadBitmapResource,
        const KeyInputTexts& texts = {});
    CKeyInput(QWidget* parent, const PostProcessingKeys& keys);

    // The post-processing program's pictures of a locale: "_KOR" copies for
    // Korean.
    static QImage PostProcessingPicture(unsigned id, unsigned lcid);

    // The text the dialog starts with (UTF-8).
    void SetText(const std::string& text);
    // The kind of input; any kind but -1 shows `caption` as the title.
    void SetKind(int kind, const QString& caption);
    // The typed text (UTF-8), to read after the dialog ends accepted.
    std::string Text() const;
    // The typed bytes as the keyboard keeps them, which the "*" count and a
    // digest go by: UTF-8 on the viewer's keyboard, code page 949 on the
    // post-processing program's.
    std::string Bytes() const;
    // Texts of the two buttons.
    void SetButtonTexts(const QString& input, const QString& cancel);

    KeyboardPad* Keyboard() const { return m_pad; }
    // What the edit box shows: one "*" per byte of the text, or the text.
    QString MaskedText() const;

private:
    void Build(QImage up, QImage down, KeyboardProfile profile, const KeyInputTexts& texts);
    void ShowMasked();

    KeyboardPad* m_pad = nullptr;
    QLineEdit* m_edit = nullptr;
    QPushButton* m_input = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_masked = true;
    bool m_cp949 = false;
};
