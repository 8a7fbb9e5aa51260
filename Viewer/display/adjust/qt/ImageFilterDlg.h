#pragma once

// clsImageFilterDlg: the frameless image-adjust tool window. The controls
// only show the rules' state and forward the operator's changes to them.

#include "Viewer/display/adjust/ImageFilterModel.h"

#include <QWidget>

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;

class clsImageFilterDlg : public QWidget {
public:
    clsImageFilterDlg(PlayState& playState, qarn::display::IAdjustChannels& channels, QWidget* parent = nullptr);

    // Fills the list, selects the view's channel and shows the window at the
    // skin's position, or shifted by (800 - width, 600 - height) without one.
    // A visible dialog is left as it is.
    void Open(std::optional<QPoint> skinPosition);

    QComboBox* ChannelList() const { return m_list; }
    QCheckBox* FilterCheck(qarn::display::AdjustFilter filter) const
    {
        return m_checks[static_cast<size_t>(filter)];
    }
    QSlider* Slider(qarn::display::AdjustSlider slider) const { return m_sliders[static_cast<size_t>(slider)]; }
    QLabel* SliderLabel(qarn::display::AdjustSlider slider) const { return m_labels[static_cast<size_t>(slider)]; }
    const qarn::display::ImageFilterModel& Model() const { return m_model; }

private:
    void Refresh();

    qarn::display::ImageFilterModel m_model;
    QComboBox* m_list = nullptr;
    std::array<QCheckBox*, 6> m_checks{};
    std::array<QSlider*, 2> m_sliders{};
    std::array<QLabel*, 2> m_labels{};
    bool m_refreshing = false;
};
