/*
 * Builds the About box at fixed places and then has the skin dress it. The label and button
 * widgets exist before the dialog is attached, so the skin's texts have somewhere to go; if
 * attaching fails, both lines stay empty and the button keeps its plain OK. Painting goes through
 * the shared skin helper, and the destructor takes the dressing off again.
 */
#include "Clarifex/ui/AboutDialog.h"

#include "Clarifex/ui/SkinDresser.h"

#include <QLabel>
#include <QPushButton>

namespace qarn::clarifex {

CAboutDlg::CAboutDlg(QWidget* owner, SkinDresser& skin) : QDialog(owner), m_skin(skin)
{
    setObjectName(QStringLiteral("CAboutDlg"));
    setWindowTitle(QStringLiteral("About Clarifex"));
    resize(360, 180);
    m_about = new QLabel(this);
    m_about->setObjectName(QStringLiteral("1095"));
    m_about->setGeometry(20, 30, 320, 40);
    m_about->setWordWrap(true);
    m_deinterlace = new QLabel(this);
    m_deinterlace->setObjectName(QStringLiteral("1096"));
    m_deinterlace->setGeometry(20, 76, 320, 40);
    m_deinterlace->setWordWrap(true);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("1"));
    m_ok->setGeometry(260, 136, 80, 28);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    if (m_skin.AttachDialog("About", this)) {
        auto text = [this](const char* key) { return QString::fromStdString(SkinText(m_skin, this, key)); };
        m_about->setText(text("ClarifexAbout"));
        m_deinterlace->setText(text("Edgesensitivedeinterlace"));
        m_ok->setText(text("OK"));
        ShowSkinTexts(m_skin, this);
    }
}

CAboutDlg::~CAboutDlg()
{
    // Called whether or not attaching worked, so the skin must accept a window it never dressed.
    m_skin.DetachDialog(this);
}

void CAboutDlg::paintEvent(QPaintEvent*)
{
    PaintSkin(m_skin, this);
}

} // namespace qarn::clarifex
