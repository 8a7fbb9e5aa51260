#pragma once
// A button of the program's own forms drawn from four pictures: normal,
// hover, pressed (also the checked look) and disabled. It lights up while
// the cursor is over it and keeps a checked state of its own, which the
// form sets; a click never toggles it. A checked button ignores presses
// unless it is made pressable when checked.

#include "Viewer/skin/qt/BitmapResources.h"

#include <QAbstractButton>
#include <QImage>

#include <array>

class CTrackLookButton : public QAbstractButton {
    Q_OBJECT
public:
    enum Picture { Normal, Hover, Disabled, Pressed, Fifth, PictureCount };

    explicit CTrackLookButton(QWidget* parent = nullptr);

    // Drops the pictures held, then loads each id that is not 0 (the normal
    // one is required) through `loader`. False at the first that fails.
    bool LoadBitmaps(unsigned normal, unsigned hover, unsigned disabled, unsigned pressed, unsigned fifth,
        const BitmapResourceLoader& loader = LoadBitmapResource);
    void SetPicture(Picture which, const QImage& picture);

    void MoveWindow(int x, int y, int width, int height);
    // Changes the checked look when it differs and the button is enabled;
    // a disabled button keeps its state.
    void SetCheck(bool checked);
    bool GetCheck() const { return m_checked; }
    void SetPressableWhenChecked(bool pressable) { m_pressableWhenChecked = pressable; }

    bool IsHovering() const { return m_hovering; }
    // The picture the button shows now.
    Picture ShownPicture() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void SetHovering(bool hovering);

    std::array<QImage, PictureCount> m_pictures;
    bool m_checked = false;
    bool m_hovering = false;
    bool m_pressableWhenChecked = false;
    bool m_doubleClicked = false;
};
