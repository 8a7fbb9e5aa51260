#pragma once
// One picture control of the main dialog: a preview (nearest stretching, a
// click selects it) or a view (smooth stretching), black or the logo while
// it holds no picture.

#include "Clarifex/ui/core/PictureOutput.h"

#include <QImage>
#include <QWidget>

#include <functional>

namespace qarn::clarifex {

// A bottom-up BGR picture as a top-down image; null for an empty one.
QImage ToImage(const BgrPicture& picture);

class PictureWidget : public QWidget {
public:
    enum class Stretch { Nearest, Smooth };
    PictureWidget(QWidget* parent, int id, Stretch stretch);

    void SetPicture(const BgrPicture& picture);
    void SetImage(QImage image);
    // Shown while there is no picture (the views' logo); none paints black.
    void SetLogo(QImage logo) { m_logo = std::move(logo); }
    void ShowLogo(bool on);
    // A frame drawn 3 pixels outside, in the parent (the selection).
    const QImage& Image() const { return m_image; }

    std::function<void()> onClick;
    // Wheel steps over the picture: zoom in, x, y from the bottom edge.
    std::function<void(bool, int, int)> onWheel;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    Stretch m_stretch;
    QImage m_image;
    QImage m_logo;
    bool m_showLogo = false;
};

} // namespace qarn::clarifex
