/*
 * Loads a picture, shows it in its own window and takes the window away on a timer, key or mouse
 * press. Create loads first, then builds the window, starts the timer, paints and gives up
 * ownership. The three triggers meet in Close, after which Qt deletes the object because of
 * WA_DeleteOnClose.
 */
#include "Viewer/skin/dialogs/SplashWnd.h"

#include "Viewer/skin/dialogs/SplashPalette.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

CMySplashWnd* CMySplashWnd::Create(const Picture& picture, int displayMs, SkinTimerSource* timers,
                                   const BitmapResourceLoader& bitmaps)
{
    QImage image = picture.resourceId != 0 ? bitmaps(picture.resourceId) : LoadBitmapFile(picture.file);
    if (image.isNull())
        return nullptr;
    std::unique_ptr<SkinTimerSource> own;
    // Moving the unique_ptr into the window later leaves the source at the same address, so the
    // reference given to the constructor stays valid.
    if (!timers) {
        own = std::make_unique<QtSkinTimerSource>();
        timers = own.get();
    }
    std::unique_ptr<CMySplashWnd> splash(new CMySplashWnd(std::move(image), *timers));
    splash->m_ownTimerSource = std::move(own);
    splash->m_timers->Start(kCloseTimer, displayMs);
    splash->show();
    // Paints now instead of waiting for the event loop, which the caller may not reach for a
    // while.
    splash->repaint();
    // From here on the window owns itself: closing deletes it.
    return splash.release();
}

// m_palette is computed from m_picture after the move, which relies on m_picture being declared
// first.
CMySplashWnd::CMySplashWnd(QImage picture, SkinTimerSource& timers)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_picture(std::move(picture)), m_palette(SplashPalette(m_picture))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(m_picture.size());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    m_timers = timers.Make([this](int id) {
        if (id == kCloseTimer)
            Close();
    });
}

void CMySplashWnd::Close()
{
    m_timers->Stop(kCloseTimer);
    close();
}

void CMySplashWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
}

void CMySplashWnd::keyPressEvent(QKeyEvent*) { Close(); }

void CMySplashWnd::mousePressEvent(QMouseEvent*) { Close(); }
