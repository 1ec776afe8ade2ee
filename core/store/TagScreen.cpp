#include "core/store/TagScreen.h"

#include "core/store/TagPrefixes.h"

#include <QStringList>

namespace tf {

namespace {

// LIKE's own characters, and the escape, read as they stand.
QString escapedForLike(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'%' || c == u'_' || c == u'\\')
            out += u'\\';
        out += c;
    }
    return out;
}

} // namespace

TagScreen::TagScreen(const QString& tag)
{
    for (const QString& prefix : TagPrefixes::of(tag))
        patterns_.emplace_back(QLatin1Char('%') + escapedForLike(prefix) + QLatin1Char('%'));
}

QString TagScreen::condition(const QString& title) const
{
    // A column behind "+" asks for no index: SQLite then makes no new plan
    // each time a pattern is bound, as it does for a LIKE an index may take.
    QStringList each;
    for (std::size_t i = 0; i < patterns_.size(); ++i)
        each.append(QLatin1Char('+') + title + QStringLiteral(" LIKE ? ESCAPE '\\'"));
    return QLatin1Char('(') + each.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

} // namespace tf
