#pragma once
// A push button drawn from up to four bitmap resources: normal, selected
// (while pressed), focus and disabled; a state whose picture is missing
// shows the normal one, copied to the top-left corner. The pictures go
// through the 3-D colour mapping of the button's palette, and the button
// keeps their ids so that a palette change loads them again in the new
// colours. Left presses and releases can be announced to a target.

#include "Viewer/skin/qt/BitmapResources.h"

#include "Platform/Messages.h"

#include <QAbstractButton>
#include <QImage>

#include <array>
#include <cstdint>

// Who hears a button's notification message: wParam 1 at a left press or
// double click, 0 at the release.
class BitmapButtonNotifyTarget {
public:
    virtual ~BitmapButtonNotifyTarget() = default;
    virtual void OnBitmapButtonNotify(qarn::platform::MessageId message, uintptr_t wParam) = 0;
};

class CBitmapButtonEx : public QAbstractButton {
    Q_OBJECT
public:
    enum Picture { Normal, Selected, Focus, Disabled, PictureCount };

    explicit CBitmapButtonEx(QWidget* parent = nullptr);

    // Loads the pictures in order through `loader`; an id of 0 skips one
    // (the normal one is always asked for). Each loaded picture replaces
    // the one held and its id is kept; loading stops at the first that
    // fails, leaving that picture as it was. True only when every picture
    // asked for loaded.
    bool LoadBitmaps(unsigned normal, unsigned selected = 0, unsigned focus = 0, unsigned disabled = 0,
        const BitmapResourceLoader& loader = LoadBitmapResource);
    // Loads every picture with a kept id again; one that fails stays.
    void ReloadBitmaps();
    // Drops every picture with a kept id.
    void FreeBitmaps();

    // 0 sends nothing. A null target is the parent, when it listens.
    void SetNotifyMessage(qarn::platform::MessageId message) { m_notifyMessage = message; }
    void SetNotifyWindow(BitmapButtonNotifyTarget* target) { m_notifyTarget = target; }

    bool IsPressed() const { return m_pressed; }
    unsigned PictureId(Picture which) const { return m_slots[which].id; }
    const QImage& PictureOf(Picture which) const { return m_slots[which].picture; }
    // The picture the button shows now.
    Picture ShownPicture() const;
    // A layout gives the button its normal picture's size.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Slot {
        QImage picture;
        unsigned id = 0;
        BitmapResourceLoader loader;
    };

    bool LoadInto(Slot& slot, unsigned id, const BitmapResourceLoader& loader);
    void Notify(uintptr_t wParam);

    std::array<Slot, PictureCount> m_slots;
    bool m_pressed = false;
    qarn::platform::MessageId m_notifyMessage = 0;
    BitmapButtonNotifyTarget* m_notifyTarget = nullptr;
};
