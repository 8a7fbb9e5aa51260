/*
 * Runs the main window: it turns menu, toolbar, button, scroll and wheel input into calls on the
 * PostProcessor and shows the pictures that come back. Commands meet in RunCommand, which calls a
 * handler or hands the id to the recording. Opening and closing end in ShowRecording, which sets
 * the seek bar, the enabled controls and the pictures from the recording's state. The recording
 * asks and reports through two adapters that lead back to this dialog, so they are made before it
 * and it is destroyed first.
 */
#include "Clarifex/ui/MainDialog.h"

#include "Clarifex/ui/AboutDialog.h"
#include "Clarifex/ui/ClarifexPrompter.h"
#include "Clarifex/ui/FilePasswordDialog.h"
#include "Clarifex/ui/PictureWidget.h"
#include "Clarifex/ui/ProgramParts.h"
#include "Clarifex/ui/ProgressWindow.h"
#include "Clarifex/ui/SkinDresser.h"
#include "Clarifex/ui/ToolbarIcons.h"
#include "Platform/Folders.h"
#include "Platform/Volumes.h"
#include "Viewer/skin/buttons/UIBnTrackLookTXT.h"
#include "Viewer/skin/qt/BitmapResources.h"

#include <QAction>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QThread>
#include <QToolBar>

