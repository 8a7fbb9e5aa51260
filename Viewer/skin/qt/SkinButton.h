#pragma once
// The button of the skinned window: a strip of pictures side by side
// (normal, hover, pressed, disabled), optionally cut to the shape of the
// first picture by a mask colour, reporting to its owner by name.
//
// Types: 0 push, 1 auto-repeat (press, repeats every 200 ms from 1200 ms,
// release; no clicks), 2 static (never shows pressed or hover), 3 blinking
// (normal and hover every 500 ms), 4 toggle (each press flips the checked
// state), 5 hides itself after a click, 6 blinking and hides after a click.

#include "Viewer/skin/model/SkinRecords.h"
#include "Viewer/skin/qt/SkinTimers.h"

#include "Platform/Messages.h"

#include <QAbstractButton>
#include <QImage>
#include <QRegion>

#include <memory>
#include <optional>
#include <string>

class CxSkinButton2;

// Who hears the buttons: clicks (with the button), repeats and releases
// (without), each with the button's name, as direct calls.
class SkinButtonSink {
public:
    virtual ~SkinButtonSink() = default;
    virtual void OnSkinButton(qarn::platform::MessageId message, CxSkinButton2* button, const std::string& name) = 0;
};

class CxSkinButton2 : public QAbstractButton {
    Q_OBJECT
public:
    enum Timer { kBlinkTimer = 10000, kRepeatDelayTimer = 10001, kRepeatTimer = 10002 };

    // `timers` null: real timers.
    explicit CxSkinButton2(SkinTimerSource* timers = nullptr);

    // Drops any pictures, takes the name (also the text), the owner and the
    // place, and shows the button as a child of `parent`.
    bool Create(const std::string& name, const SkinRect& rect, QWidget* parent, int id, SkinButtonSink* sink);
    // The strip from a ".bmp" file; one that does not load leaves no pictures.
    bool SetupFromFile(const QString& path, int imageCount, int type, std::optional<SkinColor> mask);
    bool SetupFromBitmap(const QImage& strip, int imageCount, int type, std::optional<SkinColor> mask);
    void SetTooltip(const QString& text) { setToolTip(text); }
    void SetRadioGroup(int index) { m_radioGroup = index; }
    int GetRadioGroup() const { return m_radioGroup; }
    // Changes the checked state only when it differs and the button is
    // enabled; a disabled button keeps its state.
    void SetCheck(bool checked);
    bool GetCheck() const { return m_checked; }
    // Shows (command not 0) or hides the button later, from the event loop.
    void PostShow(int command);

    const std::string& Name() const { return m_name; }
    int Id() const { return m_id; }
    QSize ImageSize() const { return m_imageSize; }
    int ImageCount() const { return m_imageCount; }
    const QRegion& Shape() const { return m_shape; }
    // The picture of the strip the button shows now; -1 for none (no strip).
    int ShownPicture() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void Setup(const QImage& strip, int imageCount, int type, std::optional<SkinColor> mask);
    void OnTimer(int id);
    void OnClicked();
    void Notify(qarn::platform::MessageId message);
    void ForwardToParent(QMouseEvent* event);

    std::unique_ptr<SkinTimers> m_timers;
    std::string m_name;
    int m_id = 0;
    SkinButtonSink* m_sink = nullptr;
    QImage m_strip;
    QSize m_imageSize { 16, 16 };
    int m_imageCount = 1;
    QRegion m_shape;
    bool m_shaped = false;
    bool m_hovering = false;
    bool m_mouseDown = false;
    bool m_blinkToggle = false;
    bool m_blinkPhase = false;
    bool m_blinking = false;
    bool m_autoRepeat = false;
    bool m_static = false;
    bool m_toggle = false;
    bool m_hideAfterClick = false;
    bool m_checked = false;
    int m_radioGroup = -1;
};

// The view's calls on a button it looked up by name, which may be missing:
// a missing button does nothing and the two with a result return false.
void SetSkinButtonCheck(CxSkinButton2* button, bool checked);
bool EnableSkinButton(CxSkinButton2* button, bool enable);
bool ShowSkinButton(CxSkinButton2* button, int command);
