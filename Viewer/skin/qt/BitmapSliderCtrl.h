#pragma once
// A slider painted from two pictures: the channel fills the control from its
// top-left corner and the thumb slides along it (a white block when there is
// no thumb picture). The thumb's place is computed here, for drawing and for
// hits alike. Mouse moves and right presses also reach the parent, at the
// same point in the parent's coordinates.

#include "Viewer/skin/qt/BitmapResources.h"

#include <QImage>
#include <QSlider>

class CBitmapSliderCtrl : public QSlider {
    Q_OBJECT
public:
    explicit CBitmapSliderCtrl(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Both pictures from resources; true only when both ids are given and
    // both load. The channel size is not recorded.
    bool LoadBitmaps(unsigned channel, unsigned thumb, const BitmapResourceLoader& loader = LoadBitmapResource);
    // Takes the pictures given (a null one is none) and records the
    // channel's size; true only when both are given.
    bool SetBitmaps(const QImage& channel, const QImage& thumb);
    // As SetBitmaps, each picture read from its ".bmp" file (empty: none);
    // true when the channel loads and the thumb loads or was not asked for.
    bool LoadBitmapFiles(const QString& channelPath, const QString& thumbPath);

    int GetChannelWidth() const { return m_channelSize.width(); }
    int GetChannelHeight() const { return m_channelSize.height(); }

    void SetToolTip(const QString& text) { setToolTip(text); }
    void UpdateToolTipText(const QString& text) { setToolTip(text); }

    // Where the thumb is drawn for the current position.
    QRect ThumbRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QSize ThumbSize() const;
    // How far the thumb's start moves from the minimum to the maximum.
    int ThumbTravel() const;
    bool RunsBackwards() const;
    int ValueAt(const QPoint& point) const;
    void ForwardToParent(QMouseEvent* event);

    QImage m_channel;
    QImage m_thumb;
    QSize m_channelSize { 0, 0 };
    int m_grabOffset = 0; // from the thumb's start to the point that holds it
};