namespace qarn::clarifex {

// The pipeline's questions: message boxes through the program's prompter,
// the recording password through the file password dialog.
class MainDialog::DialogPrompter : public platform::Prompter {
public:
    explicit DialogPrompter(MainDialog& dialog) : m_dialog(dialog) {}
    int MessageBox(const std::string& text, const std::string& caption, unsigned style) override
    {
        return m_dialog.m_prompter.MessageBox(text, caption, style);
    }
    void PostMessageBox(std::string text, std::string caption, unsigned style) override
    {
        m_dialog.m_prompter.PostMessageBox(std::move(text), std::move(caption), style);
    }
    // Cancel gives an empty entry. On OK the password is read while the dialog on the stack still
    // lives, and goes on as code page bytes, not as the UTF-8 that was typed.
    platform::PasswordEntry AskPassword(int) override
    {
        FilePasswordDialog dialog(&m_dialog, m_dialog.m_skin);
        if (m_dialog.m_prompter.RunDialog(dialog) != QDialog::Accepted)
            return {};
        return {true, PasswordBytes(dialog.Password()), {}};
    }

private:
    MainDialog& m_dialog;
};

// The core's messages: skin texts are looked up on the user-interface
// thread, then posted as message boxes.
class MainDialog::SkinMessages : public Messages {
public:
    explicit SkinMessages(MainDialog& dialog) : m_dialog(dialog) {}
    // May be called from a worker thread. The key is then copied into a queued call, so the text
    // look-up runs on the dialog's thread. With the dialog as the call's context, Qt drops the
    // call if the dialog is gone by then.
    void PostSkinMessage(const std::string& key) override
    {
        // The queued call captures this pointer and not the adapter, so it does not depend on the
        // adapter still being there.
        MainDialog* dialog = &m_dialog;
        if (QThread::currentThread() == dialog->thread()) {
            dialog->ShowMessage(key);
            return;
        }
        QMetaObject::invokeMethod(dialog, [dialog, key] { dialog->ShowMessage(key); }, Qt::QueuedConnection);
    }
    // The text is ready and needs no skin look-up, so there is no change of thread here: the
    // prompter is called on the caller's thread.
    void PostFixedMessage(const std::string& text) override
    {
        m_dialog.m_prompter.PostMessageBox(text, "Clarifex", platform::MB_OK | platform::MB_ICONERROR);
    }

private:
    MainDialog& m_dialog;
};

namespace {

// The id is the command number, the button's object name and its key in m_buttons. The key string
// is the first caption and later the name of the skin text.
struct ButtonRow {
    int id;
    const char* key;
};

// The order here is the order on screen, five to a row: kSharpen, at index 5, begins the second
// row.
constexpr ButtonRow kProcessButtons[] = {
    {kMedian, "Median"},         {kSmoothConvolution, "SmoothConvolution"}, {kSharpenConvolution, "Sharpenconv"},
    {kGaussian, "Gaussian"},     {kGray, "Gray"},                           {kSharpen, "Sharpen"},
    {kAutoContrast, "AutoContrastEnhance"}, {kAdaptiveDenoise, "STAdaptiveDenoise"}, {kReset, "Reset"},
    {kDeinterlace, "Edgesensitivedeinterlace"},
};

// The index is shared with m_groups, so BuildControls and ApplySkinTexts depend on this order.
constexpr const char* kGroupKeys[] = {"Preview", "ChannelInput", "PostProcessed", "Processingmodules"};

// The two text buttons' colours, in the order normal, pressed, hover, disabled.
QAbstractButton* MakeTextButton(QWidget* parent)
{
    auto* button = new CwUIBnTrackLookTXT(parent);
    const CwUIBnTrackLookTXT::Colours normal{QColor(170, 208, 239), QColor(22, 74, 115), QColor(6, 28, 45)};
    const CwUIBnTrackLookTXT::Colours lit{QColor(170, 208, 239), QColor(202, 225, 244), QColor(6, 28, 45)};
    button->SetColours(CwUIBnTrackLookTXT::Normal, normal);
    button->SetColours(CwUIBnTrackLookTXT::Pressed, lit);
    button->SetColours(CwUIBnTrackLookTXT::Hover, lit);
    button->SetColours(CwUIBnTrackLookTXT::Disabled,
                       {QColor(180, 180, 180), QColor(115, 115, 115), QColor(115, 115, 115)});
    return button;
}

} // namespace

MainDialog::MainDialog(ProgramParts& parts, ClarifexPrompter& prompter, SkinDresser& skin, StartRequest start,
                       int languageIndex)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_parts(parts), m_prompter(prompter), m_skin(skin), m_start(std::move(start)), m_languageIndex(languageIndex)
{
    setObjectName(QStringLiteral("Clarifex"));
    setWindowTitle(QStringLiteral("Clarifex"));
    setFixedSize(800, 600);
    // Centred on the whole screen: 1920 x 1080 gives 560,240.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move((screen->geometry().width() - 800) / 2, (screen->geometry().height() - 600) / 2);
    // Both adapters must exist before the PostProcessor below, which is handed them in its
    // services.
    m_dialogPrompter = std::make_unique<DialogPrompter>(*this);
    m_messages = std::make_unique<SkinMessages>(*this);
    // A child widget of this dialog, which deletes it; the recording only borrows the pointer.
    m_progress = new CPostProcessProgress(this, m_skin);
    m_recording = std::make_unique<PostProcessor>(
        PipelineServices{m_parts.activator, *m_messages, *m_dialogPrompter, m_parts.trace, m_parts.clock,
                         m_parts.fixedKey, m_progress},
        m_parts.library, m_progress);
    // The order counts. The toolbar is placed under the menu and the controls under the toolbar,
    // and the calls after them use the group, button and action tables filled here.
    BuildMenu();
    BuildToolBar();
    BuildControls();
    ApplySkinTexts();
    EnableProcessing(false);
    UpdateCommands();
    ShowPictures();
}

MainDialog::~MainDialog()
{
    // Ends the recording while the adapters and the progress window it was given still exist. The
    // progress window goes later, with the dialog's other children.
    m_recording.reset();
}

std::string MainDialog::Text(const std::string& key)
{
    return SkinText(m_skin, this, key);
}

void MainDialog::ShowMessage(const std::string& key)
{
    m_prompter.PostMessageBox(Text(key), "Clarifex", platform::MB_OK);
}

void MainDialog::BuildMenu()
{
    m_menu = new QMenuBar(this);
    m_menu->setObjectName(QStringLiteral("136"));
    // Registers each action under its id, which is how UpdateCommands and CommandEnabled find it,
    // and sends its trigger to RunCommand.
    auto add = [this](QMenu* menu, const QString& text, int id) {
        QAction* action = menu->addAction(text);
        action->setData(id);
        m_actions[id] = action;
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    };
    QMenu* file = m_menu->addMenu(QStringLiteral("&File"));
    add(file, QStringLiteral("&Open"), kFileOpen);
    add(file, QStringLiteral("&Close"), kFileClose);
    add(file, QStringLiteral("&Save Bitmap"), kSaveBitmap);
    add(file, QStringLiteral("&Print"), kPrint);
    file->addSeparator();
    add(file, QStringLiteral("E&xit"), kExit);
    QMenu* edit = m_menu->addMenu(QStringLiteral("&Edit"));
    add(edit, QStringLiteral("&Copy to Clipboard"), kCopyToClipboard);
    add(edit, QStringLiteral("&Filter Option"), kFilterOption);
    QMenu* about = m_menu->addMenu(QStringLiteral("&About"));
    add(about, QStringLiteral("&About Clarifex"), kAbout);
    // No layout manages the window, so the height comes from the size hint; BuildToolBar starts
    // where this rectangle ends.
    m_menu->setGeometry(0, 0, 800, m_menu->sizeHint().height());
}

void MainDialog::BuildToolBar()
{
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("1064"));
    m_toolbar->setIconSize(QSize(18, 17));
    struct Tool {
        int id;
        const char* tip;
    };
    const Tool tools[] = {{kToolOpen, "Open"},   {kToolClose, "Close"}, {0, nullptr}, {kToolSave, "Save"},
                          {kToolPrint, "Print"}, {0, nullptr},          {kToolCopy, "Copy"}, {kToolOption, "Option"}};
    for (const Tool& tool : tools) {
        // An entry without a tip is a separator and gets no action.
        if (!tool.tip) {
            m_toolbar->addSeparator();
            continue;
        }
        QAction* action = m_toolbar->addAction(ToolbarIcon(tool.id), QString::fromLatin1(tool.tip));
        action->setToolTip(QString::fromLatin1(tool.tip));
        action->setData(tool.id);
        m_actions[tool.id] = action;
        // Copied because the tools array is gone when the action is triggered.
        const int id = tool.id;
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    }
    m_toolbar->setGeometry(0, m_menu->geometry().bottom() + 1, 800, 28);
}

