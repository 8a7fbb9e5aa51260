/*
 * Collects a target path and a picture format, and builds the final file name only when OK is
 * pressed. The edit holds the path without its extension; Browse rewrites it from the chosen
 * folder and the default name. Accept then joins edit and format into the two results that the
 * caller reads. Cancel goes straight to reject, so both results stay empty. The skin and the
 * prompter are held by reference and must outlive the dialog.
 */
#include "Clarifex/ui/SaveImageDialog.h"

#include "Clarifex/ui/ClarifexPrompter.h"
#include "Clarifex/ui/SkinDresser.h"
#include "Viewer/export/DirDialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace qarn::clarifex {

SaveImageDialog::SaveImageDialog(QWidget* owner, SkinDresser& skin, ClarifexPrompter& prompter,
                                 std::string defaultName)
    : QDialog(owner), m_skin(skin), m_prompter(prompter), m_defaultName(std::move(defaultName))
{
    setObjectName(QStringLiteral("SaveImageDialog"));
    setWindowTitle(QStringLiteral("Select a folder to save."));
    resize(290, 145);
    m_edit = new QLineEdit(QString::fromStdString("C:\\" + m_defaultName), this);
    m_edit->setObjectName(QStringLiteral("1036"));
    m_edit->setGeometry(12, 14, 190, 24);
    m_browse = new QPushButton(QStringLiteral("Browse"), this);
    m_browse->setObjectName(QStringLiteral("1037"));
    m_browse->setGeometry(208, 14, 70, 24);
    m_bmp = new QRadioButton(QStringLiteral("BMP"), this);
    m_bmp->setObjectName(QStringLiteral("1038"));
    m_bmp->setGeometry(40, 54, 80, 22);
    // Radio buttons under one parent exclude each other, so one is always checked from here on and
    // Accept needs to test only this one.
    m_bmp->setChecked(true);
    m_jpg = new QRadioButton(QStringLiteral("JPG"), this);
    m_jpg->setObjectName(QStringLiteral("1039"));
    m_jpg->setGeometry(160, 54, 80, 22);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("1"));
    m_ok->setGeometry(60, 100, 80, 28);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("2"));
    m_cancel->setGeometry(150, 100, 80, 28);
    connect(m_browse, &QPushButton::clicked, this, [this] { Browse(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { Accept(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Without a skin the English labels set above remain. The attachment must come first, as the
    // texts are looked up by window.
    if (m_skin.AttachDialog("Save", this)) {
        auto text = [this](const char* key) { return QString::fromStdString(SkinText(m_skin, this, key)); };
        m_bmp->setText(text("BMP"));
        m_jpg->setText(text("JPG"));
        m_ok->setText(text("OKS"));
        m_cancel->setText(text("CancelS"));
        ShowSkinTexts(m_skin, this);
    }
}

SaveImageDialog::~SaveImageDialog()
{
    m_skin.DetachDialog(this);
}

void SaveImageDialog::paintEvent(QPaintEvent*)
{
    PaintSkin(m_skin, this);
}

void SaveImageDialog::Browse()
{
    exporting::CDirDialog picker(exporting::DirDialogProgram::Clarifex, 1);
    picker.m_strPrompt = SkinText(m_skin, this, "SaveDiskTitle");
    picker.m_strCaption = SkinText(m_skin, this, "SaveDiskCaption");
    picker.m_bStatus = 0;
    picker.BuildDriveList(1);
    // A cancelled picker leaves the edit as it was.
    if (!picker.DoBrowse(m_prompter))
        return;
    std::string path = picker.m_strPath;
    // A drive root such as "D:\" already ends in a backslash, while a folder such as "D:\Shots"
    // needs one before the name.
    if (path.empty() || path.back() != '\\')
        path += '\\';
    // The whole edit is replaced, so a file name typed by the user gives way to the default name.
    m_edit->setText(QString::fromStdString(path + m_defaultName));
    m_ok->setEnabled(true);
}

void SaveImageDialog::Accept()
{
    m_extension = m_bmp->isChecked() ? "BMP" : "JPG";
    // Edit "C:\shot" with BMP checked gives "C:\shot.BMP". Both results are set before accept()
    // ends the dialog, since the caller reads them afterwards.
    m_path = m_edit->text().toStdString() + "." + m_extension;
    accept();
}

} // namespace qarn::clarifex
