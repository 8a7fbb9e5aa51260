#pragma once
// How Clarifex's windows get their skin and their words: each dialog dresses
// itself under a skin dialog name when it starts and undresses when it goes,
// and reads its texts by key. The program hands the skin builder's; tests
// hand a table.

#include <map>
#include <memory>
#include <string>

class CKeyInput;
class QPainter;
class QWidget;

namespace qarn::clarifex {

class SkinDresser {
public:
    virtual ~SkinDresser() = default;
    // Loads the skin file (Windows path) and dresses the main dialog with it;
    // false when the program cannot run with it.
    virtual bool LoadSkin(QWidget* mainDialog, const std::string& file) = 0;
    virtual bool AttachDialog(const std::string& name, QWidget* window) = 0;
    virtual void DetachDialog(QWidget* window) = 0;
    // The text of `key` in the skin dialog that dresses `window`; false
    // (text unchanged) when there is none.
    virtual bool GetText(QWidget* window, const std::string& key, std::string& text) = 0;
    // Paints the window's skin dialog (background, pictures); false when it
    // has none.
    virtual bool Paint(const QWidget* window, QPainter& painter);
    // The on-screen keyboard for a password, owned by `parent`'s caller.
    virtual std::unique_ptr<CKeyInput> MakeKeyboard(QWidget* parent);
    // Whether dressed windows get the skin's (dark) pictures.
    virtual bool Pictured() const { return false; }
};

// After a dressing: the window's words light on the skin's dark pictures.
void ShowSkinTexts(SkinDresser& skin, QWidget* window);
// A dressed window's paint: its skin dialog first.
void PaintSkin(SkinDresser& skin, QWidget* window);

// A text of the skin, or the key itself when the skin has none: a message is
// never shown empty.
std::string SkinText(SkinDresser& skin, QWidget* window, const std::string& key);

// Texts from a table, the same for every dialog name in `dialogs` (all when
// empty); a name not in it does not dress.
class TableSkin : public SkinDresser {
public:
    explicit TableSkin(std::map<std::string, std::string> texts = {}) : m_texts(std::move(texts)) {}
    bool LoadSkin(QWidget*, const std::string&) override { return !refused.count("Clarifex"); }
    bool AttachDialog(const std::string& name, QWidget* window) override;
    void DetachDialog(QWidget* window) override;
    bool GetText(QWidget* window, const std::string& key, std::string& text) override;

    std::map<std::string, std::string>& Texts() { return m_texts; }
    // Dialog names that do not dress.
    std::map<std::string, bool> refused;

private:
    std::map<std::string, std::string> m_texts;
};

} // namespace qarn::clarifex
