#pragma once
// The about box: a frameless box with a blue title band (which drags it),
// the version line, and the list of memory and drive figures.

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class QLabel;
namespace qarn::lang {
class StringTable;
}
namespace qarn::platform {
class Volumes;
}
class QListWidget;
class QPushButton;

namespace qarn::shell {

class AboutDialog : public QDialog {
public:
    AboutDialog(const std::string& versionLine, const std::vector<std::string>& listLines, QWidget* parent = nullptr);

    QLabel* VersionLabel() const { return m_version; }
    QListWidget* List() const { return m_list; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QLabel* m_version;
    QListWidget* m_list;
    QPushButton* m_ok;
};

// The about box of the running program: its version line from the stored
// version or the program file's date, this machine's memory, the drives.
std::unique_ptr<AboutDialog> MakeAboutDialog(const lang::StringTable& strings, const platform::Volumes& volumes,
                                             QWidget* parent = nullptr);

} // namespace qarn::shell
