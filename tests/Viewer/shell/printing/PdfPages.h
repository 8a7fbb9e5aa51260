#pragma once
// The number of pages of a PDF file the printing wrote; -1 when it cannot
// be read.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace qarn::test {

inline int PdfPageCount(const QString& file)
{
    QFile pdf(file);
    if (!pdf.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray bytes = pdf.readAll();
    return static_cast<int>(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page/") +
        bytes.count("/Type /Page>") + bytes.count("/Type /Page "));
}

} // namespace qarn::test
