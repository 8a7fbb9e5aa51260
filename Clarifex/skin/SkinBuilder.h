#pragma once
// Clarifex's skin: one skin file per language ("Skin\I_<code>.xml" beside
// the program) lays out every dialog of the program and holds every text it
// shows. The builder is the program's face of the skin layout; it shares the
// layout's element builders and adds what Clarifex does differently.
//
// How a dialog gets dressed
//   The main dialog owns one builder and calls LoadSkin(this, file) once in
//   its set-up; 0 means the program cannot run ("XML Skin File loading
//   failure"). Every other dialog calls AttachDialog("<skin dialog>", this)
//   in its set-up and DetachDialog(this) when it goes (its destructor);
//   false from AttachDialog leaves it without skin and without texts.
//   Dressing sets the caption to the skin dialog's name, places, sizes and
//   shows or hides the window, cuts its shape from a masked "MainBG" (the
//   window is then frameless) and makes the skin's buttons (ids 6000 + n),
//   sliders (2000 + index), indicators and a "Calendar" on it. The dialog
//   paints Paint(this, painter) first in its paintEvent: background,
//   attached pictures and running indicators. Texts are never painted.
//
// How texts are looked up
//   GetText(this, "OKS", text) puts the text of the dialog's "textout"
//   element of that name (letter case ignored) into `text`, UTF-8; false
//   leaves `text` alone. Texts are read on the GUI thread only: undressing
//   takes them away, so a worker thread posts the key to the GUI thread (a
//   queued call) and the look-up happens there. Off the GUI thread GetText
//   answers false and reads nothing.

#include "Viewer/skin/calendar/MonthCalCtrlX.h"
#include "Viewer/skin/qt/RegionBitmap.h"
#include "Viewer/skin/qt/SkinLayout.h"

#include <QPointer>

#include <string>
#include <string_view>

class QThread;

class CSkinBuilder {
public:
    // `services.drawTexts` is ignored: Clarifex's texts are words, not pictures.
    explicit CSkinBuilder(SkinLayoutServices services);
    ~CSkinBuilder();
    CSkinBuilder(const CSkinBuilder&) = delete;
    CSkinBuilder& operator=(const CSkinBuilder&) = delete;

    static constexpr const char* kMainDialog = "Clarifex";
    static constexpr const char* kLoadFailure = "XML Skin File loading failure";

    // Reads the dialog list and the source pictures of `skinFile` (Windows
    // form) and dresses `mainDialog` as "Clarifex". The number of skin
    // dialogs, 0 on failure (ErrorText() says why).
    int LoadSkin(QWidget* mainDialog, const std::string& skinFile, int channelLimit = -1, int sensorLimit = -1,
        int relayLimit = -1);
    // Dresses `window` as skin dialog `name` (letter case counts); the file
    // is read again for each dressing. False: unknown name (window
    // untouched) or nothing of the dialog could be built.
    bool AttachDialog(const std::string& name, QWidget* window);
    // Undresses `window`; a window that was never dressed is ignored.
    void DetachDialog(const QWidget* window);
    bool GetText(const QWidget* window, std::string_view key, std::string& text) const;
    // The name of skin dialog `index`, empty when there is none.
    std::string GetDialogName(int index) const;
    // Starts (1), stops (0) or toggles (-1) the indicator of that name.
    bool SetIndicator(const QWidget* window, const std::string& name, int state);
    // Background, attached pictures and running indicators of `window`'s
    // skin dialog; false when it has none.
    bool Paint(const QWidget* window, QPainter& painter) const;

    CxSkinButton2* FindButton(const QWidget* window, const std::string& name) const;
    CBitmapSliderCtrl* FindSlider(const QWidget* window, const std::string& name) const;
    // The named rectangle (rect, image, indicator, text) of the dialog; empty
    // when it has none of that name.
    SkinRect GetRect(const QWidget* window, const std::string& name) const;

    // The calendar of the last dressing that had a "Calendar" rectangle.
    CMonthCalCtrlX* Calendar() const { return m_calendar.data(); }
    // The picture of the "ChLogo" image of the last dressing that had one.
    const CRegionBitmap& ChannelLogo() const { return m_channelLogo; }
    // The "SelectedMode" image of the last dressing that had one: one of its
    // nine cells wide.
    const SkinImage* SelectedMode() const { return m_selectedMode; }
    SkinRect ScreenRect() const { return m_layout.GetMainScreenRect(); }
    const SkinTitleRecord& Title() const { return m_title; }
    int DialogCount() const { return m_layout.DialogCount(); }
    const std::string& ErrorText() const { return m_layout.ErrorText(); }
    const std::string& SkinFolder() const { return m_layout.SkinFolder(); }
    bool MainDialogCreated() const { return m_mainCreated; }

private:
    void TakeDressing(const std::string& name, QWidget* window);
    void MakeCalendar(QWidget* window, const SkinRect& rect);

    SkinLayoutServices m_services;
    CSkinLayout m_layout;
    QThread* m_guiThread;
    QPointer<QWidget> m_mainDialog;
    bool m_mainCreated = false;
    QPointer<CMonthCalCtrlX> m_calendar;
    CRegionBitmap m_channelLogo;
    const SkinImage* m_selectedMode = nullptr;
    SkinTitleRecord m_title;
};
