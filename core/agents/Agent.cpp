/*
 * Reads the server's agent object into an Agent and converts the enums to and from their wire
 * texts. Agent::fromJSON decodes the user record first, then takes the agent's own keys through
 * small readers that replace an unusable value with an empty text, an empty list, zero or none.
 * The fromRawValue functions try each case through rawValue, so a spelling is written down in one
 * place.
 */
#include "core/agents/Agent.h"

#include "core/agents/AgentTimes.h"
#include "core/model/values/ReplyValues.h"

#include <QHash>

namespace tf {

namespace {

// The pointer leads into the object passed in and is good only as long as that object lives
// unchanged; it is null when the key is absent.
const JSONValue* member(const JSONValue& object, const char* key)
{
    return object.find(QString::fromLatin1(key));
}

std::optional<QString> stringAt(const JSONValue& object, const char* key)
{
    return ReplyValues::string(object, QString::fromLatin1(key));
}

// Merges a missing value with an empty text; where the difference counts, as for ids and connector
// times, stringAt is used instead.
QString textAt(const JSONValue& object, const char* key)
{
    return stringAt(object, key).value_or(QString());
}

// The id is required and the rest is not: from [{"id":"a"},{"name":"x"}] only the first entry is
// kept, with an empty name and an empty time.
std::vector<Agent::SignIn> signInsOf(const JSONValue& value)
{
    std::vector<Agent::SignIn> out;
    for (const JSONValue& element : ReplyValues::array(value, QStringLiteral("sign_ins"))) {
        const std::optional<QString> id = stringAt(element, "id");
        if (!id)
            continue;
        out.push_back(Agent::SignIn{*id, textAt(element, "name"), textAt(element, "last_used_at")});
    }
    return out;
}

// None only when "works_in" is absent or no array; an array whose entries are all unusable gives
// an empty list. An entry needs a known kind and a title, while its id may be missing. Of a "list"
// titled A and a "board" titled B, only A is kept.
std::optional<std::vector<Agent::Place>> placesOf(const JSONValue& value)
{
    const JSONValue* worksIn = member(value, "works_in");
    if (!worksIn || !worksIn->arrayValue())
        return std::nullopt;
    std::vector<Agent::Place> out;
    for (const JSONValue& element : *worksIn->arrayValue()) {
        const std::optional<Agent::Place::Kind> kind = Agent::kindFromRawValue(textAt(element, "kind"));
        const std::optional<QString> title = stringAt(element, "title");
        if (!kind || !title)
            continue;
        out.push_back(Agent::Place{*kind, stringAt(element, "id"), *title});
    }
    return out;
}

// Elements that are not strings are skipped and the order of the others stays: ["a", 5, "b"] gives
// a, b.
QStringList stringsOf(const JSONValue& value, const char* key)
{
    QStringList out;
    for (const JSONValue& element : ReplyValues::array(value, QString::fromLatin1(key))) {
        if (std::optional<QString> text = element.stringValue())
            out.append(*text);
    }
    return out;
}

std::int64_t wholeNumber(const JSONValue& value, const char* key)
{
    const JSONValue* number = member(value, key);
    return number ? number->intValue().value_or(0) : 0;
}

} // namespace

Agent Agent::fromJSON(const JSONValue& value)
{
    Agent agent;
    // Decoded from the same object as the agent's keys, not from a nested one. A decoding error
    // leaves here, before anything else is read.
    agent.user = UserRecord::decode(value);
    agent.assistant = assistantFromRawValue(textAt(value, "assistant"));
    // Only the exact text "anyone" opens the pickup to others; a missing or unknown value falls
    // back to owner.
    agent.pickupFrom = textAt(value, "pickup_from") == QLatin1String("anyone") ? PickupFrom::anyone : PickupFrom::owner;
    // A connector that is null or no object leaves both times unset. hasConnector looks at the
    // creation time alone, so an object without "created_at" also counts as no connector.
    if (const JSONValue* connector = member(value, "connector"); connector && connector->isObject()) {
        agent.connectorCreatedAt = stringAt(*connector, "created_at");
        agent.connectorLastUsedAt = stringAt(*connector, "last_used_at");
    }
    agent.signIns = signInsOf(value);
    if (const JSONValue* prompts = member(value, "prompts"); prompts && prompts->isObject()) {
        agent.chatPrompt = textAt(*prompts, "chat");
        agent.schedulePrompt = textAt(*prompts, "schedule");
        agent.watchPrompt = textAt(*prompts, "watch");
    }
    agent.walkthrough = stringsOf(value, "walkthrough");
    agent.worksIn = placesOf(value);
    agent.worksInHidden = wholeNumber(value, "works_in_hidden");
    return agent;
}

Agent::Tab Agent::firstTab() const
{
    // An agent without a known assistant gets the tf tab too, since an empty optional never equals
    // a value.
    return assistant == Assistant::chatgpt ? Tab::mcp : Tab::tf;
}

std::optional<QString> Agent::codePrompt() const
{
    // The space is part of the search: "--agents" or a prompt ending in "--agent" does not count.
    if (watchPrompt.contains(QLatin1String("--agent ")))
        return watchPrompt;
    return std::nullopt;
}

QString Agent::SignIn::line() const
{
    // A sign-in whose time was missing holds an empty text here and so shows its name alone.
    const std::optional<QDateTime> used = AgentTimes::strict(lastUsedAt);
    if (!used)
        return name;
    return name + QStringLiteral(" · last used ") + AgentTimes::monthDay(*used);
}

std::size_t Agent::Place::hash() const
{
    std::size_t seed = qHash(rawValue(kind));
    // Mixing in whether there is an id separates a place without one from a place with an empty
    // id, as == does. The hash draws on the same three fields as ==, so equal places hash alike.
    seed = qHashMulti(seed, id.has_value());
    if (id)
        seed = qHashMulti(seed, *id);
    return qHashMulti(seed, title);
}

const std::array<Agent::Assistant, 2>& Agent::allAssistants()
{
    static const std::array<Assistant, 2> all{Assistant::claude, Assistant::chatgpt};
    return all;
}

QString Agent::rawValue(Assistant assistant)
{
    return assistant == Assistant::chatgpt ? QStringLiteral("chatgpt") : QStringLiteral("claude");
}

// Takes the wire text only: "chatgpt" is found, while the display name "ChatGPT" gives none.
std::optional<Agent::Assistant> Agent::assistantFromRawValue(const QString& raw)
{
    for (Assistant assistant : allAssistants()) {
        if (rawValue(assistant) == raw)
            return assistant;
    }
    return std::nullopt;
}

QString Agent::name(Assistant assistant)
{
    return assistant == Assistant::chatgpt ? QStringLiteral("ChatGPT") : QStringLiteral("Claude");
}

const std::array<Agent::Tab, 2>& Agent::allTabs()
{
    static const std::array<Tab, 2> all{Tab::tf, Tab::mcp};
    return all;
}

QString Agent::rawValue(Tab tab)
{
    return tab == Tab::mcp ? QStringLiteral("mcp") : QStringLiteral("tf");
}

std::optional<Agent::Tab> Agent::tabFromRawValue(const QString& raw)
{
    for (Tab tab : allTabs()) {
        if (rawValue(tab) == raw)
            return tab;
    }
    return std::nullopt;
}

QString Agent::title(Tab tab)
{
    return tab == Tab::mcp ? QStringLiteral("MCP only") : QStringLiteral("tf");
}

QString Agent::rawValue(PickupFrom pickup)
{
    return pickup == PickupFrom::anyone ? QStringLiteral("anyone") : QStringLiteral("owner");
}

std::optional<Agent::PickupFrom> Agent::pickupFromRawValue(const QString& raw)
{
    // The cases are listed by hand here, so a new one has to be added to this list and to
    // rawValue.
    for (PickupFrom pickup : {PickupFrom::owner, PickupFrom::anyone}) {
        if (rawValue(pickup) == raw)
            return pickup;
    }
    return std::nullopt;
}

QString Agent::rawValue(Place::Kind kind)
{
    return kind == Place::Kind::folder ? QStringLiteral("folder") : QStringLiteral("list");
}

std::optional<Agent::Place::Kind> Agent::kindFromRawValue(const QString& raw)
{
    for (Place::Kind kind : {Place::Kind::folder, Place::Kind::list}) {
        if (rawValue(kind) == raw)
            return kind;
    }
    return std::nullopt;
}

} // namespace tf
