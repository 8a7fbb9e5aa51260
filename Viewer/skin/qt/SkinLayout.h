#pragma once
// The skin layout: loads the skin file, builds the "Main" dialog on the
// owner window (background, buttons, sliders, indicators, texts, named
// rectangles, images, menus, the time line) and answers the owner's
// questions about it by element name. It shows no message: the reason of a
// failure stays in ErrorText() and goes to the debug trace, and the owner
// falls back to its form.

#include "Viewer/skin/menus/SkinMenus.h"
#include "Viewer/skin/model/SkinManager.h"
#include "Viewer/skin/qt/SkinButton.h"
#include "Viewer/skin/qt/SkinRegion.h"
#include "Viewer/skin/qt/SkinSourceImages.h"
#include "Viewer/skin/qt/SkinTextOut.h"
#include "Viewer/skin/qt/SkinTimeLine.h"
#include "Viewer/skin/qt/SkinTimers.h"

#include <QDateTime>
#include <QImage>
#include <QLocale>
#include <QPointer>

#include <memory>
#include <string>
#include <vector>

class CBitmapSliderCtrl;
class SkinToolTips;
class QWidget;

struct SkinImage : CRegion {
    QImage bitmap;
};

struct SkinSlider : CRegion {
    std::unique_ptr<CBitmapSliderCtrl> control;
    int id = 0;
};

struct SkinIndicator : CRegion {
    int frames = 0;
    int interval = 0; // ms
    int step = 0;
    int direction = 0;
    int position = 0; // frame or scroll offset
    bool running = false;
    bool initiallyRunning = false;
    int shown = -1; // the strip offset of the picture on show; -1 before the first step
    QImage strip;   // frames side by side, or a scrolling picture twice
};

struct SkinDialogInfo {
    std::string name;
    SkinRect rect;
    bool initiallyShown = false;
    bool popupStyle = false;
    std::string showNames;
    std::string hideNames;
};

struct SkinDialog {
    QPointer<QWidget> window; // none until built
    bool built = false;
    std::string name;
    QImage background;
    int width = 0;
    int height = 0;
    std::vector<std::unique_ptr<CxSkinButton2>> buttons;
    std::vector<SkinSlider> sliders;
    std::vector<SkinIndicator> indicators;
    std::vector<CRegion> rects;
    std::vector<SkinTextOut> texts;
    std::vector<SkinImage> images;
    // The menu groups and their items, for the menu builder.
    std::vector<SkinMenuGroupRecord> menuGroups;
    std::vector<SkinSubMenuRecord> menuItems;
    int menuCount = 0;
    SkinMenus menus;
    bool menuBottomShown = false; // the "MenuBottom" picture is up while a menu pops up over it
    std::vector<SkinMainTitleRecord> mainTitles;
    SkinTitleRecord title;       // the first "title" element
    std::string channelLogoFile; // the "ChLogo" picture's file, when it exists
    std::unique_ptr<SkinToolTips> tips;
    std::unique_ptr<SkinTimers> indicatorTimers; // timer 100 + k steps indicator k
    int nextToolId = 1;
    std::string showNames;
    std::string hideNames;
};

// What the layout needs from its surroundings.
struct SkinLayoutServices {
    // The running program's full path in Windows form ("C:\QarnTech\Bin\qv.exe").
    std::string programPath;
    SkinPathResolver resolve;
    SkinTimerSource* timers = nullptr; // null: real timers
    SkinTimeLineFactory makeTimeLine; // empty: no time line
    SkinButtonSink* buttonSink = nullptr; // hears every button of every dialog
    QLocale locale;                       // formats dates and times
    MenuRunner* menuRunner = nullptr;     // null: menus pop up on screen
    // Hears the command of the menu item chosen on a dialog's window.
    std::function<void(QWidget* window, int command)> menuCommand;
    // False: text elements are only words to look up, never painted.
    bool drawTexts = true;
};

class CSkinLayout {
public:
    explicit CSkinLayout(SkinLayoutServices services);
    ~CSkinLayout();
    CSkinLayout(const CSkinLayout&) = delete;
    CSkinLayout& operator=(const CSkinLayout&) = delete;

    // The number of dialogs of the file when the dialog `ownerDialog` was
    // built on `owner`, else 0. An empty file means the default beside the
    // program.
    int LoadSkin(QWidget* owner, const std::string& skinFile, int channelCount, int sensorLimit, int relayLimit,
        const std::string& ownerDialog = "Main");
    // Builds a further dialog of the loaded file on `window`.
    bool BuildDialog(const std::string& name, QWidget* window);
    // Takes every element off the dialog built on `window` (its controls go
    // with them); the dialog keeps the window until it is built again.
    void UndressDialog(const QWidget* window);
    void DestroyAll();

    CxSkinButton2* FindButton(const QWidget* window, const std::string& name) const;
    CBitmapSliderCtrl* FindControl(const QWidget* window, const std::string& name) const;
    SkinRect GetRect(const QWidget* window, const std::string& name) const;
    bool SetText(const QWidget* window, const std::string& name, const std::string& text);
    // The text the named text element of the dialog on `window` shows; empty
    // when there is none.
    std::string Text(const QWidget* window, const std::string& name) const;
    std::string GetSkinString(const std::string& key, const std::string& fallback) const;
    void ShowDialogButtons(const std::string& dialog, bool hide);
    void ShowDialogControls(const std::string& dialog, bool hide);

