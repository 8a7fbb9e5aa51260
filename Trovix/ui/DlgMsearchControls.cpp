// The dialog's controls, placed on the 800 x 600 face, and their commands.

#include "Trovix/ui/DlgMsearch.h"

#include "Trovix/skin/TrovixBitmaps.h"
#include "Trovix/ui/FindList.h"
#include "Trovix/ui/TrovixTexts.h"
#include "Trovix/ui/VideoWnd.h"
#include "Viewer/skin/buttons/UIBnTrackLookImgAutoRGN.h"
#include "Viewer/skin/buttons/UIBnTrackLookTXT.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTimeEdit>
#include <QTreeWidget>

#include <utility>

namespace qarn::trovix {

namespace {

// Builds the dialog's widgets at fixed pixel positions and ties their signals to the command
// methods. BuildControls files nearly every widget in m_controls under a numeric id, and that id
// is how the rest of the dialog reaches it through Control. Captions start out as the built-in
// texts returned here; ApplySkinTexts later replaces them, by the same ids, with those of the
// loaded skin, so it needs BuildControls to have run. Several handlers dereference m_engine, which
// must therefore exist before the user can change a control.
QString Skin(const char* key) { return QString::fromStdString(TrovixSkinText(key)); }

// Colours of the face, the default skin's: its background picture under
// light texts, dark fields, the accent on focus.
constexpr const char* kFaceStyle = R"(
QDialog { background: #1b1e23; }
QGroupBox { color: #c9cfd7; border: 1px solid #333840; border-radius: 4px; margin-top: 9px; }
QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; }
QLabel, QCheckBox { color: #c9cfd7; }
QLineEdit, QTimeEdit { background: #14161a; color: #ffffff; border: 1px solid #333840; }
QLineEdit:focus, QTimeEdit:focus { border: 1px solid #2e9bf0; }
)";

// The text buttons in the default skin's button colours: fill, border, text.
const std::pair<CwUIBnTrackLookTXT::ColourGroup, CwUIBnTrackLookTXT::Colours> kTextButtonColours[] = {
    { CwUIBnTrackLookTXT::Normal, { QColor(0x31, 0x36, 0x3E), QColor(0x44, 0x4B, 0x55), QColor(0xC9, 0xCF, 0xD7) } },
    { CwUIBnTrackLookTXT::Pressed, { QColor(0x2E, 0x9B, 0xF0), QColor(0x2E, 0x9B, 0xF0), QColor(0xFF, 0xFF, 0xFF) } },
    { CwUIBnTrackLookTXT::Hover, { QColor(0x3F, 0x46, 0x50), QColor(0x55, 0x5D, 0x69), QColor(0xFF, 0xFF, 0xFF) } },
    { CwUIBnTrackLookTXT::Disabled, { QColor(0x2A, 0x2E, 0x35), QColor(0x33, 0x38, 0x40), QColor(0x5A, 0x61, 0x6B) } },
};

// The controls whose caption the skin gives, by their key.
constexpr std::pair<int, const char*> kCaptionKeys[] = { { 1, "Close" }, { 1040, "ChannelInformation" },
    { 1041, "SearchAreaSection" }, { 1042, "SearchOption" }, { 1043, "Sensitiveness" }, { 1044, "Search" },
    { 1045, "StartTime" }, { 1046, "EndTime" }, { 1047, "SearchResult" }, { 1048, "Speed" }, { 4000, "StopSearch" },
    { 4001, "SearchAll" }, { 4005, "SearchNextMovement" }, { 4010, "Square" }, { 4011, "Block" },
    { 4017, "EraseList" }, { 4020, "ViewSearchProcess" }, { 4021, "GotoStart" }, { 4022, "Move" },
    { 4023, "Delete" }, { 4026, "FileBegin" }, { 4027, "FileEnd" }, { 4028, "DaylightSaving" }, { 4034, "Zoom" },
    { 4044, "QuickSearch" } };

// One row of the picture button table in BuildControls; tip is the TrovixString id of the tooltip,
// not a skin key.
struct PictureButton {
    int id;
    std::array<unsigned, 4> bitmaps; // normal, hover, down, disabled
    int tip;
    QRect place;
};

} // namespace

// Walks kCaptionKeys and gives each control found the skin's caption. The list headers and the
// picture buttons' tooltips come from TrovixString instead and are not touched here, so a new
// control with a skin caption needs a row in that table.
void CDlgMsearch::ApplySkinTexts()
{
    for (const auto& [id, key] : kCaptionKeys) {
        const QString text = QString::fromStdString(SkinText(key));
        QWidget* control = Control(id);
        // The caption setter differs by widget class, so the class is probed in turn. Check boxes
        // and text buttons both end in the QAbstractButton branch. A null control fails all three
        // casts and is skipped.
        if (auto* box = qobject_cast<QGroupBox*>(control))
            box->setTitle(text);
        else if (auto* label = qobject_cast<QLabel*>(control))
            label->setText(text);
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            button->setText(text);
    }
}

void CDlgMsearch::BuildControls()
{
    setStyleSheet(kFaceStyle);
    // Registers a widget: 4006 gets the object name "c4006", its entry in m_controls and this
    // dialog as event filter. The map holds plain pointers, as the widgets belong to the dialog as
    // their Qt parent. Ids must be unique, because a second widget with the same id would take
    // over the entry.
    const auto keep = [this](int id, QWidget* control) {
        control->setObjectName(QString("c%1").arg(id));
        m_controls[id] = control;
        control->installEventFilter(this);
        return control;
    };
    // A group box is only a frame here: the controls inside it are its siblings, not its children,
    // and use dialog coordinates. Later siblings stack on top, so each group must be created
    // before the controls it surrounds, or it would cover them and take their clicks.
    const auto group = [this, &keep](int id, const char* key, QRect place) {
        auto* box = new QGroupBox(Skin(key), this);
        box->setGeometry(place);
        keep(id, box);
    };
    const auto label = [this, &keep](int id, const QString& text, QRect place) {
        auto* shown = new QLabel(text, this);
        shown->setGeometry(place);
        keep(id, shown);
        return shown;
    };
    // Creates a text button with the colours of its four states and runs command on each click.
    // The dialog is the connection's context, so the command is dropped along with the dialog.
    const auto textButton = [this, &keep](int id, const char* key, QRect place, uint32_t style,
                                std::function<void()> command) {
        auto* button = new CwUIBnTrackLookTXT(this);
        for (const auto& [colourGroup, colours] : kTextButtonColours)
            button->SetColours(colourGroup, colours);
        button->setText(Skin(key));
        button->Subclass(style);
        button->setGeometry(place);
        keep(id, button);
        connect(button, &QAbstractButton::clicked, this, std::move(command));
        return button;
    };
    // NoFocus keeps a click or the Tab key from moving the keyboard focus to the box. The box is
    // returned so that the caller can connect it or set its first state.
    const auto check = [this, &keep](int id, const char* key, QRect place) {
        auto* box = new QCheckBox(Skin(key), this);
        box->setGeometry(place);
        box->setFocusPolicy(Qt::NoFocus);
        keep(id, box);
        return box;
    };

    // Left: the picture, its date, camera and time.
    m_video = new CVideoWnd(this);
    // The video window is reached through m_video and not through an id: it does not go through
    // keep, so it has no entry in m_controls and gets no event filter here.
    m_video->move(19, 15);
    label(4030, {}, QRect(19, 262, 120, 20));
    auto* camera = new QLineEdit(this);
    camera->setReadOnly(true);
    camera->setGeometry(140, 260, 90, 22);
    keep(4031, camera);
    auto* now = new QLineEdit(this);
    now->setReadOnly(true);
    now->setAlignment(Qt::AlignCenter);
    now->setGeometry(236, 260, 103, 22);
    // SetTimeText writes the time here and casts Control(4002) to QLineEdit without a check, so id
    // and widget class must change together.
    keep(4002, now);

    // The drawing tools: one radio group of text buttons.
    group(1041, "SearchAreaSection", QRect(12, 290, 334, 52));
    // The two arrays run in parallel: tools[i] takes the caption toolKeys[i]. The buttons are 74
    // wide at a step of 80, so they start at x = 22, 102, 182 and 262, and the last ends at 336,
    // inside the group's right edge at 346.
    const int tools[] = { 4010, 4011, 4022, 4023 };
    const char* toolKeys[] = { "Square", "Block", "Move", "Delete" };
    for (int i = 0; i < 4; ++i) {
        // Only the first button, 4010, carries kGroupStyle on top of the 9 that all four share, so
        // the flag has to stay with whichever tool comes first.
        const uint32_t style = 9 | (i == 0 ? skin::TrackLookCheckButton::kGroupStyle : 0u);
        const int id = tools[i];
        // The id is captured by value because the loop variable is gone by the time the button is
        // clicked.
        textButton(id, toolKeys[i], QRect(22 + i * 80, 312, 74, 22), style, [this, id] { OnTool(id); });
    }

    // Search options.
    group(1042, "SearchOption", QRect(12, 348, 334, 96));
    // Ticked before toggled is connected, so this first state is not passed to m_engine; only
    // later changes are.
    check(4020, "ViewSearchProcess", QRect(22, 366, 170, 20))->setChecked(true);
    connect(static_cast<QCheckBox*>(Control(4020)), &QCheckBox::toggled, this,
        [this](bool on) { m_engine->SetShowSearchFrames(on); });
    connect(check(4044, "QuickSearch", QRect(196, 366, 140, 20)), &QCheckBox::toggled, this,
        [this](bool on) { m_engine->SetQuickSearch(on); });
    label(1043, Skin("Sensitiveness"), QRect(22, 392, 90, 20));
    auto* sensitivity = new QSlider(Qt::Horizontal, this);
    sensitivity->setRange(0, 100);
    // Set before valueChanged is connected, so OnSensitivityMoved does not run during building.
    // The text field below therefore gets its matching "100" separately; change both together.
    sensitivity->setValue(100);
    sensitivity->setGeometry(112, 392, 150, 20);
    keep(4025, sensitivity);
    connect(sensitivity, &QSlider::valueChanged, this, &CDlgMsearch::OnSensitivityMoved);
    auto* sensitivityText = new QLineEdit("100", this);
    sensitivityText->setGeometry(268, 390, 40, 22);
    keep(4024, sensitivityText);
    textButton(4034, "Zoom", QRect(22, 416, 74, 22), 0, [this] { OnZoom(); });
    auto* daylight = check(4028, "DaylightSaving", QRect(112, 416, 140, 20));
    // Hidden but still registered, so Control(4028) finds it and ApplySkinTexts keeps its caption
    // up to date.
    daylight->hide();

    // The search range and buttons.
    group(1044, "Search", QRect(12, 450, 334, 138));
    label(1045, Skin("StartTime"), QRect(22, 470, 80, 22));
    label(1046, Skin("EndTime"), QRect(22, 498, 80, 22));
    // 4003 is the start picker and 4004 the end picker, each level with its label. The format has
    // no milliseconds field, so a range can be entered only to the whole second.
    for (const auto& [id, y] : { std::pair { 4003, 470 }, std::pair { 4004, 498 } }) {
        auto* picker = new QTimeEdit(this);
        picker->setDisplayFormat("HH:mm:ss");
        picker->setGeometry(104, y, 100, 22);
        keep(id, picker);
    }
    // toggled passes the new state, so OnPinStart and OnPinEnd handle both pinning and releasing.
    connect(check(4026, "FileBegin", QRect(214, 470, 120, 22)), &QCheckBox::toggled, this,
        &CDlgMsearch::OnPinStart);
    connect(check(4027, "FileEnd", QRect(214, 498, 120, 22)), &QCheckBox::toggled, this, &CDlgMsearch::OnPinEnd);
    textButton(4001, "SearchAll", QRect(22, 530, 74, 24), 0, [this] { OnSearchAll(); });
    textButton(4005, "SearchNextMovement", QRect(102, 530, 74, 24), 0, [this] { OnSearchNextMovement(); });
    textButton(4000, "StopSearch", QRect(182, 530, 74, 24), 0, [this] { OnStop(); });
    textButton(4021, "GotoStart", QRect(262, 530, 74, 24), 0, [this] { OnGotoStart(); });

    // Right: the results and their buttons.
    group(1047, "SearchResult", QRect(356, 8, 432, 580));
    auto* list = new CFindList(this);
    list->setGeometry(366, 30, 412, 430);
    // The columns are start, end and comment, in the order in which AddResultRow fills them.
    list->setColumnCount(3);
    list->setHeaderLabels({ QString::fromStdString(TrovixString(5119)), QString::fromStdString(TrovixString(5120)),
        QString::fromStdString(TrovixString(5121)) });
    list->setColumnWidth(0, 130);
    list->setColumnWidth(1, 130);
    list->setColumnWidth(2, 95);
    list->setFocusPolicy(Qt::NoFocus);
    keep(4006, list);
    // The clicked item and column are dropped, so OnResultClicked has to find the selected row
    // itself.
    connect(list, &QTreeWidget::itemClicked, this, [this] { OnResultClicked(); });

    // The bitmap ids follow the order of the states, not of the numbers: button 4012 uses 4025 for
    // normal, 4028 for hover, 4026 for down and 4027 for disabled.
    const PictureButton pictures[] = {
        { 4012, { 4025, 4028, 4026, 4027 }, 5000, QRect(366, 470, 34, 26) },
        { 4015, { 4021, 4024, 4022, 4023 }, 5001, QRect(404, 470, 34, 26) },
        { 4016, { 4009, 4005, 4010, 4011 }, 5002, QRect(442, 470, 34, 26) },
        { 4018, { 4017, 4020, 4018, 4019 }, 5003, QRect(480, 470, 34, 26) },
        { 4019, { 4014, 4016, 4013, 4015 }, 5004, QRect(518, 470, 34, 26) },
        { 4032, { 4045, 4048, 4046, 4047 }, 5005, QRect(706, 470, 34, 26) },
        { 4029, { 4049, 4052, 4050, 4051 }, 5006, QRect(744, 470, 34, 26) },
    };
    for (const PictureButton& picture : pictures) {
        auto* button = new CqxUIBnTrackLookImgAutoRGN(this);
        button->LoadBitmaps(picture.bitmaps[0], picture.bitmaps[1], picture.bitmaps[2], picture.bitmaps[3], 0, 0,
            TrovixBitmap);
        button->SetRegionColour(0xFFFFFF);
        button->move(picture.place.topLeft());
        button->SetToolTip(QString::fromStdString(TrovixString(picture.tip)), 0x00FFF8EF, 0x00661816);
        keep(picture.id, button);
    }
    // These lookups work only after the loop above has registered the buttons, and the casts are
    // unchecked. Two commands serve two buttons each: OnJump goes to the start for 4012 and to the
    // end for 4019, and OnPlay runs normally for 4016 and fast for 4018.
    connect(static_cast<QAbstractButton*>(Control(4012)), &QAbstractButton::clicked, this, [this] { OnJump(true); });
    connect(static_cast<QAbstractButton*>(Control(4019)), &QAbstractButton::clicked, this, [this] { OnJump(false); });
    connect(static_cast<QAbstractButton*>(Control(4015)), &QAbstractButton::clicked, this, [this] { OnPause(); });
    connect(static_cast<QAbstractButton*>(Control(4016)), &QAbstractButton::clicked, this, [this] { OnPlay(false); });
    connect(static_cast<QAbstractButton*>(Control(4018)), &QAbstractButton::clicked, this, [this] { OnPlay(true); });
    connect(static_cast<QAbstractButton*>(Control(4029)), &QAbstractButton::clicked, this, [this] { OnSave(); });
    connect(static_cast<QAbstractButton*>(Control(4032)), &QAbstractButton::clicked, this, [this] { OnPrint(); });

    label(1048, Skin("Speed"), QRect(366, 508, 50, 20));
    auto* speed = new QSlider(Qt::Horizontal, this);
    speed->setRange(0, 5);
    // Speed starts at the top of its range of 0 to 5. As with the sensitivity, the value is set
    // before connecting, so OnSpeedMoved is not called here.
    speed->setValue(5);
    speed->setGeometry(420, 508, 132, 20);
    keep(4013, speed);
    connect(speed, &QSlider::valueChanged, this, &CDlgMsearch::OnSpeedMoved);
    textButton(4017, "EraseList", QRect(366, 540, 90, 24), 0, [this] { OnEraseList(); });

    label(1040, Skin("ChannelInformation"), QRect(570, 508, 200, 20))->hide();
    // Leads to the same CloseProgram that reject calls, so the button and Escape end the program
    // in the same way.
    textButton(1, "Close", QRect(698, 550, 80, 26), 0, [this] { CloseProgram(); });
}

} // namespace qarn::trovix