void MainDialog::BuildControls()
{
    // The vertical places below all count from here, so a taller menu bar moves the controls down
    // together.
    const int top = m_toolbar->geometry().bottom() + 1;
    auto group = [this](int index, int id, QRect place) {
        m_groups[static_cast<std::size_t>(index)] = new QGroupBox(QString::fromLatin1(kGroupKeys[index]), this);
        m_groups[static_cast<std::size_t>(index)]->setObjectName(QString::number(id));
        m_groups[static_cast<std::size_t>(index)]->setGeometry(place);
    };
    group(0, 1075, {8, top + 2, 784, 102});
    // Seven previews 110 pixels apart: the last starts at 22 + 660 = 682. Each label is 20 pixels
    // wider than its picture and starts 10 further left, which centres it underneath.
    for (int i = 0; i < 7; ++i) {
        auto* preview = new PictureWidget(this, 1000 + i, PictureWidget::Stretch::Nearest);
        preview->setGeometry(22 + i * 110, top + 22, 70, 54);
        preview->onClick = [this, i] { SelectPreview(i); };
        m_previews[static_cast<std::size_t>(i)] = preview;
        auto* label = new QLabel(this);
        label->setObjectName(QString::number(1008 + i));
        label->setAlignment(Qt::AlignCenter);
        label->setGeometry(12 + i * 110, top + 80, 90, 16);
        m_labels[static_cast<std::size_t>(i)] = label;
    }
    m_seek = new QScrollBar(Qt::Horizontal, this);
    m_seek->setObjectName(QStringLiteral("1030"));
    m_seek->setGeometry(88, top + 108, 624, 14);
    // Only single steps and pages seek here. Dragging arrives as a slider move and falls to the
    // default case, so the recording is not asked to seek until sliderReleased reports the final
    // place.
    connect(m_seek, &QScrollBar::actionTriggered, this, [this](int action) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            Scroll(ScrollCode::LineLeft);
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            Scroll(ScrollCode::LineRight);
            break;
        case QAbstractSlider::SliderPageStepSub:
            Scroll(ScrollCode::PageLeft);
            break;
        case QAbstractSlider::SliderPageStepAdd:
            Scroll(ScrollCode::PageRight);
            break;
        default:
            return;
        }
    });
    connect(m_seek, &QScrollBar::sliderReleased, this,
            [this] { Scroll(ScrollCode::ThumbPosition, m_seek->sliderPosition()); });
    m_info = new QLabel(QStringLiteral("Info : "), this);
    m_info->setObjectName(QStringLiteral("1015"));
    m_info->setGeometry(14, top + 126, 772, 18);
    group(1, 1076, {8, top + 146, 388, 268});
    group(2, 1077, {404, top + 146, 388, 268});
    m_unprocessed = new PictureWidget(this, 1017, PictureWidget::Stretch::Smooth);
    m_unprocessed->setGeometry(42, top + 166, 320, 240);
    m_processed = new PictureWidget(this, 1007, PictureWidget::Stretch::Smooth);
    m_processed->setGeometry(438, top + 166, 320, 240);
    m_processed->onWheel = [this](bool in, int x, int y) { WheelOverProcessed(in, x, y); };
    // Loaded once and given to both large pictures; ShowPictures decides when it is shown.
    const QImage logo = Logo();
    m_unprocessed->SetLogo(logo);
    m_processed->SetLogo(logo);
    group(3, 1078, {8, top + 418, 784, 94});
    int index = 0;
    for (const ButtonRow& row : kProcessButtons) {
        QAbstractButton* button = nullptr;
        // These two get the coloured text button. The others are push buttons with auto-default
        // off, so none of them becomes the dialog's default button.
        if (row.id == kAutoContrast || row.id == kAdaptiveDenoise) {
            button = MakeTextButton(this);
        } else {
            auto* push = new QPushButton(this);
            push->setAutoDefault(false);
            button = push;
        }
        button->setText(QString::fromLatin1(row.key));
        button->setObjectName(QString::number(row.id));
        // Column and row come from the index: index 7 is column 2, row 1, so x = 18 + 308 = 326
        // and y = top + 472.
        button->setGeometry(18 + (index % 5) * 154, top + 438 + (index / 5) * 34, 148, 28);
        // Without focus the buttons take no keys, so the keyboard cannot press one of them.
        button->setFocusPolicy(Qt::NoFocus);
        QFont font = button->font();
        font.setPointSizeF(font.pointSizeF() * 0.9); // "Edge Sensitive Deinterlace" fits
        button->setFont(font);
        const int id = row.id;
        connect(button, &QAbstractButton::clicked, this, [this, id] { RunCommand(id); });
        m_buttons[row.id] = button;
        ++index;
    }
}

