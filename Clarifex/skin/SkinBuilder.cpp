/*
 * Dresses dialogs from a skin file through the layout object and adds the parts the layout leaves
 * over. LoadSkin comes first, for the main dialog; AttachDialog then dresses further windows, and
 * both pass through TakeDressing. The lookups find a window's dialog in the layout and search its
 * elements by name. Title, channel logo, selected-mode image and calendar are held once for the
 * whole builder, not per dialog.
 */
#include "Clarifex/skin/SkinBuilder.h"

#include "Platform/Text.h"

#include <QDate>
#include <QThread>
#include <QWidget>

using qarn::platform::text::EqualsNoCase;

namespace {

// Works on its own copy, so the caller's services keep their setting for drawing texts.
SkinLayoutServices WordsOnly(SkinLayoutServices services)
{
    services.drawTexts = false;
    return services;
}

// The calendar's font and frame as the program's dialogs show them.
constexpr const char* kCalendarFont = "MS Sans Serif";

} // namespace

// The constructing thread is remembered as the user-interface thread, and GetText answers on that
// thread only, so the builder has to be created there.
CSkinBuilder::CSkinBuilder(SkinLayoutServices services)
    : m_services(WordsOnly(std::move(services)))
    , m_layout(m_services)
    , m_guiThread(QThread::currentThread())
{
}

CSkinBuilder::~CSkinBuilder()
{
    // Deleting a null pointer does nothing, so this also holds when no skin had a calendar.
    delete m_calendar.data();
    if (m_mainDialog)
        DetachDialog(m_mainDialog);
}

int CSkinBuilder::LoadSkin(QWidget* mainDialog, const std::string& skinFile, int channelLimit, int sensorLimit,
    int relayLimit)
{
    m_mainDialog = mainDialog;
    // Dialog and flag are set before loading, so after a failed load the dialog is still
    // remembered, and the destructor detaches it, while the flag stays false.
    m_mainCreated = false;
    const int count = m_layout.LoadSkin(mainDialog, skinFile, channelLimit, sensorLimit, relayLimit, kMainDialog);
    if (count == 0)
        return 0;
    m_mainCreated = true;
    TakeDressing(kMainDialog, mainDialog);
    return count;
}

bool CSkinBuilder::AttachDialog(const std::string& name, QWidget* window)
{
    // Needs a loaded skin, so it fails before a successful LoadSkin.
    if (!window || !m_layout.IsLoaded())
        return false;
    if (!m_layout.BuildDialog(name, window))
        return false;
    TakeDressing(name, window);
    return true;
}

// What the layout leaves to its owner: the frameless shape, the channel
// logo, the selected-mode cell, the product title and the calendar.
void CSkinBuilder::TakeDressing(const std::string& name, QWidget* window)
{
    (void)name;
    const SkinDialog* dialog = m_layout.DialogOf(window);
    if (!dialog)
        return;
    // Only a top-level window that has a mask and still has its frame is changed. Changing window
    // flags in Qt hides the window, so its visibility is noted first and restored afterwards.
    if (window->isWindow() && !window->mask().isEmpty() && !(window->windowFlags() & Qt::FramelessWindowHint)) {
        const bool shown = window->isVisible();
        window->setWindowFlag(Qt::FramelessWindowHint, true);
        window->setVisible(shown);
    }
    // Replaced by each dialog dressed, whereas the logo below keeps its earlier picture when a
    // dialog names none.
    m_title = dialog->title;
    if (!dialog->channelLogoFile.empty()) {
        if (const auto file = m_services.resolve(dialog->channelLogoFile))
            m_channelLogo.LoadFile(QString::fromStdString(file->string()));
    }
    // Keeps a pointer to the layout's own image, which DetachDialog has to clear before the dialog
    // is undressed. If several images carry the name, the last one stays.
    for (const SkinImage& image : dialog->images) {
        if (image.Name() == "SelectedMode")
            m_selectedMode = &image;
    }
    for (const CRegion& rect : dialog->rects) {
        if (rect.Name() == "Calendar")
            MakeCalendar(window, rect.Rect());
    }
}

