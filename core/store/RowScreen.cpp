#include "core/store/RowScreen.h"

#include "core/store/IDArray.h"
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
    RowScreen screen(Form::titleLike, std::move(patterns));
    screen.tag_ = tag;
    return screen;
}

RowScreen RowScreen::ofKinds(const QStringList& rawKinds)
{
    RowScreen screen(Form::kindIn, std::vector<sql::Value>(rawKinds.begin(), rawKinds.end()));
    screen.kinds_ = rawKinds;
    return screen;
}

RowScreen RowScreen::outsideKinds(const QStringList& rawKinds)
{
    return RowScreen(Form::kindNotIn, std::vector<sql::Value>(rawKinds.begin(), rawKinds.end()));
}

RowScreen RowScreen::ofAssignees(const QStringList& assignees, bool unassigned)
{
    return RowScreen(Form::assigneeIn, {IDArray(assignees).value(), unassigned});
}

RowScreen RowScreen::ofIDs(const QStringList& ids)
{
    return RowScreen(Form::idIn, {IDArray(ids).value()});
}

RowScreen RowScreen::unclaimed()
{
    return RowScreen(Form::unclaimed, {});
}

RowScreen RowScreen::where(const QString& condition, std::vector<sql::Value> values)
{
    RowScreen screen(Form::condition, std::move(values));
    screen.own_ = condition;
    return screen;
}

RowScreen RowScreen::alsoMeeting(const RowScreen& other) const
{
    return alsoWhere(other.condition(), other.values());
}

RowScreen RowScreen::alsoWhere(const QString& condition, const std::vector<sql::Value>& values) const
{
    RowScreen both = *this;
    both.also_ = also_.isEmpty() ? condition : QStringLiteral("(%1) AND (%2)").arg(also_, condition);
    both.values_.insert(both.values_.end(), values.begin(), values.end());
    return both;
}

QString RowScreen::condition(const QString& alias) const
{
    if (also_.isEmpty())
        return ownCondition(alias);
    return QStringLiteral("(%1 AND (%2))").arg(ownCondition(alias), also_);
}

QString RowScreen::ownCondition(const QString& alias) const
{
    // A column behind "+" asks for no index: the rows come in the order of
    // the walk or the ids the statement reads.
    const QString table = QLatin1Char('+') + (alias.isEmpty() ? QString() : alias + QLatin1Char('.'));
    const qsizetype count = ownValues_;
    const QString kinds = QLatin1Char('(') + QStringList(count, QStringLiteral("?")).join(QStringLiteral(", "))
        + QLatin1Char(')');
    if (form_ == Form::kindIn)
        return table + QStringLiteral("kind IN ") + kinds;
    if (form_ == Form::kindNotIn)
        return QStringLiteral("(%1kind IS NULL OR %1kind NOT IN %2)").arg(table, kinds);
    if (form_ == Form::condition)
        return QStringLiteral("(%1)").arg(own_);
    if (form_ == Form::unclaimed)
        return QStringLiteral("%1agent_claimed IS NOT 1").arg(table);
    if (form_ == Form::idIn)
        return QStringLiteral("%1id IN (SELECT value FROM json_each(?))").arg(table);
    if (form_ == Form::assigneeIn)
        return QStringLiteral("(%1assignee_id IN (SELECT value FROM json_each(?)) OR (? AND %1assignee_id IS NULL))")
            .arg(table);
    // A LIKE that a WHERE clause holds as a term, or in an OR, SQLite plans
    // afresh each time its pattern is bound, a tenth of a millisecond, index
    // or none; inside IS it is only evaluated.
    const QStringList each(count, table + QStringLiteral("title LIKE ? ESCAPE '\\'"));
    return QStringLiteral("((%1) IS 1)").arg(each.join(QStringLiteral(" OR ")));
}

} // namespace tf
