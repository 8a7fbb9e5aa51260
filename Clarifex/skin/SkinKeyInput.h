#pragma once
// The post-processing program's on-screen keyboard, dressed by its skin as
// "Input Password from Keyboard": the skin gives the caption and the texts
// of the two buttons ("Input1", "CancelI") and takes the dressing off again
// when the dialog goes.

#include "Viewer/skin/keys/KeyInput.h"

class CSkinBuilder;

class SkinKeyInput : public CKeyInput {
public:
    static constexpr const char* kSkinDialog = "Input Password from Keyboard";

    // `kind`: the input kind (-1 for a password); `lcid`: the system's
    // default locale, which picks the pictures and the mode key's rule.
    SkinKeyInput(CSkinBuilder& builder, QWidget* parent, int kind, unsigned lcid);
    ~SkinKeyInput() override;

    // Whether the skin knew the dialog (false: the buttons have no texts).
    bool Dressed() const { return m_dressed; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CSkinBuilder& m_builder;
    bool m_dressed = false;
};