    // Painting, from the owner's paint event: the background, the texts and
    // the running indicators of the dialogs on `window`, and the "MenuBottom"
    // picture while a menu is up over it. False when no skin is loaded.
    bool DrawDialogImages(const QWidget* window, QPainter& painter) const;
    void DrawTextOut(const SkinTextOut& element, QPainter& painter) const;
    // The time from the digit strips named "Time" ("DSTTime" in daylight
    // saving time), else in the texts of that name, and the date in the
    // "Date" texts; after DrawDialogImages.
    void DrawDateTime(const QWidget* window, const QDateTime& time, bool daylight, QPainter& painter) const;
    // Starts (1), stops (0) or toggles (-1) the named indicator.
    bool ShowIndicator(const QWidget* window, const std::string& name, int mode);
    // The pictures (QLocale's letters) of a "Date" or "Time" text without
    // its own.
    const QString& DateFormat() const { return m_dateFormat; }
    const QString& TimeFormat() const { return m_timeFormat; }

    // Events: a press of a skin button ("button" none when it is no window
    // of the skin) and a menu command (33000 and up) shows, hides or toggles
    // the dialogs naming it, pops up the menus it opens and keeps radio
    // groups exclusive. FireMenuEvent answers the item's name.
    bool FireButtonEvent(QWidget* window, CxSkinButton2* button, const std::string& name);
    std::string FireMenuEvent(QWidget* window, int command);
    // `anchor`: the pressed button's rectangle on the screen, none for a
    // menu command.
    void FireEvent(QWidget* window, const std::string& key, const QRect* anchor, CxSkinButton2* button);
    // Whether the name list (names between "+", ",", ":", "/", "-" and
    // blanks) names the event key: the key is the whole list, or holds ": "
    // and one of the names.
    static bool EventListMatches(const std::string& key, const std::string& list);
    static bool EventKeyHasName(const std::string& key, const std::string& name);

    // Menus of the dialogs on `window`.
    std::string GetMenuItemText(const QWidget* window, int command) const;
    int FindMenuItemId(const QWidget* window, const std::string& name) const;
    bool RemoveMenuItem(const QWidget* window, const std::string& name);

    SkinTimeLine* GetVindexSearch() const { return m_timeLine.get(); }
    // The built dialog has a time line element (made or not).
    bool HasTimeLine() const { return !m_timeLineRect.IsEmpty(); }
    SkinRect GetMainScreenRect() const { return m_mainScreenRect; }
    SkinRect GetTimeLineRect() const { return m_timeLineRect; }
    // The size of the owner dialog's background.
    int GetMainWidth() const { return m_mainWidth; }
    int GetMainHeight() const { return m_mainHeight; }
    bool IsLoaded() const { return m_loaded; }
    const std::string& ErrorText() const { return m_error; }
    const std::string& SkinFile() const { return m_skinFile; }
    const std::string& SkinFolder() const { return m_skinFolder; }
    bool FindColor(const std::string& name, SkinColor& out) const { return m_manager.FindColor(name, out); }

    // The built dialog on `window`, or none.
    const SkinDialog* DialogOf(const QWidget* window) const;
    int DialogCount() const { return static_cast<int>(m_infos.size()); }
    const SkinDialogInfo& Info(int index) const { return m_infos[static_cast<size_t>(index)]; }

    // The skin file beside the program: its folder in lower case, without
    // "\debug" and "\release", followed by "MySkin.xml".
    static std::string DefaultSkinFile(const std::string& programPath);
    bool FileExists(const std::string& windowsPath) const;

private:
    int ParseSkin();
    bool BuildDialogContents(SkinDialog& dialog);
    void HideSurplusButtons();
    SkinDialog* DialogAt(const QWidget* window);
    QImage LoadRecordBitmap(const std::string& file, const SkinRect& source, int sourceIndex) const;
    void Fail(std::string text);
    SkinTimerSource& TimerSource();
    void MakeIndicatorTimers(SkinDialog& dialog);
    void BuildMenus(SkinDialog& dialog);
    QString MenuStyleSheet() const;
    void PopupMenu(SkinDialog& dialog, const SkinMenu& menu, const QRect& anchor);
    void StepIndicator(SkinDialog& dialog, size_t index);

    // The builder's steps, in the order they run.
    bool BuildImages(SkinDialog& dialog, const std::vector<SkinImageRecord>& records);
    void BuildButtons(SkinDialog& dialog, const std::vector<SkinButtonRecord>& records);
    void BuildIndicators(SkinDialog& dialog, const std::vector<SkinIndicatorRecord>& records);
    void BuildSliders(SkinDialog& dialog, const std::vector<SkinSliderRecord>& records);
    void BuildRects(SkinDialog& dialog, const std::vector<SkinRectRecord>& records);
    void BuildTexts(SkinDialog& dialog, const std::vector<SkinTextOutRecord>& records);
    void BuildTimeLine(SkinDialog& dialog, const SkinVindexSearchRecord& record);

    SkinLayoutServices m_services;
    CSkinManager m_manager;
    SkinSourceImages m_sources;
    QtSkinTimerSource m_screenTimers;
    QtMenuRunner m_screenMenus;
    QString m_dateFormat;
    QString m_timeFormat;
    std::string m_skinFolder;
    std::string m_skinFile;
    std::string m_error;
    bool m_loaded = false;
    int m_mainWidth = 0;
    int m_mainHeight = 0;
    std::vector<SkinDialogInfo> m_infos;
    std::vector<SkinDialog> m_dialogs;
    SkinRect m_mainScreenRect;
    std::unique_ptr<SkinTimeLine> m_timeLine;
    SkinRect m_timeLineRect;
    std::string m_ownerDialog;
    int m_menuCommands = 0; // menu items made so far: item k has the command 33000 + k
    int m_channelCount = 0;
    int m_sensorLimit = -1;
    int m_relayLimit = -1;
};
