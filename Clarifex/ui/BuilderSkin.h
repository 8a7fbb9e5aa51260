#pragma once
// Clarifex's windows dressed by the program's skin builder.

#include "Clarifex/ui/SkinDresser.h"
#include "Viewer/skin/qt/SkinLayout.h"

#include <cstdint>

class CSkinBuilder;

namespace qarn::clarifex {

// The skin builder's services in the program: its path in the program folder
// and skin files found through the drive table (letter case ignored, the
// writable program folder before the shipped one).
SkinLayoutServices ProgramSkinServices();

class BuilderSkin : public SkinDresser {
public:
    // `lcid`: the system's default locale, for the keyboard's pictures.
    BuilderSkin(CSkinBuilder& builder, std::uint32_t lcid) : m_builder(builder), m_lcid(lcid) {}

    bool LoadSkin(QWidget* mainDialog, const std::string& file) override;
    bool AttachDialog(const std::string& name, QWidget* window) override;
    void DetachDialog(QWidget* window) override;
    bool GetText(QWidget* window, const std::string& key, std::string& text) override;
    bool Paint(const QWidget* window, QPainter& painter) override;
    std::unique_ptr<CKeyInput> MakeKeyboard(QWidget* parent) override;
    bool Pictured() const override { return true; }

private:
    CSkinBuilder& m_builder;
    std::uint32_t m_lcid;
};

} // namespace qarn::clarifex
