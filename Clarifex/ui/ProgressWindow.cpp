/*
 * Shows a bare progress bar in a skinned dialog whose range, position and visibility are driven
 * from outside through ProgressSink. The skin is attached on construction and detached on
 * destruction, so the SkinDresser must outlive the window.
 */
#include "Clarifex/ui/ProgressWindow.h"

#include "Clarifex/ui/SkinDresser.h"

#include <QCoreApplication>
#include <QProgressBar>

namespace qarn::clarifex {

CPostProcessProgress::CPostProcessProgress(QWidget* owner, SkinDresser& skin) : QDialog(owner), m_skin(skin)
{
    setObjectName(QStringLiteral("CPostProcessProgress"));
    resize(160, 32);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("1061"));
    m_bar->setGeometry(3, 5, 153, 21);
    m_bar->setTextVisible(false);
    // The title is looked up by window, so it is read only after the attachment succeeds.
    if (m_skin.AttachDialog("Progress", this))
        setWindowTitle(QString::fromStdString(SkinText(m_skin, this, "InProgress")));
}

CPostProcessProgress::~CPostProcessProgress()
{
    m_skin.DetachDialog(this);
}

void CPostProcessProgress::paintEvent(QPaintEvent*)
{
    PaintSkin(m_skin, this);
}

void CPostProcessProgress::SetRange(int low, int high)
{
    m_bar->setRange(low, high);
}

void CPostProcessProgress::SetPosition(int position)
{
    m_bar->setValue(position);
}

void CPostProcessProgress::Show(bool visible)
{
    // Centred anew at each showing, because the owner may have moved. Without an owner the
    // position is left alone.
    if (visible && parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    setVisible(visible);
}

} // namespace qarn::clarifex
