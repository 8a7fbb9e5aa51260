#pragma once
// How Clarifex's windows get their skin and their words: each dialog dresses
// itself under a skin dialog name when it starts and undresses when it goes,
// and reads its texts by key. The program hands the skin builder's; tests
// hand a table.

#include <map>
#include <string>

class QWidget;

namespace qarn::clarifex {

class SkinDresser {
public:
    virtual ~SkinDresser() = default;
    virtual bool AttachDialog(const std::string& name, QWidget* window) = 0;
    virtual void DetachDialog(QWidget* window) = 0;
    // The text of `key` in the skin dialog that dresses `window`; false
    // (text unchanged) when there is none.
    virtual bool GetText(QWidget* window, const std::string& key, std::string& text) = 0;
};

// A text of the skin, or the key itself when the skin has none: a message is
// never shown empty.
std::string SkinText(SkinDresser& skin, QWidget* window, const std::string& key);

// Texts from a table, the same for every dialog name in `dialogs` (all when
// empty); a name not in it does not dress.
class TableSkin : public SkinDresser {
public:
    explicit TableSkin(std::map<std::string, std::string> texts = {}) : m_texts(std::move(texts)) {}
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
