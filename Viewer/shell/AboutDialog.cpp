/*
 * Builds and paints a frameless about box that has no title bar of its own. MakeAboutDialog
 * gathers the version and machine texts and passes them to the constructor, which turns them into
 * labels and list rows once. The child widgets lie on a background that paintEvent draws by hand,
 * and mousePressEvent makes the painted band movable. The band height constant ties the title
 * label, the painting and the drag area together.
 */
#include "Viewer/shell/AboutDialog.h"

#include "Platform/Folders.h"
#include "Viewer/shell/core/AboutInfo.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

#include <sys/stat.h>

namespace qarn::shell {
namespace {

constexpr int kBandHeight = 23;
const QColor kBack(230, 230, 230);
const QColor kBand(19, 112, 227);

// Draws a one-pixel 3D edge: light on top and left when raised, the reverse when sunken. The
// second pair of lines overwrites the top-right and bottom-left corners.
void DrawEdge(QPainter& painter, const QRect& rect, bool raised)
{
    const QColor light(255, 255, 255);
    const QColor dark(128, 128, 128);
    painter.setPen(raised ? light : dark);
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(raised ? dark : light);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
}

} // namespace

AboutDialog::AboutDialog(const std::string& versionLine, const std::vector<std::string>& listLines, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setFixedSize(262, 309); // 175 x 190 dialog units
    auto* title = new QLabel("Version Information");
    title->setObjectName("title");
    title->setStyleSheet("color: white; font-weight: bold;");
    title->setFixedHeight(kBandHeight);
    m_version = new QLabel(QString::fromStdString(versionLine));
    m_version->setObjectName("version");
    auto* fixed = new QLabel("QarnViewer for QarnTech recorders");
    fixed->setObjectName("fixedLine");
    auto* group = new QGroupBox("System Information");
    m_list = new QListWidget;
    m_list->setObjectName("info");
    for (const std::string& line : listLines)
        m_list->addItem(QString::fromStdString(line));
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_list);
    m_ok = new QPushButton("OK");
    m_ok->setObjectName("ok");
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 10);
    layout->addWidget(title);
    layout->addSpacing(6);
    layout->addWidget(m_version);
    layout->addWidget(fixed);
    // Stretch 1 gives the group the height the other rows leave, so the list takes up the slack in
    // the fixed-size box.
    layout->addWidget(group, 1);
    layout->addWidget(m_ok, 0, Qt::AlignHCenter);
}

void AboutDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(QRect(r.left(), r.top() + kBandHeight, r.width(), r.height() - kBandHeight), kBack);
    painter.fillRect(QRect(r.left(), r.top(), r.width(), kBandHeight), kBand);
    DrawEdge(painter, r.adjusted(0, 0, -1, -1), true);
    // The sunken frame starts at y = 29, six pixels below the 23-pixel band, and keeps 4 pixels
    // from the other sides.
    DrawEdge(painter, QRect(QPoint(r.left() + 4, r.top() + 29), QPoint(r.right() - 4, r.bottom() - 4)), false);
}

void AboutDialog::mousePressEvent(QMouseEvent* event)
{
    // A press on the title label arrives here too, because a plain QLabel ignores mouse presses.
    // windowHandle() is null until the native window exists.
    if (event->button() == Qt::LeftButton && event->position().y() < kBandHeight && windowHandle() != nullptr)
        windowHandle()->startSystemMove(); // the band drags the box like a title bar
    QDialog::mousePressEvent(event);
}

// The caller owns the result. With a parent given, it must be destroyed before that parent, which
// would otherwise delete it as a child.
std::unique_ptr<AboutDialog> MakeAboutDialog(const lang::StringTable& strings, const platform::Volumes& volumes,
                                             QWidget* parent)
{
    const std::filesystem::path program = platform::ExecutablePath();
    struct stat status {};
    // If the program file cannot be read, the current time stands in for its date.
    const std::time_t programTime = ::stat(program.c_str(), &status) == 0 ? status.st_mtime : std::time(nullptr);
    const std::string version =
        VersionLine("Version 3.0", StoredVersion(GetExeBaseName(program.filename().string())), programTime);
    return std::make_unique<AboutDialog>(version, AboutListLines(ReadMemory(), volumes, strings), parent);
}

} // namespace qarn::shell