bool MainDialog::LoadSkin(const std::string& file)
{
    if (!m_skin.LoadSkin(this, file)) {
        // The message box is answered before the window is hidden; the false result tells the
        // caller that there is no skin.
        m_prompter.MessageBox("XML Skin File loading failure", "Clarifex", platform::MB_OK | platform::MB_ICONERROR);
        hide();
        return false;
    }
    // The constructor set the captions before this window was dressed, so they are fetched again
    // now that the skin's texts can be found.
    ApplySkinTexts();
    ShowSkinTexts(m_skin, this);
    return true;
}

void MainDialog::ApplySkinTexts()
{
    for (std::size_t i = 0; i < m_groups.size(); ++i)
        m_groups[i]->setTitle(QString::fromStdString(Text(kGroupKeys[i])));
    for (const ButtonRow& row : kProcessButtons)
        m_buttons[row.id]->setText(QString::fromStdString(Text(row.key)));
}

QImage MainDialog::Logo() const
{
    const auto folder = platform::ProgramFolder();
    // The first file that loads as a picture wins; a missing or unreadable one just passes the
    // turn to the next. If none loads, the bitmap resource is used.
    for (const char* name : {"AgentLogo.bmp", "ChLogo.bmp", "Logo/ChLogo.bmp"}) {
        const QImage image = LoadBitmapFile(QString::fromStdString((folder / name).string()));
        if (!image.isNull())
            return image;
    }
    return LoadBitmapResource(165);
}

