#pragma once
// CVindexSearch: the time line of the main view, a child widget that shows
// the loaded day's recordings per camera and hour, the sensor marks and the
// play position. Its state and logic are a TimeLineView; this widget draws
// that state into a grid image and a ruler image (built only by Rebuild and
// zoom changes), copies them to the screen as the view scrolls, and
// forwards the mouse.

#include "Viewer/playback/windows/TimeLineView.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <string>
#include <vector>

namespace qarn::playback {

class CVindexSearch final : public QWidget, private TimeLineCanvas {
public:
    explicit CVindexSearch(QWidget* parent = nullptr);

    // Set-up by the skin builder.
    bool Create(int rows, int ignored, int channelCount, int headerHeight, int titleWidth, ViewMessages* owner,
        bool titlesLocked);
    void SetLayout(int x, int y, int width, int height, bool repaint);
    void SetSliders(TimeLineSlider* channelSlider, TimeLineSlider* timeSlider);
    void SetArrows(TimeLineControl* up, TimeLineControl* down, TimeLineControl* right, TimeLineControl* left);
    void SetColours(const TimeLineColours& colours);
    void Rebuild() { m_view.Rebuild(); }

    // Operations for the view.
    void SetEnabled(bool enabled) { m_view.SetEnabled(enabled); }
    void SetChannelName(int index, const std::string& name) { m_view.SetChannelName(index, name); }
    void SetChannelSelected(int index, bool selected) { m_view.SetChannelSelected(index, selected); }
    void SetIndexPath(const std::string& path) { m_view.Catalogue().SetIndexPath(path); }
    // Appends the 32 titles, camera 0 first.
    void CopyChannelNames(std::vector<std::string>& names) const;
    void MovePosition(uint32_t time) { m_view.MovePosition(time); }
    void ScrollRowsTo(int position) { m_view.ScrollRowsTo(position); }
    void ScrollRows(int delta) { m_view.ScrollRows(delta); }
    void ScrollTimeTo(int position) { m_view.ScrollTimeTo(position); }
    void ScrollTimeByMinutes(int minutes) { m_view.ScrollTimeByMinutes(minutes); }

    // The names the shell and the skin use for the same operations.
    void SetColors(const TimeLineColours& colours) { SetColours(colours); }
    void SetArrowButtons(TimeLineControl* up, TimeLineControl* down, TimeLineControl* right, TimeLineControl* left)
    {
        SetArrows(up, down, right, left);
    }
    void MoveLeft(int rows) { ScrollRows(rows); }
    void MoveRight(int minutes) { ScrollTimeByMinutes(minutes); }
    void ScrollHours(int position) { ScrollRowsTo(position); }
    void SetPosition(int position) { ScrollTimeTo(position); }
    void SelectChannel(uint32_t time) { MovePosition(time); }

    // The state and the catalogue; the day load works on these.
    TimeLineView& View() { return m_view; }
    const QImage& GridImage() const { return m_grid; }
    const QImage& RulerImage() const { return m_ruler; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // TimeLineCanvas.
    void BuildImages() override;
    void ShowGrid() override;
    void ShowRuler() override;
    void DrawTitles() override;
    void MoveLine(int oldLineX) override;

    void BuildGridImage();
    void BuildRulerImage();
    void PaintFrame(QPainter& painter);
    void PaintTitles(QPainter& painter);
    void PaintGrid(QPainter& painter);
    void PaintRuler(QPainter& painter);
    void PaintLine(QPainter& painter);
    uint32_t Colour(int number) const { return m_view.Colours()[number - 1]; }

    TimeLineView m_view;
    QImage m_grid;
    QImage m_ruler;
    QString m_titleFamily;
};

} // namespace qarn::playback
