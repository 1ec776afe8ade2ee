#include "core/agents/MCPAnswers.h"

#include "core/agents/MCPError.h"
#include "core/agents/MCPTools.h"
#include "core/present/QuickAdd.h"

#include <QSet>

#include <algorithm>
#include <functional>
#include <tuple>

namespace tf {
namespace {

using Condition = std::function<bool(const TaskRecord&)>;

// Full-text hits taken before the conditions: a query whose matches lie
// further down answers fewer.
constexpr std::int64_t hitCap = 2000;

// A member present and not null.
const JSONValue* given(const JSONValue::Object& arguments, const QString& key)
{
    const auto found = arguments.find(key);
    if (found == arguments.end() || found->second.isNull())
        return nullptr;
    return &found->second;
}

std::optional<QString> query(const JSONValue::Object& arguments)
{
    const JSONValue* value = given(arguments, QStringLiteral("query"));
    const std::optional<QString> text = value ? value->stringValue() : std::nullopt;
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return text;
}

void requireAFilter(const JSONValue::Object& arguments)
{
    QStringList keys;
    for (const char* key : MCPTools::searchFilters) {
        if (given(arguments, QString::fromLatin1(key)))
            return;
        keys << QString::fromLatin1(key);
    }
    throw MCPError(QStringLiteral("Give query, or at least one filter (") + keys.join(QStringLiteral(", "))
        + QStringLiteral(")."));
}

std::optional<Condition> dayCondition(const JSONValue::Object& arguments, const QString& key, bool before)
{
    const JSONValue* value = given(arguments, key);
    if (!value)
        return std::nullopt;
    const std::optional<QString> day = value->stringValue();
    if (!day || !MCPAnswers::isDay(*day))
        throw MCPError(key + QStringLiteral(" must be a day (YYYY-MM-DD)"));
    return [day = *day, before](const TaskRecord& t) {
        return t.dueDate && (before ? *t.dueDate <= day : *t.dueDate >= day);
    };
}

} // namespace

std::vector<TaskRecord> MCPAnswers::search(
    const JSONValue::Object& arguments, const std::optional<QString>& listID) const
{
    const std::optional<QString> words = query(arguments);
    if (!words)
        requireAFilter(arguments);

    std::vector<Condition> conditions;
    if (const JSONValue* starred = given(arguments, QStringLiteral("starred"))) {
        const std::optional<bool> star = starred->boolValue();
        if (!star)
            throw MCPError(QStringLiteral("starred is true or false"));
        conditions.push_back([star = *star](const TaskRecord& t) { return t.starred == star; });
    }
    if (const JSONValue* assigned = given(arguments, QStringLiteral("assigned_to"))) {
        std::optional<QString> who = assigned->stringValue();
        if (!who || who->isEmpty())
            throw MCPError(QStringLiteral("assigned_to is a user id, or \"me\""));
        if (*who == QLatin1String("me"))
            who = me_;
        conditions.push_back([who = *who](const TaskRecord& t) { return t.assigneeID == who; });
    }
    for (const bool before : {true, false}) {
        if (auto c = dayCondition(arguments, before ? QStringLiteral("due_before") : QStringLiteral("due_after"), before))
            conditions.push_back(std::move(*c));
    }
    if (const JSONValue* kind = given(arguments, QStringLiteral("kind"))) {
        const std::optional<QString> word = kind->stringValue();
        const std::optional<TaskRecord::Kind> wanted = word ? TaskRecord::kindFromRawValue(*word) : std::nullopt;
        if (!wanted)
            throw MCPError(QStringLiteral("kind is todo, page, link or file"));
        conditions.push_back([wanted = *wanted](const TaskRecord& t) { return t.kind() == wanted; });
    }
    if (const JSONValue* tag = given(arguments, QStringLiteral("tag"))) {
        QString text = tag->stringValue().value_or(QString()).trimmed();
        if (text.startsWith(QLatin1Char('#')))
            text.remove(0, 1);
        const QString lower = text.toLower();
        if (QuickAdd::hashtags(QLatin1Char('#') + text) != QStringList{lower})
            throw MCPError(QStringLiteral("tag is a hashtag, like #groceries"));
        QSet<QString> ids;
        for (const TaskRecord& t : store_->tagged(lower))
            ids.insert(t.id);
        conditions.push_back([ids = std::move(ids)](const TaskRecord& t) { return ids.contains(t.id); });
    }
    {
        const JSONValue* status = given(arguments, QStringLiteral("status"));
        const QString word = status ? status->stringValue().value_or(QString()) : QStringLiteral("open");
        if (word == QLatin1String("open"))
            conditions.push_back([](const TaskRecord& t) { return !t.completed; });
        else if (word == QLatin1String("completed"))
            conditions.push_back([](const TaskRecord& t) { return t.completed; });
        else if (word != QLatin1String("all"))
            throw MCPError(QStringLiteral("status is open, completed or all"));
    }
    if (listID)
        conditions.push_back([id = *listID](const TaskRecord& t) { return t.listID == id; });

    std::vector<TaskRecord> candidates;
    if (words) {
        for (Store::SearchHit& hit : store_->search(*words, hitCap))
            candidates.push_back(std::move(hit.task));
    } else {
        QSet<QString> visible;
        for (const ListRecord& list : store_->lists())
            visible.insert(list.id);
        for (TaskRecord& t : store_->fetchAll<TaskRecord>()) {
            if (visible.contains(t.listID))
                candidates.push_back(std::move(t));
        }
        std::sort(candidates.begin(), candidates.end(), [](const TaskRecord& a, const TaskRecord& b) {
            return std::tie(a.completed, a.position, a.id) < std::tie(b.completed, b.position, b.id);
        });
    }

    std::vector<TaskRecord> found;
    for (TaskRecord& t : candidates) {
        if (std::all_of(conditions.begin(), conditions.end(), [&](const Condition& c) { return c(t); })) {
            found.push_back(std::move(t));
            if (found.size() == static_cast<std::size_t>(MCPTools::searchLimit))
                break;
        }
    }
    return found;
}

} // namespace tf