void MainDialog::UpdateCommands()
{
    // Each state goes to a menu action and its toolbar twin, so the two agree. The ids must have
    // been registered while building, because operator[] would insert a null action for an unknown
    // one.
    const CommandStates states = AvailableCommands(m_start.browse, m_recording->IsOpen());
    const std::pair<bool, std::array<int, 2>> rows[] = {
        {states.open, {kFileOpen, kToolOpen}},        {states.close, {kFileClose, kToolClose}},
        {states.save, {kSaveBitmap, kToolSave}},      {states.print, {kPrint, kToolPrint}},
        {states.copy, {kCopyToClipboard, kToolCopy}}, {states.option, {kFilterOption, kToolOption}},
    };
    for (const auto& [on, ids] : rows)
        for (int id : ids)
            m_actions[id]->setEnabled(on);
}

bool MainDialog::CommandEnabled(int id) const
{
    // Uses find, so an unknown id counts as disabled and adds no entry.
    const auto found = m_actions.find(id);
    return found != m_actions.end() && found->second->isEnabled();
}

void MainDialog::EnableProcessing(bool on)
{
    // Deinterlacing also needs the recording's permission. The seek bar likewise needs a range
    // that the recording reports as enabled.
    for (auto& [id, button] : m_buttons)
        button->setEnabled(on && (id != kDeinterlace || m_recording->DeinterlaceAllowed()));
    m_seek->setEnabled(on && m_recording->Range().enabled);
}

void MainDialog::ShowPictures()
{
    const bool open = m_recording->IsOpen();
    for (int i = 0; i < 7; ++i) {
        m_previews[static_cast<std::size_t>(i)]->SetPicture(m_recording->Preview(i));
        m_labels[static_cast<std::size_t>(i)]->setText(QString::fromStdString(m_recording->PreviewLabel(i)));
    }
    m_unprocessed->ShowLogo(!open);
    m_processed->ShowLogo(!open);
    m_unprocessed->SetPicture(m_recording->Unprocessed());
    m_processed->SetPicture(m_recording->Display());
    // Repaints the dialog itself, since the frame around the selected preview is drawn in
    // paintEvent and not by the preview.
    update();
}

void MainDialog::ShowRecording()
{
    const SeekRange& range = m_recording->Range();
    {
        // Loading a new range and position must not look like scrolling by the user, so the bar's
        // signals stay blocked until the closing brace.
        const QSignalBlocker block(m_seek);
        m_seek->setRange(static_cast<int>(range.minimum), static_cast<int>(range.maximum));
        m_seek->setValue(static_cast<int>(m_recording->Position()));
        m_seek->setSingleStep(1);
        // A twentieth of the range, but at least 1: a range of 1000 gives 50, while a range of 10
        // would give 0 and is raised to 1. Page jumps themselves are worked out by the recording
        // in Seek.
        m_seek->setPageStep(std::max(1, static_cast<int>((range.maximum - range.minimum) / 20)));
    }
    const bool open = m_recording->IsOpen();
    m_info->setText(open ? QString::fromStdString(m_recording->InformationLine()) : QString());
    EnableProcessing(open);
    UpdateCommands();
    ShowPictures();
}

bool MainDialog::OpenRecording(const std::string& windowsPath)
{
    const bool opened = m_recording->Open(windowsPath);
    // Runs after a failure too, so the window shows whatever state the attempt left the recording
    // in.
    ShowRecording();
    return opened;
}

// False means that the program should end. A browse start or an empty path has nothing to open and
// counts as success, and so does giving up on the file.
bool MainDialog::OpenStartRecording()
{
    if (m_start.browse || m_start.path.empty())
        return true;
    for (;;) {
        if (OpenRecording(m_start.path))
            return true;
        switch (AfterFailedStartOpen(m_recording->WrongPasswords(), m_recording->PasswordCancelled())) {
        case StartRetry::Again:
            // Belongs to the for loop, not the switch: the same path is opened again.
            continue;
        case StartRetry::EndProgram:
            return false;
        case StartRetry::GiveUp:
            return true;
        }
    }
}

