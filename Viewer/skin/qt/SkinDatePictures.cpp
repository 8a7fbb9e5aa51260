/*
 * Turns Windows date and time pictures into QLocale's letters and adapts the locale's own pictures
 * to the layout. Both paths walk a picture from left to right, copy quoted text untouched and
 * treat a run of one repeated letter as a unit. QtPictureOfWindows maps such a run through Field,
 * whereas the two layout functions rewrite the runs of a single letter through ReworkRuns. Nothing
 * is kept between calls.
 */
#include "Viewer/skin/qt/SkinDatePictures.h"

#include <algorithm>

namespace {

// Copies the quoted text starting at `at` (quotes included) and returns the
// index after it.
qsizetype CopyQuoted(const QString& picture, qsizetype at, QString& out)
{
    qsizetype end = at + 1;
    while (end < picture.size() && picture[end] != QLatin1Char('\''))
        ++end;
    // An unterminated quote runs to the end: mid() stops at the last character, and the returned
    // index lies past the size, which ends the callers' loops.
    out += picture.mid(at, end + 1 - at);
    return end + 1;
}

qsizetype RunEnd(const QString& picture, qsizetype at)
{
    qsizetype end = at;
    while (end < picture.size() && picture[end] == picture[at])
        ++end;
    return end;
}

QString Field(char letter, size_t run)
{
    const auto upTo = [&](size_t most) { return QString(static_cast<qsizetype>(std::min(run, most)), QChar(letter)); };
    switch (letter) {
    case 'h':
    case 'H':
    case 'm':
    case 's':
        return upTo(2);
    case 'd':
    case 'M':
        return upTo(4);
    case 'y':
        // QLocale has no one-letter year, so "y" is read as "yy" and three letters as "yyyy".
        return run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
    case 't':
        return QStringLiteral("AP");
    case 'g':
        return {};
    default:
        // Other letters are quoted so that QLocale prints them instead of reading them as fields:
        // "xx" becomes "'xx'".
        return QStringLiteral("'") + QString(static_cast<qsizetype>(run), QChar(letter)) + QStringLiteral("'");
    }
}

bool IsLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// `picture` with each unquoted run of `letter` passed through `replace`,
// and with the unquoted runs of `drop` taken out together with the blanks
// before them.
template <typename Replace>
QString ReworkRuns(const QString& picture, QChar letter, Replace replace, QChar drop = QChar())
{
    QString out;
    for (qsizetype i = 0; i < picture.size();) {
        if (picture[i] == QLatin1Char('\'')) {
            i = CopyQuoted(picture, i, out);
            continue;
        }
        const qsizetype end = IsLetter(picture[i]) ? RunEnd(picture, i) : i + 1;
        if (picture[i] == letter)
            out += replace(end - i);
        else if (!drop.isNull() && picture[i] == drop)
            out = out.trimmed();
        else
            out += picture.mid(i, end - i);
        i = end;
    }
    return out.trimmed();
}

} // namespace

QString QtPictureOfWindows(std::string_view windows)
{
    const QString picture = QString::fromUtf8(windows);
    QString out;
    for (qsizetype i = 0; i < picture.size();) {
        if (picture[i] == QLatin1Char('\'')) {
            i = CopyQuoted(picture, i, out);
        } else if (IsLetter(picture[i])) {
            const qsizetype end = RunEnd(picture, i);
            out += Field(picture[i].toLatin1(), static_cast<size_t>(end - i));
            i = end;
        } else {
            out += picture[i++];
        }
    }
    return out;
}

QString LayoutDateFormat(const QLocale& locale)
{
    return ReworkRuns(locale.dateFormat(QLocale::ShortFormat), QLatin1Char('y'),
        [](qsizetype run) { return run >= 2 ? QStringLiteral("yyyy") : QStringLiteral("yy"); });
}

QString LayoutTimeFormat(const QLocale& locale)
{
    // In "h:mm:ss AP t" the hour run becomes "hh" and the zone run goes with the blank before it,
    // giving "hh:mm:ss AP"; an "H" run stays as it is.
    return ReworkRuns(locale.timeFormat(QLocale::LongFormat), QLatin1Char('h'),
        [](qsizetype) { return QStringLiteral("hh"); }, QLatin1Char('t'));
}
