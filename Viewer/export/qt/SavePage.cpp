#include "Viewer/export/qt/SavePage.h"

#include "Platform/Volumes.h"
#include "Viewer/export/DirDialog.h"
#include "Viewer/export/qt/SaveSheet.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace qarn::exportqt {

SavePage::SavePage(SavePageServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)), m_cameras(new QComboBox(this)),
      m_destination(new QLineEdit(this)), m_browse(new QPushButton("...", this)),
      m_format(new QPushButton("   Format CD RW/DVD RW", this)), m_start(new QPushButton("Start Copying", this)),
      m_pause(new QTimer(this))
{
    for (int c = 1; c <= m_services.channels.ChannelCount(); ++c)
        m_cameras->addItem(QString::number(c));
    m_destination->setReadOnly(true);
    m_format->setEnabled(false);
    m_start->setDefault(true);
    m_browse->setObjectName("browse");
    m_pause->setSingleShot(true);
    m_pause->setInterval(kPauseMs);
    connect(m_browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(m_pause, &QTimer::timeout, this, [this] { EnableControls(true); });
}

SavePage::~SavePage() = default;

bool SavePage::Busy() const
{
    return (m_runner && m_runner->Running()) || m_pause->isActive();
}

void SavePage::SetDestination(const std::string& path)
{
    m_destPath = path;
    m_destination->setText(QString::fromStdString(path));
}

void SavePage::PickDefaultDestination()
{
    SetDestination("A:\\");
    for (char letter = 'C'; letter <= 'Z'; ++letter) {
        const std::string root = std::string(1, letter) + ":\\";
        if (platform::Volumes::Instance().GetDriveType(root) == platform::DriveType::CdRom) {
            SetDestination(root);
            return;
        }
    }
}

bool SavePage::OnBrowse()
{
    exporting::CDirDialog picker;
    picker.m_strCaption = "Please select the path to save the file";
    picker.m_strPrompt = "Select a folder to save.";
    picker.m_strStartFolder = m_destination->text().toStdString();
    picker.BuildDriveList(1);
    if (!picker.DoBrowse(m_services.prompter))
        return false;
    SetDestination(picker.m_strPath);
    return true;
}

void SavePage::EnableControls(bool enable)
{
    for (QWidget* w : {static_cast<QWidget*>(m_cameras), static_cast<QWidget*>(m_destination),
                       static_cast<QWidget*>(m_browse), static_cast<QWidget*>(m_start)})
        w->setEnabled(enable);
    m_format->setEnabled(false); // formatting discs comes with the burner
    if (m_sheet)
        m_sheet->EnableSheet(enable);
}

void SavePage::RunExport(int mode, std::function<exporting::ExportResult(exporting::CPartialSave&)> run,
                         ExportCallbacks callbacks, std::function<void(exporting::ExportResult)> finished)
{
    m_save = std::make_unique<exporting::CPartialSave>();
    callbacks.discFreeKilobytes = [] { return int64_t(-1); };
    callbacks.finished = std::move(finished);
    m_runner = std::make_unique<ExportRunner>(m_services.prompter, std::move(callbacks));
    m_runner->Start([this, mode, run = std::move(run)](exporting::IExportPage& page) {
        m_save->Attach(&page, mode);
        const exporting::ExportResult r = run(*m_save);
        m_save->Close();
        return r;
    });
}

void SavePage::PauseThenEnable()
{
    m_pause->start();
}

int SavePage::ShowMessage(const std::string& text, unsigned style)
{
    return m_services.prompter.MessageBox(text, "Viewer", style);
}

std::string SavePage::TargetPattern() const
{
    std::string path = m_destPath;
    if (path.empty() || path.back() != '\\')
        path += '\\';
    return path + "QarnTech\\'HH'-'mm'-'SS'.'MS'-'CH'";
}

} // namespace qarn::exportqt
