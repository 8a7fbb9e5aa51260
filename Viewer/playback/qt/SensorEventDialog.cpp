/*
 * Puts a sensor event list into a dialog and turns its buttons and camera box into calls on that
 * list. Each change of day or camera goes to the logic first, and ShowRows then rebuilds the rows,
 * caption and button states from it. Because the view sorts the rows itself, every item carries
 * its place in the logic's order, which Locate hands back.
 */
#include "Viewer/playback/qt/SensorEventDialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qarn::playback {
namespace {

// The English texts of dialog template 356.
constexpr const char* kCaption = "Sensor Event List";
constexpr const char* kPrompt = "Select Sensor Event";
constexpr const char* kCameraGroup = "Camera Num";
constexpr const char* kClose = "Close";
constexpr const char* kLocate = "Locate";
constexpr const char* kPreviousDate = "<<Previous Date";
constexpr const char* kNextDate = "Next Date >>";

} // namespace

// Compares where the first y, M and d stand in the short format. "M/d/yy" gives 4, 0 and 2 and so
// month first; "yyyy-MM-dd" gives 0, 5 and 8 and so year first. Any other arrangement counts as
// day first.
DateOrder DateOrderOf(const QLocale& locale)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype year = format.indexOf(QLatin1Char('y'));
    const qsizetype month = format.indexOf(QLatin1Char('M'));
    const qsizetype day = format.indexOf(QLatin1Char('d'));
    if (month >= 0 && month < day && day < year)
        return DateOrder::MonthDayYear;
    // A missing letter has position -1, which would pass as the smallest; the check against 0
    // keeps it from counting as the first part.
    if (year >= 0 && year < month && month < day)
        return DateOrder::YearMonthDay;
    return DateOrder::DayMonthYear;
}

clsSensorEvent::clsSensorEvent(SensorEventHost& host, platform::Prompter& prompter, platform::Clock& clock,
    const QLocale& locale, QWidget* parent)
    : QDialog(parent)
    , m_events(host, prompter, clock, DateOrderOf(locale))
    , m_list(new QTreeWidget(this))
    , m_cameras(new QComboBox(this))
    , m_locate(new QPushButton(QString::fromLatin1(kLocate), this))
    , m_previous(new QPushButton(QString::fromLatin1(kPreviousDate), this))
    , m_next(new QPushButton(QString::fromLatin1(kNextDate), this))
    , m_close(new QPushButton(QString::fromLatin1(kClose), this))
{
    setWindowTitle(QString::fromLatin1(kCaption));
    setModal(true);

    m_list->setColumnCount(1);
    m_list->setHeaderLabels({QString::fromLatin1(kSensorColumnText)});
    m_list->header()->setDefaultAlignment(Qt::AlignLeft);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The view keeps its items in text order, so an item's position on screen says nothing about
    // its place in the logic's rows.
    m_list->setSortingEnabled(true);
    m_list->sortByColumn(0, Qt::AscendingOrder);
    // The cameras are labelled from 1 but the box's index starts at 0, and it is this index that
    // SelectCamera receives.
    for (int camera = 1; camera <= host.ChannelCount(); ++camera)
        m_cameras->addItem(QString::number(camera));

    auto* group = new QGroupBox(QString::fromLatin1(kCameraGroup), this);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_cameras);
    auto* days = new QHBoxLayout;
    days->addWidget(m_previous);
    days->addWidget(m_next);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(group);
    buttons->addStretch();
    buttons->addWidget(m_locate);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromLatin1(kPrompt), this));
    layout->addWidget(m_list);
    layout->addLayout(days);
    layout->addLayout(buttons);

    connect(m_locate, &QPushButton::clicked, this, [this] { Locate(); });
    // A double click has already made its item the current one, which is what Locate reads.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { Locate(); });
    connect(m_previous, &QPushButton::clicked, this, [this] { StepDay(false); });
    connect(m_next, &QPushButton::clicked, this, [this] { StepDay(true); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    // The logic must be initialised before its rows are shown. The camera box is connected only
    // afterwards, because filling it above already changed its index and would have called
    // SelectCamera too early.
    m_events.Initialize();
    ShowRows();
    connect(m_cameras, &QComboBox::currentIndexChanged, this, [this](int camera) {
        m_events.SelectCamera(camera);
        ShowRows();
    });
}

void clsSensorEvent::ShowRows()
{
    m_list->clear();
    int inserted = 0;
    for (const std::string& row : m_events.Rows()) {
        auto* item = new QTreeWidgetItem(m_list, {QString::fromStdString(row)});
        // If the first row inserted sorts to second place, it still carries 0 here.
        item->setData(0, Qt::UserRole, inserted++);
    }
    setWindowTitle(QString::fromStdString(m_events.Caption()));
    m_previous->setEnabled(m_events.PreviousEnabled());
    m_next->setEnabled(m_events.NextEnabled());
}

void clsSensorEvent::StepDay(bool forwards)
{
    if (forwards)
        m_events.NextDay();
    else
        m_events.PreviousDay();
    ShowRows();
}

// Does nothing while no item is current, as in an empty list.
void clsSensorEvent::Locate()
{
    // Each item's data is its place in the logic's rows.
    if (const QTreeWidgetItem* item = m_list->currentItem())
        m_events.Locate(item->data(0, Qt::UserRole).toInt());
}

} // namespace qarn::playback
