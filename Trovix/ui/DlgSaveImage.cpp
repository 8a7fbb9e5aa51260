/*
 * Asks for the path and format of a picture to save, and writes no image itself. The constructor
 * builds the widgets and connects them. Browse then swaps the edit's text for a picked folder plus
 * the default name, and Accept turns the edit and the radio choice into m_path and m_extension.
 * Until Accept has run, both strings stay empty.
 */
#include "Trovix/ui/DlgSaveImage.h"

#include "Trovix/skin/TrovixBitmaps.h"
#include "Trovix/ui/TrovixTexts.h"
#include "Viewer/export/DirDialog.h"
#include "Viewer/skin/buttons/UIBnTrackLookImgAutoRGN.h"

#include "Platform/Volumes.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace qarn::trovix {

DlgSaveImage::DlgSaveImage(QWidget* owner, platform::Prompter& prompter, const platform::Volumes& volumes,
    std::string defaultName, const std::function<std::string(const std::string&)>& texts)
    : QDialog(owner)
    , m_prompter(prompter)
    , m_volumes(volumes)
    , m_defaultName(std::move(defaultName))
{
    // An empty `texts` falls back to the built-in English captions. The lambda holds `texts` by
    // reference, so it must not outlive the constructor.
    const auto text = [&texts](const char* key) { return QString::fromStdString(texts ? texts(key) : TrovixSkinText(key)); };
    setWindowTitle(text("SaveTitle"));
    setFixedSize(290, 145);
    // Uses the member because the parameter was moved from in the initialiser list.
    m_edit = new QLineEdit(QString::fromStdString("C:\\" + m_defaultName), this);
    m_edit->setObjectName("c4038");
    m_edit->setGeometry(12, 14, 200, 24);
    auto* browse = new CqxUIBnTrackLookImgAutoRGN(this);
    browse->LoadBitmaps(4055, 4055, 4054, 4056, 0, 0, TrovixBitmap);
    browse->SetRegionColour(0xFFFFFF);
    browse->move(220, 13);
    browse->setObjectName("c4040");
    browse->SetToolTipText(text("Browse"));
    m_browse = browse;
    m_bmp = new QRadioButton("BMP", this);
    m_bmp->setObjectName("c4042");
    m_bmp->setGeometry(40, 54, 80, 22);
    m_bmp->setChecked(true);
    m_jpg = new QRadioButton("JPG", this);
    m_jpg->setObjectName("c4043");
    m_jpg->setGeometry(160, 54, 80, 22);
    m_ok = new QPushButton(text("Ok"), this);
    m_ok->setObjectName("c1");
    m_ok->setGeometry(50, 100, 80, 28);
    auto* cancel = new QPushButton(text("Cancel"), this);
    cancel->setObjectName("c2");
    cancel->setGeometry(160, 100, 80, 28);
    // OK is there unless drive C: has no root.
    m_ok->setEnabled(m_volumes.GetDriveType("C:\\") != platform::DriveType::NoRootDir);
    connect(m_browse, &QAbstractButton::clicked, this, [this] { Browse(); });
    connect(m_ok, &QAbstractButton::clicked, this, [this] { Accept(); });
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    move(430, 200);
}

void DlgSaveImage::Browse()
{
    exporting::CDirDialog picker(exporting::DirDialogProgram::Trovix, 1);
    picker.m_strPrompt = TrovixString(5111);
    picker.m_strCaption = TrovixString(5112);
    picker.m_strStartFolder = m_defaultName;
    picker.m_bStatus = 1;
    picker.BuildDriveList(1);
    if (!picker.DoBrowse(m_prompter))
        return;
    std::string path = picker.m_strPath;
    // A drive root such as "D:\" already ends in a backslash, while "D:\Pics" gets one here before
    // the name is added.
    if (path.empty() || path.back() != '\\')
        path += '\\';
    path += m_defaultName;
    m_edit->setText(QString::fromStdString(path));
    // Lets the user save to a picked folder even when the constructor disabled OK for want of
    // drive C:.
    m_ok->setEnabled(true);
}

void DlgSaveImage::Accept()
{
    // Radio buttons under one parent exclude each other, so testing BMP alone settles the format.
    m_extension = m_bmp->isChecked() ? "BMP" : "JPG";
    m_path = m_edit->text().toStdString() + "." + m_extension;
    accept();
}

} // namespace qarn::trovix
