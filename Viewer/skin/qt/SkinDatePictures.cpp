#include "Viewer/skin/qt/SkinDatePictures.h"

#include <algorithm>
#include <cctype>

namespace {

// Copies the quoted text starting at `at` (quotes included) and returns the
// index after it.
template <typename Text>
size_t CopyQuoted(const Text& picture, size_t at, QString& out)
{
    const size_t size = static_cast<size_t>(picture.size());
    size_t end = at + 1;
    while (end < size && picture[end] != '\'')
        ++end;
    for (size_t i = at; i < std::min(end + 1, size); ++i)
        out += QChar(picture[i]);
    return end + 1;
}

size_t RunLength(std::string_view picture, size_t at)
{
    size_t end = at;
    while (end < picture.size() && picture[end] == picture[at])
        ++end;
    return end - at;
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
        return run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
    case 't':
        return QStringLiteral("AP");
    case 'g':
        return {};
    default:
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
            i = static_cast<qsizetype>(CopyQuoted(picture, static_cast<size_t>(i), out));
            continue;
        }
        qsizetype end = i;
        while (end < picture.size() && picture[end] == picture[i] && IsLetter(picture[i]))
            ++end;
        end = std::max(end, i + 1);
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

QString QtPictureOfWindows(std::string_view picture)
{
    QString out;
    for (size_t i = 0; i < picture.size();) {
        const char c = picture[i];
        if (c == '\'') {
            i = CopyQuoted(picture, i, out);
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            const size_t run = RunLength(picture, i);
            out += Field(c, run);
            i += run;
        } else {
            size_t end = i;
            while (end < picture.size() && picture[end] != '\'' && !std::isalpha(static_cast<unsigned char>(picture[end])))
                ++end;
            out += QString::fromUtf8(picture.substr(i, end - i));
            i = end;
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
    return ReworkRuns(locale.timeFormat(QLocale::LongFormat), QLatin1Char('h'),
        [](qsizetype) { return QStringLiteral("hh"); }, QLatin1Char('t'));
}
