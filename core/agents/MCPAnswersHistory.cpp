/*
 * Reshapes loosely typed history objects into entries with a fixed set of keys. activity() takes
 * objects from the front up to the limit, entry() picks the keys, and changes() and cutShort()
 * deal with the nested list and long texts. Absent keys become null and unknown ones are dropped.
 * No store or instance state is used.
 */
#include "core/agents/MCPAnswers.h"

#include <QTextBoundaryFinder>

namespace tf {
namespace {

constexpr int shortText = 300;

// A text past 300 user-perceived characters keeps 300 and "…"; anything
// else is left as it is.
JSONValue cutShort(const std::optional<JSONValue>& value)
{
    if (!value)
        return nullptr;
    const std::optional<QString> text = value->stringValue();
    if (!text)
        return *value;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, *text);
    int count = 0;
    while (graphemes.toNextBoundary() != -1) {
        if (++count == shortText) {
            // The position just after the 300th character. A text that ends here has exactly 300
            // and stays whole; 301 plain letters give 300 < 301 and are cut.
            const qsizetype end = graphemes.position();
            if (end >= text->size())
                return *value;
            return text->left(end) + QChar(0x2026);
        }
    }
    return *value;
}

JSONValue member(const JSONValue& object, const char* key)
{
    return object[QString::fromLatin1(key)].value_or(JSONValue());
}

JSONValue changes(const JSONValue& object)
{
    // A missing or non-array "changes" gives an empty array, not null. An element that is no
    // object still gives one change with three nulls.
    JSONValue::Array out;
    const std::optional<JSONValue> list = object[QStringLiteral("changes")];
    if (!list || !list->arrayValue())
        return out;
    for (const JSONValue& change : *list->arrayValue()) {
        out.push_back(JSONValue::Object{
            {QStringLiteral("field"), member(change, "field")},
            {QStringLiteral("from"), cutShort(change[QStringLiteral("from")])},
            {QStringLiteral("to"), cutShort(change[QStringLiteral("to")])},
        });
    }
    return out;
}

JSONValue entry(const JSONValue& object)
{
    // A time that is not text becomes null here; text that cannot be read as a time becomes null
    // in iso().
    const std::optional<QString> at = member(object, "at").stringValue();
    return JSONValue::Object{
        {QStringLiteral("at"), at ? MCPAnswers::iso(at) : JSONValue()},
        {QStringLiteral("actor"), member(object, "actor")},
        {QStringLiteral("actor_id"), member(object, "actor_id")},
        {QStringLiteral("action"), member(object, "action")},
        {QStringLiteral("entity"), member(object, "entity")},
        {QStringLiteral("entity_id"), member(object, "entity_id")},
        {QStringLiteral("task_id"), member(object, "task_id")},
        {QStringLiteral("text"), cutShort(object[QStringLiteral("text")])},
        {QStringLiteral("changes"), changes(object)},
    };
}

} // namespace

JSONValue MCPAnswers::activity(const JSONValue::Array& history, std::int64_t limit)
{
    JSONValue::Array entries;
    // A negative limit is raised to 0 before the cast, since -1 as an unsigned size would let the
    // whole history through.
    const std::size_t count = std::min(history.size(), static_cast<std::size_t>(std::max<std::int64_t>(limit, 0)));
    entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        entries.push_back(entry(history[i]));
    return JSONValue::Object{{QStringLiteral("activity"), std::move(entries)}};
}

} // namespace tf
