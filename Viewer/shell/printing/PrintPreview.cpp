/*
 * Runs Qt's preview dialog and passes each printer it wants painted to the caller's function.
 */
#include "Viewer/shell/printing/PrintPreview.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace qarn::printing {

bool DialogPrintPreview::ShowPrintPreview(QPrinter& printer, const PaintPages& paint)
{
    QPrintPreviewDialog dialog(&printer, m_parent);
    // Holding paint by reference is enough, as the dialog ends within this call.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&paint](QPrinter* target) {
        if (target != nullptr) {
            paint(*target);
        }
    });
    return dialog.exec() == QDialog::Accepted;
}

} // namespace qarn::printing
