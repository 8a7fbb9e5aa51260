#pragma once
// The filter option sheet: two tabs (linear filters, adaptive noise filter)
// of four whole-number values each, a slider and an edit per value, and a
// contrast page that is built, filled and read back but never shown. OK
// refuses a value out of its range, with the focus back on its edit.

#include "Clarifex/ui/core/FilterOptions.h"

#include <QDialog>
#include <QWidget>

#include <array>

class QLineEdit;
class QPushButton;
class QSlider;
class QTabWidget;

namespace qarn::clarifex {

class ClarifexPrompter;
class SkinDresser;

// One page of four whole-number values.
class OptionPage : public QWidget {
public:
    OptionPage(QWidget* parent, SkinDresser& skin, const std::array<OptionField, 4>& fields, const char* caption,
               const char* skinName, const char* groupKey, int defaultId);
    ~OptionPage() override;

    void SetValues(const std::array<int, 4>& values);
    // The edits' numbers; a text that is no number reads as one below range.
    std::array<int, 4> Values() const;
    QLineEdit* Edit(int i) const { return m_edits[static_cast<std::size_t>(i)]; }
    QSlider* Slider(int i) const { return m_sliders[static_cast<std::size_t>(i)]; }
    QPushButton* DefaultButton() const { return m_default; }
    const std::array<OptionField, 4>& Fields() const { return m_fields; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SkinDresser& m_skin;
    const std::array<OptionField, 4>& m_fields;
    std::array<QLineEdit*, 4> m_edits{};
    std::array<QSlider*, 4> m_sliders{};
    QPushButton* m_default = nullptr;
};

// The contrast values in tenths; its edits show one decimal.
class ContrastPage : public QWidget {
public:
    explicit ContrastPage(QWidget* parent);
    void SetValues(const ContrastParameters& values);
    ContrastParameters Values() const;

private:
    std::array<QLineEdit*, 3> m_edits{};
    std::array<QSlider*, 3> m_sliders{};
};

class OptionSheet : public QDialog {
public:
    OptionSheet(QWidget* owner, SkinDresser& skin, ClarifexPrompter& prompter, const std::string& caption,
                const FilterOptionValues& values);

    // The pages' values; read after OK.
    FilterOptionValues Values() const;

    OptionPage* LinearPage() const { return m_linear; }
    OptionPage* NoisePage() const { return m_noise; }
    QTabWidget* Tabs() const { return m_tabs; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

private:
    void Accept();

    ClarifexPrompter& m_prompter;
    QTabWidget* m_tabs = nullptr;
    OptionPage* m_linear = nullptr;
    OptionPage* m_noise = nullptr;
    ContrastPage* m_contrast = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace qarn::clarifex
