#pragma once
// The start-up picture in a frameless window on top of the others, centred
// on the primary screen. It stays for its display time or until the operator
// presses a key or a mouse button on it, then deletes itself: whoever shows
// it keeps no pointer to it.

#include "Viewer/skin/qt/BitmapResources.h"
#include "Viewer/skin/qt/SkinTimers.h"

#include <QImage>
#include <QList>
#include <QWidget>

#include <memory>

class CMySplashWnd : public QWidget {
public:
    static constexpr int kCloseTimer = 1;

    // The picture: a bitmap resource, or a ".bmp" file.
    struct Picture {
        unsigned resourceId = 0;
        QString file;
    };

    // Shows the splash; the window deletes itself. Returns it (for watching
    // only), or null when the picture cannot be loaded: then no window exists.
    // `timers` must outlive the window; null uses window timers.
    static CMySplashWnd* Create(const Picture& picture, int displayMs, SkinTimerSource* timers = nullptr,
                                const BitmapResourceLoader& bitmaps = LoadBitmapResource);

    const QList<QRgb>& Palette() const { return m_palette; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    CMySplashWnd(QImage picture, SkinTimerSource& timers);
    void Close();

    QImage m_picture;
    QList<QRgb> m_palette;
    std::unique_ptr<SkinTimerSource> m_ownTimerSource;
    std::unique_ptr<SkinTimers> m_timers;
};
