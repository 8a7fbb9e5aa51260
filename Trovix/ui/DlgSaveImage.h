#pragma once
// Where the shown picture is saved, and as BMP or JPG: a path edit preset
// with "C:\" and the default name, a folder picker behind Browse, and OK
// giving the path with a point and the extension.

#include <QDialog>

#include <functional>
#include <string>

class QLineEdit;
class QRadioButton;
class QAbstractButton;

namespace qarn::platform {
class Prompter;
class Volumes;
} // namespace qarn::platform

namespace qarn::trovix {

class DlgSaveImage : public QDialog {
    Q_OBJECT
public:
    // `texts` gives the skin's text of a key ("SaveTitle", "Ok", "Cancel", "Browse").
    DlgSaveImage(QWidget* owner, platform::Prompter& prompter, const platform::Volumes& volumes,
        std::string defaultName, const std::function<std::string(const std::string&)>& texts = {});

    // After OK: the Windows path ending in ".BMP" or ".JPG", and "BMP" or "JPG".
    const std::string& Path() const { return m_path; }
    const std::string& Extension() const { return m_extension; }

    QLineEdit* PathEdit() const { return m_edit; }
    QRadioButton* BmpButton() const { return m_bmp; }
    QRadioButton* JpgButton() const { return m_jpg; }
    QAbstractButton* BrowseButton() const { return m_browse; }
    QAbstractButton* OkButton() const { return m_ok; }

private:
    void Browse();
    void Accept();

    platform::Prompter& m_prompter;
    const platform::Volumes& m_volumes;
    std::string m_defaultName;
    std::string m_path;
    std::string m_extension;
    QLineEdit* m_edit = nullptr;
    QAbstractButton* m_browse = nullptr;
    QRadioButton* m_bmp = nullptr;
    QRadioButton* m_jpg = nullptr;
    QAbstractButton* m_ok = nullptr;
};

} // namespace qarn::trovix