void CSkinBuilder::MakeCalendar(QWidget* window, const SkinRect& rect)
{
    // One calendar exists at a time: a second dialog with a "Calendar" rectangle takes it over
    // from the first. The new one is a child of the window, placed in the window's coordinates.
    delete m_calendar.data();
    auto* calendar = new CMonthCalCtrlX(QString::fromLatin1(kCalendarFont), false, window);
    calendar->setObjectName(QStringLiteral("MonthCalCtrlX"));
    calendar->SetPassMovesToParent(true);
    calendar->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    calendar->SetCurrentDate(QDate::currentDate());
    calendar->show();
    m_calendar = calendar;
}

void CSkinBuilder::DetachDialog(const QWidget* window)
{
    const SkinDialog* dialog = m_layout.DialogOf(window);
    if (!dialog)
        return;
    // Compares addresses rather than names, so undressing one dialog leaves a selected-mode image
    // of another dialog alone. This has to come before UndressDialog, while the images are still
    // there to compare.
    for (const SkinImage& image : dialog->images) {
        if (&image == m_selectedMode)
            m_selectedMode = nullptr;
    }
    m_layout.UndressDialog(window);
}

bool CSkinBuilder::GetText(const QWidget* window, std::string_view key, std::string& text) const
{
    // A call from another thread gets false with the text untouched, before the layout is looked
    // at.
    if (QThread::currentThread() != m_guiThread)
        return false;
    const SkinDialog* dialog = m_layout.DialogOf(window);
    if (!dialog)
        return false;
    // The first element whose name matches, ignoring case, supplies the text. Without a match the
    // caller's string keeps its content.
    for (const SkinTextOut& element : dialog->texts) {
        if (EqualsNoCase(element.Name(), key)) {
            text = element.text;
            return true;
        }
    }
    return false;
}

std::string CSkinBuilder::GetDialogName(int index) const
{
    if (index < 0 || index >= m_layout.DialogCount())
        return {};
    return m_layout.Info(index).name;
}

bool CSkinBuilder::SetIndicator(const QWidget* window, const std::string& name, int state)
{
    return m_layout.ShowIndicator(window, name, state);
}

bool CSkinBuilder::Paint(const QWidget* window, QPainter& painter) const
{
    // A window without a dialog in the layout gives false and nothing is drawn.
    return m_layout.DialogOf(window) && m_layout.DrawDialogImages(window, painter);
}

CxSkinButton2* CSkinBuilder::FindButton(const QWidget* window, const std::string& name) const
{
    return m_layout.FindButton(window, name);
}

CBitmapSliderCtrl* CSkinBuilder::FindSlider(const QWidget* window, const std::string& name) const
{
    return m_layout.FindControl(window, name);
}

SkinRect CSkinBuilder::GetRect(const QWidget* window, const std::string& name) const
{
    const SkinDialog* dialog = m_layout.DialogOf(window);
    if (!dialog)
        return {};
    // One case-blind comparison serves the four lists, which are searched in a fixed order:
    // rectangles, images, indicators, texts. A name used for both a rectangle and an image
    // therefore gives the rectangle's area. When nothing matches, the result is a default
    // SkinRect, the same as for an unknown window.
    const auto named = [&](const CRegion& region) { return EqualsNoCase(region.Name(), name); };
    for (const CRegion& r : dialog->rects) {
        if (named(r))
            return r.Rect();
    }
    for (const SkinImage& r : dialog->images) {
        if (named(r))
            return r.Rect();
    }
    for (const SkinIndicator& r : dialog->indicators) {
        if (named(r))
            return r.Rect();
    }
    for (const SkinTextOut& r : dialog->texts) {
        if (named(r))
            return r.Rect();
    }
    return {};
}
