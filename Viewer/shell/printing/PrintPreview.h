#pragma once

// The print preview: the program shows the framework's preview dialog over
// the printer; headless runs and tests script it.

#include <functional>

class QPrinter;
class QWidget;

namespace qarn::printing {

using PaintPages = std::function<void(QPrinter& printer)>;

class IPrintPreviewPrompter {
public:
    virtual ~IPrintPreviewPrompter() = default;
    // Shows the pages `paint` draws; true when the operator printed them.
    virtual bool ShowPrintPreview(QPrinter& printer, const PaintPages& paint) = 0;
};

// The modal QPrintPreviewDialog.
class DialogPrintPreview final : public IPrintPreviewPrompter {
public:
    explicit DialogPrintPreview(QWidget* parent) : m_parent(parent) {}
    bool ShowPrintPreview(QPrinter& printer, const PaintPages& paint) override;

private:
    QWidget* m_parent;
};

} // namespace qarn::printing