void MainDialog::RunCommand(int id)
{
    switch (id) {
    case kFileOpen:
    case kToolOpen:
        return FileOpen();
    case kFileClose:
    case kToolClose:
        return FileClose();
    case kSaveBitmap:
    case kToolSave:
        return SaveBitmap();
    case kPrint:
    case kToolPrint:
        return Print();
    case kCopyToClipboard:
    case kToolCopy:
        return CopyToClipboard();
    case kFilterOption:
    case kToolOption:
        return FilterOption();
    case kExit:
        close();
        return;
    case kAbout: {
        CAboutDlg about(this, m_skin);
        m_prompter.RunDialog(about);
        return;
    }
    default:
        break;
    }
    // What is left must be a process button; an unknown or disabled one is ignored. The count
    // comes first because operator[] would insert a null button.
    if (!m_buttons.count(id) || !m_buttons[id]->isEnabled())
        return;
    // Kept off while Process runs, so a click handled in the meantime finds the button disabled.
    // It comes back only if a recording is still open.
    if (id == kDeinterlace)
        m_buttons[id]->setEnabled(false);
    m_recording->Process(id);
    if (id == kDeinterlace)
        m_buttons[id]->setEnabled(m_recording->IsOpen());
    ShowPictures();
}

void MainDialog::SelectPreview(int index)
{
    if (m_recording->Select(index))
        ShowPictures();
}

void MainDialog::Scroll(ScrollCode code, int thumb)
{
    // A negative thumb is raised to 0 before the conversion, where -1 would turn into 4294967295.
    if (m_recording->Seek(code, static_cast<std::uint32_t>(std::max(thumb, 0))))
        ShowPictures();
    // Qt has already moved the slider for a step or page, but not yet taken over the value.
    // Setting the recording's own position replaces Qt's step, and puts the slider back when Seek
    // changed nothing. The slider move this can raise ends in the default case of the action
    // handler, so it does not seek again.
    m_seek->setSliderPosition(static_cast<int>(m_recording->Position()));
}

void MainDialog::WheelOverProcessed(bool zoomIn, int x, int y)
{
    // The picture's current size goes along with the pointer position. Only the processed picture
    // changes, so the previews are left alone.
    if (m_recording->Zoom(zoomIn, x, y, m_processed->width(), m_processed->height()))
        m_processed->SetPicture(m_recording->Display());
}

void MainDialog::FileOpen()
{
    if (!CommandEnabled(kFileOpen))
        return;
    const auto chosen = m_prompter.AskOpenFile(this, "QSF Files (*.qsf)");
    if (!chosen)
        return;
    // The dialog returns a host path, but recordings are opened by Windows path. A file with no
    // such path ends in a message, and the current recording stays open.
    const auto windowsPath = platform::Volumes::Instance().ToWindowsPath(*chosen);
    if (!windowsPath) {
        ShowMessage("CannotfindString");
        return;
    }
    OpenRecording(*windowsPath);
}

void MainDialog::FileClose()
{
    if (!CommandEnabled(kFileClose))
        return;
    m_recording->Close();
    // With nothing open this clears the information line, disables processing and brings the logos
    // back.
    ShowRecording();
}

void MainDialog::keyPressEvent(QKeyEvent* event)
{
    // Neither presses a button nor ends the dialog.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    // Other keys keep their usual effect in a dialog; Escape, for one, still closes it.
    QDialog::keyPressEvent(event);
}

void MainDialog::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    // The skin goes on first, as it holds the background; the selection frame is drawn over it.
    m_skin.Paint(this, painter);
    if (!m_recording->IsOpen())
        return;
    painter.setPen(QPen(QColor(64, 64, 64), 2));
    const QRect around = m_previews[static_cast<std::size_t>(m_recording->Selected())]->geometry();
    // The right and bottom grow by 3, not 4, because drawRect adds a pixel there. For the first
    // preview, columns 22 to 91, the lines are centred on 18 and 95, 4 pixels away on both sides.
    painter.drawRect(around.adjusted(-4, -4, 3, 3));
}

void MainDialog::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    const QScreen* screen = this->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = frameGeometry();
    // QRect's right and bottom name the last pixel inside, so 1 is added to get the edge just past
    // it: left 0 and width 800 give right() 799 and an edge of 800.
    const WindowRect kept = KeepOnWorkArea({frame.left(), frame.top(), frame.right() + 1, frame.bottom() + 1},
                                           {area.left(), area.top(), area.right() + 1, area.bottom() + 1});
    // A move brings another moveEvent, so the window is moved only when its corner has to change.
    // Both sides use the frame's corner, which is also what move() expects.
    if (kept.left != frame.left() || kept.top != frame.top())
        move(kept.left, kept.top);
}

} // namespace qarn::clarifex
