#pragma once
// Where a picture is saved in normal mode: a path edit preset with "C:\" and
// the default name, a folder picker behind Browse, and BMP or JPG. OK gives
// the path with a point and the extension.

#include <QDialog>

#include <string>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qarn::clarifex {

class ClarifexPrompter;
class SkinDresser;

class SaveImageDialog : public QDialog {
public:
    SaveImageDialog(QWidget* owner, SkinDresser& skin, ClarifexPrompter& prompter, std::string defaultName);
    ~SaveImageDialog() override;

    // After OK: the Windows path ending in ".BMP" or ".JPG", and "BMP" or "JPG".
    const std::string& Path() const { return m_path; }
    const std::string& Extension() const { return m_extension; }

    QLineEdit* PathEdit() const { return m_edit; }
    QRadioButton* BmpButton() const { return m_bmp; }
    QRadioButton* JpgButton() const { return m_jpg; }
    QPushButton* BrowseButton() const { return m_browse; }
    QPushButton* OkButton() const { return m_ok; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Browse();
    void Accept();

    SkinDresser& m_skin;
    ClarifexPrompter& m_prompter;
    std::string m_defaultName;
    std::string m_path;
    std::string m_extension;
    QLineEdit* m_edit = nullptr;
    QPushButton* m_browse = nullptr;
    QRadioButton* m_bmp = nullptr;
    QRadioButton* m_jpg = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace qarn::clarifex
