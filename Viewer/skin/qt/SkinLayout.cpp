/*
 * Loads a skin file, builds its dialogs on the owner's windows and answers lookups by element
 * name. LoadSkin resolves the path and has ParseSkin fill m_infos, what the file says, and
 * m_dialogs, what gets built, in the same order; BuildDialog then fills one entry. Lookups go from
 * the window to its dialog, so they find nothing before BuildDialog has set that window. Controls
 * belong to a unique_ptr here but also go when their window does, which DestroyAll has to allow
 * for.
 */
#include "Viewer/skin/qt/SkinLayout.h"

#include "Viewer/skin/qt/BitmapSliderCtrl.h"
#include "Viewer/skin/qt/SkinDatePictures.h"
#include "Viewer/skin/qt/SkinToolTips.h"

#include "Platform/Text.h"
#include "Viewer/common/DebugTrace.h"

#include <QWidget>

#include <cstdio>

using qarn::platform::text::EqualsNoCase;
using qarn::platform::text::LowerAscii;

namespace {

// The split screen modes whose buttons a channel count keeps, by index.
constexpr int kSplitModes[] = { 1, 4, 6, 9, 10, 13, 16 };

std::string Format(const char* pattern, int value)
{
    char text[32];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

void EraseAll(std::string& text, std::string_view part)
{
    // The search goes on from the place of the cut, so adjacent repeats go too. `part` must not be
    // empty: an empty one matches everywhere and the loop would not end.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
}

} // namespace

// m_services is declared before the two formats, so it is ready when they read its locale; the
// parameter has been moved from by then.
CSkinLayout::CSkinLayout(SkinLayoutServices services)
    : m_services(std::move(services))
    , m_dateFormat(LayoutDateFormat(m_services.locale))
    , m_timeFormat(LayoutTimeFormat(m_services.locale))
{
}

CSkinLayout::~CSkinLayout()
{
    // Must run before the members are destroyed, or controls that went with their window would be
    // deleted a second time.
    DestroyAll();
}

std::string CSkinLayout::DefaultSkinFile(const std::string& programPath)
{
    const size_t slash = programPath.rfind('\\');
    // "C:\Qv\Debug\qv.exe" gives "c:\qv\debug\", then "c:\qv\" and at last "c:\qv\MySkin.xml". The
    // lower case comes first so that both names below match. Without a backslash the bare file
    // name is left.
    std::string folder = LowerAscii(slash == std::string::npos ? std::string() : programPath.substr(0, slash + 1));
    EraseAll(folder, "\\debug");
    EraseAll(folder, "\\release");
    return folder + "MySkin.xml";
}

bool CSkinLayout::FileExists(const std::string& windowsPath) const
{
    const auto file = m_services.resolve(windowsPath);
    std::error_code ec;
    // The error_code overload answers false on trouble instead of throwing; a path the resolver
    // has no file for is false as well.
    return file && std::filesystem::is_regular_file(*file, ec);
}

void CSkinLayout::Fail(std::string text)
{
    m_error = std::move(text);
    DebugTrace(0, "Skin: %s", m_error.c_str());
}

int CSkinLayout::LoadSkin(QWidget* owner, const std::string& skinFile, int channelCount, int sensorLimit,
    int relayLimit, const std::string& ownerDialog)
{
    m_ownerDialog = ownerDialog;
    m_channelCount = channelCount;
    m_sensorLimit = sensorLimit;
    m_relayLimit = relayLimit;
    m_mainScreenRect = {};
    const std::string path = skinFile.empty() ? DefaultSkinFile(m_services.programPath) : skinFile;
    m_loaded = false;
    m_infos.clear();
    std::error_code ec;
    const auto file = m_services.resolve(path);
    if (!file || !std::filesystem::exists(*file, ec)) {
        Fail("XML file not found.");
        return 0;
    }
    m_skinFile = path;
    // Without a backslash, npos + 1 wraps to 0 and the folder is empty.
    m_skinFolder = path.substr(0, path.rfind('\\') + 1);
    m_menuCommands = 0;
    m_mainWidth = m_mainHeight = 0;
    if (!ParseSkin())
        return 0;
    m_loaded = BuildDialog(ownerDialog, owner);
    if (!m_loaded)
        return 0;
    HideSurplusButtons();
    return DialogCount();
}

int CSkinLayout::ParseSkin()
{
    std::string error;
    const auto file = m_services.resolve(m_skinFile);
    if (!file || !m_manager.Load(error, *file, "", m_channelCount, m_sensorLimit, m_relayLimit)) {
        Fail("Error on Parsing XML File (" + m_skinFile + ")\n<<" + error + ">>");
        return 0;
    }
    if (m_manager.GetElements("Dialog")) {
        for (const SkinDialogRecord& record : m_manager.Records().dialogs) {
            // The first dialog is shown and a popup whatever its record says; later ones need a 1
            // in the record.
            const bool first = m_infos.empty();
            m_infos.push_back({ record.name, record.rect, first || record.initShow == 1,
                first || record.popupStyle == 1, record.showNames, record.hideNames });
        }
    }
    m_manager.FreeElements();
    if (m_infos.empty()) {
        Fail("XML File has no \"MainView\" Dialog.");
        return 0;
    }
    if (m_manager.ReadInitialize() == 0) {
        Fail("XML File has Invalid Initial data.");
        return 0;
    }
    if (!m_sources.Load(m_skinFolder, m_manager.GetSourceImageFiles(), m_services.resolve)) {
        Fail("XML File has Invalid Init Bitmap(s) file.");
        return 0;
    }
    m_dialogs.clear();
    // One entry per info, in the same order: BuildDialog uses a single index for both vectors.
    for (const SkinDialogInfo& info : m_infos) {
        SkinDialog& dialog = m_dialogs.emplace_back();
        dialog.name = info.name;
        dialog.width = info.rect.Width();
        dialog.height = info.rect.Height();
    }
    m_error.clear();
    return 1;
}

bool CSkinLayout::BuildDialog(const std::string& name, QWidget* window)
{
    size_t index = 0;
    while (index < m_infos.size() && m_infos[index].name != name)
        ++index;
    if (index == m_infos.size())
        return false;
    const SkinDialogInfo& info = m_infos[index];
    SkinDialog& dialog = m_dialogs[index];
    dialog.window = window;
    dialog.built = true;
    window->setWindowTitle(QString::fromStdString(name));
    dialog.nextToolId = 1;
    dialog.tips = std::make_unique<SkinToolTips>(window);
    MakeIndicatorTimers(dialog);
    if (!BuildDialogContents(dialog)) {
        dialog.indicatorTimers.reset();
        Fail(name + " Dialog를 찾을 수 없읍니다.");
        return false;
    }
    for (const SkinIndicator& indicator : dialog.indicators) {
        if (indicator.initiallyRunning)
            ShowIndicator(window, indicator.Name(), 1);
    }
    window->setGeometry(info.rect.left, info.rect.top, dialog.width, dialog.height);
    window->setVisible(info.initiallyShown);
    dialog.showNames = info.showNames;
    dialog.hideNames = info.hideNames;
    return true;
}

// The window and the name stay, so DialogOf still finds the dialog, but a button or text looked up
// in its emptied lists is not there.
void CSkinLayout::UndressDialog(const QWidget* window)
{
    SkinDialog* dialog = DialogAt(window);
    if (!dialog)
        return;
    // The timers first: none may step an indicator that is going.
    dialog->indicatorTimers.reset();
    dialog->buttons.clear();
    dialog->sliders.clear();
    dialog->indicators.clear();
    dialog->rects.clear();
    dialog->texts.clear();
    dialog->images.clear();
    dialog->menuGroups.clear();
    dialog->menuItems.clear();
    dialog->menuCount = 0;
    dialog->mainTitles.clear();
    dialog->title = {};
    dialog->channelLogoFile.clear();
    dialog->background = QImage();
    dialog->tips.reset();
}

// Works on the first dialog only, once its buttons are made. A count or limit below 1 takes
// nothing away.
void CSkinLayout::HideSurplusButtons()
{
    if (m_dialogs.empty())
        return;
    const auto takeAway = [this](const std::string& name) {
        for (const auto& button : m_dialogs.front().buttons) {
            if (button->Name() == name) {
                // ShowDialogButtons may later call setVisible(true) on this button, which would
                // undo a hide() but leaves a zero size as it is.
                button->setGeometry(button->x(), button->y(), 0, 0);
                return;
            }
        }
    };
    if (m_channelCount >= 1) {
        // Half the channel count is the index of the first mode to go: 8 channels give 4, so modes
        // 10, 13 and 16 go while 1, 4, 6 and 9 stay. From 14 channels up the index is past 6 and
        // no mode goes.
        for (int index = m_channelCount / 2; index <= 6; ++index)
            takeAway(Format("Mode%02d", kSplitModes[index]));
        // The name holds the count, then the channel: with 4 channels "Channel0405" to
        // "Channel0432" go.
        for (int n = m_channelCount + 1; n <= 32; ++n)
            takeAway(Format("Channel%02d", m_channelCount) + Format("%02d", n));
    }
    for (int n = m_sensorLimit + 1; m_sensorLimit >= 1 && n <= 32; ++n)
        takeAway(Format("Sensor%02d", n));
    for (int n = m_relayLimit + 1; m_relayLimit >= 1 && n <= 32; ++n)
        takeAway(Format("Relay%02d", n));
}

void CSkinLayout::DestroyAll()
{
    m_loaded = false;
    m_timeLine.reset();
    m_timeLineRect = {};
    m_mainScreenRect = {};
    for (SkinDialog& dialog : m_dialogs) {
        // The children of a window that is already gone went with it.
        if (dialog.built && !dialog.window) {
            // release() gives up the pointer without deleting, because the widget was already
            // deleted with its window.
            for (auto& button : dialog.buttons)
                (void)button.release();
            for (SkinSlider& slider : dialog.sliders)
                (void)slider.control.release();
            (void)dialog.tips.release();
        }
    }
    m_dialogs.clear();
    m_infos.clear();
}

SkinDialog* CSkinLayout::DialogAt(const QWidget* window)
{
    return const_cast<SkinDialog*>(DialogOf(window));
}

const SkinDialog* CSkinLayout::DialogOf(const QWidget* window) const
{
    // A dialog not yet built, or whose window is gone, holds a null window, so a null argument
    // would match it.
    if (!window)
        return nullptr;
    for (const SkinDialog& dialog : m_dialogs) {
        if (dialog.window.data() == window)
            return &dialog;
    }
    return nullptr;
}

// An unknown window gives null even for "Mode16": the switch to the first dialog comes after that
// test, which also shows that m_dialogs is not empty.
CxSkinButton2* CSkinLayout::FindButton(const QWidget* window, const std::string& name) const
{
    const SkinDialog* dialog = DialogOf(window);
    if (!dialog)
        return nullptr;
    // "Mode16" is always the first dialog's.
    if (name == "Mode16")
        dialog = &m_dialogs.front();
    for (const auto& button : dialog->buttons) {
        if (EqualsNoCase(button->Name(), name))
            return button.get();
    }
    return nullptr;
}

CBitmapSliderCtrl* CSkinLayout::FindControl(const QWidget* window, const std::string& name) const
{
    const SkinDialog* dialog = DialogOf(window);
    if (!dialog)
        return nullptr;
    for (const SkinSlider& slider : dialog->sliders) {
        if (EqualsNoCase(slider.Name(), name))
            return slider.control.get();
    }
    return nullptr;
}

SkinRect CSkinLayout::GetRect(const QWidget* window, const std::string& name) const
{
    if (const SkinDialog* dialog = DialogOf(window)) {
        for (const CRegion& rect : dialog->rects) {
            if (EqualsNoCase(rect.Name(), name))
                return rect.Rect();
        }
    }
    return {};
}

bool CSkinLayout::SetText(const QWidget* window, const std::string& name, const std::string& text)
{
    SkinDialog* dialog = DialogAt(window);
    if (!dialog)
        return false;
    for (SkinTextOut& out : dialog->texts) {
        if (EqualsNoCase(out.Name(), name)) {
            out.text = text;
            const SkinRect& r = out.Rect();
            // update() only queues a paint of this element's rectangle, so the new text shows when
            // the event loop gets to it.
            dialog->window->update(r.left, r.top, r.Width(), r.Height());
            return true;
        }
    }
    return false;
}

std::string CSkinLayout::Text(const QWidget* window, const std::string& name) const
{
    const SkinDialog* dialog = DialogOf(window);
    if (!dialog)
        return {};
    for (const SkinTextOut& out : dialog->texts)
        if (EqualsNoCase(out.Name(), name))
            return out.text;
    return {};
}

std::string CSkinLayout::GetSkinString(const std::string& key, const std::string& fallback) const
{
    std::string value = fallback;
    m_manager.FindString(key, value);
    return value;
}

// Goes by the dialog's exact name, not its window. A dialog not built yet has no buttons in its
// list, so the call does nothing to it.
void CSkinLayout::ShowDialogButtons(const std::string& name, bool hide)
{
    for (SkinDialog& dialog : m_dialogs) {
        if (dialog.name != name)
            continue;
        for (const auto& button : dialog.buttons)
            button->setVisible(!hide);
    }
}

void CSkinLayout::ShowDialogControls(const std::string& name, bool hide)
{
    for (SkinDialog& dialog : m_dialogs) {
        if (dialog.name != name)
            continue;
        for (const SkinSlider& slider : dialog.sliders)
            slider.control->setVisible(!hide);
    }
}
