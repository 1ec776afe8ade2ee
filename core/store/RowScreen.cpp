#include "core/store/RowScreen.h"

#include "core/store/TagPrefixes.h"

#include <utility>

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

RowScreen RowScreen::ofTag(const QString& tag)
{
    std::vector<sql::Value> patterns;
    for (const QString& prefix : TagPrefixes::of(tag))
        patterns.emplace_back(QLatin1Char('%') + escapedForLike(prefix) + QLatin1Char('%'));
    return RowScreen(Form::titleLike, std::move(patterns));
}

RowScreen RowScreen::ofKinds(const QStringList& rawKinds)
{
    return RowScreen(Form::kindIn, std::vector<sql::Value>(rawKinds.begin(), rawKinds.end()));
}

RowScreen RowScreen::outsideKinds(const QStringList& rawKinds)
{
    return RowScreen(Form::kindNotIn, std::vector<sql::Value>(rawKinds.begin(), rawKinds.end()));
}

QString RowScreen::condition(const QString& alias) const
{
    // A column behind "+" asks for no index: SQLite then makes no new plan
    // each time a pattern is bound, as it does for a LIKE an index may take.
    const QString table = QLatin1Char('+') + (alias.isEmpty() ? QString() : alias + QLatin1Char('.'));
    const auto count = static_cast<qsizetype>(values_.size());
    const QString kinds = QLatin1Char('(') + QStringList(count, QStringLiteral("?")).join(QStringLiteral(", "))
        + QLatin1Char(')');
    if (form_ == Form::kindIn)
        return table + QStringLiteral("kind IN ") + kinds;
    if (form_ == Form::kindNotIn)
        return QStringLiteral("(%1kind IS NULL OR %1kind NOT IN %2)").arg(table, kinds);
    const QStringList each(count, table + QStringLiteral("title LIKE ? ESCAPE '\\'"));
    return QLatin1Char('(') + each.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

} // namespace tf
