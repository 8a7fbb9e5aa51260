/*
 * Shows the drives and their folders as a tree and returns the one the user picks. Folders are
 * read lazily: NewItem only checks whether a folder has subfolders, and Fill lists them when the
 * item is first opened. Each item carries its full path under kPathRole, from which SelectedFolder
 * and the request's rule work. SelectFolder opens the tree along a given path using the same Fill.
 */
#include "Viewer/export/qt/FolderTreeDialog.h"

#include "Platform/Volumes.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qarn::exporting {

namespace {

constexpr int kPathRole = Qt::UserRole;

std::string ItemPath(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kPathRole).toString().toStdString() : std::string();
}

// Roots already end in a backslash and other folders do not: "E:\" gives "E:\Backup", and
// "E:\Backup" gives "E:\Backup\Day". The folder must not be empty, as its last character is read.
std::string Child(const std::string& folder, const std::string& name)
{
    return folder.back() == '\\' ? folder + name : folder + "\\" + name;
}

// Stops at the first subfolder found, since only the presence of one matters to the expansion
// mark.
bool HasSubfolders(const std::string& folder)
{
    for (const auto& entry : platform::Volumes::Instance().ListFolder(Child(folder, "*.*"))) {
        if (entry.isFolder)
            return true;
    }
    return false;
}

QTreeWidgetItem* NewItem(const std::string& path, const std::string& label)
{
    auto* item = new QTreeWidgetItem(QStringList(QString::fromStdString(label)));
    item->setData(0, kPathRole, QString::fromStdString(path));
    // The item has no children yet, so without this policy the tree would show no mark to open it
    // by, and Fill would not be reached by a click.
    if (HasSubfolders(path))
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

} // namespace

FolderTreeDialog::FolderTreeDialog(const platform::FolderRequest& request, QWidget* owner)
    : QDialog(owner), m_request(request)
{
    if (!request.caption.empty())
        setWindowTitle(QString::fromStdString(request.caption));
    m_prompt = new QLabel(QString::fromStdString(request.prompt.empty() ? "Open" : request.prompt), this);
    m_prompt->setWordWrap(true);
    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK starts disabled and is decided by OnSelection from then on.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_tree, 1);
    layout->addWidget(m_buttons);
    resize(320, 380);

    for (const platform::Drive& drive : platform::Volumes::Instance().Drives()) {
        const std::string root = std::string(1, drive.letter) + ":\\";
        if (platform::Volumes::Instance().GetDriveType(root) == platform::DriveType::NoRootDir)
            continue;
        m_tree->addTopLevelItem(NewItem(root, root));
    }
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { Fill(item); });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { OnSelection(); });
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Comes after the connections, so that selecting the start folder passes through OnSelection
    // and sets the OK button.
    if (!request.startFolder.empty())
        SelectFolder(request.startFolder);
}

void FolderTreeDialog::Fill(QTreeWidgetItem* item)
{
    // A filled folder is not read again, so opening it a second time adds no duplicates; folders
    // created meanwhile do not appear.
    if (item->childCount() > 0)
        return;
    const std::string folder = ItemPath(item);
    for (const auto& entry : platform::Volumes::Instance().ListFolder(Child(folder, "*.*"))) {
        if (entry.isFolder)
            item->addChild(NewItem(Child(folder, entry.name), entry.name));
    }
    // The check in NewItem may no longer hold by now, so an empty result takes the mark away.
    if (item->childCount() == 0)
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
}

void FolderTreeDialog::OnSelection()
{
    const std::string path = SelectedFolder();
    // A request without a rule accepts nothing, and OK stays disabled.
    const bool ok = !path.empty() && m_request.accepts && m_request.accepts(path);
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(ok);
}

std::string FolderTreeDialog::SelectedFolder() const
{
    return ItemPath(m_tree->currentItem());
}

bool FolderTreeDialog::SelectFolder(const std::string& windowsPath)
{
    // Only paths that begin with a drive letter and colon can be found; a network path such as
    // "\\server\share" is turned away here.
    if (windowsPath.size() < 2 || windowsPath[1] != ':')
        return false;
    const QString wanted = QString::fromStdString(windowsPath).toUpper();
    QTreeWidgetItem* found = nullptr;
    for (int i = 0; i < m_tree->topLevelItemCount() && !found; ++i) {
        QTreeWidgetItem* top = m_tree->topLevelItem(i);
        // Just the letter and colon are compared, so "d:" and "D:\Backup" both find the root
        // "D:\".
        if (wanted.startsWith(QString::fromStdString(ItemPath(top)).left(2).toUpper()))
            found = top;
    }
    if (!found)
        return false;
    // For "D:\Backup\Day" the parts are "Backup" and "Day", matched against the item labels
    // without regard to case. Each level has to be filled before its children can be searched; the
    // expansion that follows calls Fill again, which returns at once when there are children.
    for (const QString& part : QString::fromStdString(windowsPath.substr(2)).split('\\', Qt::SkipEmptyParts)) {
        Fill(found);
        found->setExpanded(true);
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; i < found->childCount() && !next; ++i) {
            if (found->child(i)->text(0).compare(part, Qt::CaseInsensitive) == 0)
                next = found->child(i);
        }
        // A missing part ends the walk at the deepest folder that exists: with no "Day" under it,
        // "D:\Backup" becomes the selection and the result is still true.
        if (!next)
            break;
        found = next;
    }
    m_tree->setCurrentItem(found);
    return true;
}

std::optional<std::string> ChooseFolderInTree(QWidget* owner, const platform::FolderRequest& request)
{
    FolderTreeDialog dialog(request, owner);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const std::string chosen = dialog.SelectedFolder();
    if (chosen.empty())
        return std::nullopt;
    return chosen;
}

} // namespace qarn::exporting
