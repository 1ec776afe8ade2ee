/*
 * Keeps what the user did in the pane in maps keyed by item id, and changes them in step as
 * actions start, fail, succeed or remove an item. Queries search without inserting and give an
 * empty value or a default for an unknown id. The mutators mostly search first too, because a
 * leftover empty entry would make two otherwise equal sessions compare unequal. A usual path is
 * ask, then failed or removed: asking clears the old delete message, and a failed delete ends the
 * question and leaves a new message.
 */
#include "core/agents/AgentsPaneSession.h"

#include <array>

namespace tf {

namespace {

// controlFromRawValue searches this list, so a control missing here has a raw value that cannot be
// read back.
constexpr std::array<AgentsPaneSession::Control, 9> allControls{
    AgentsPaneSession::Control::add,    AgentsPaneSession::Control::name,   AgentsPaneSession::Control::pickup,
    AgentsPaneSession::Control::color,  AgentsPaneSession::Control::signIn, AgentsPaneSession::Control::token,
    AgentsPaneSession::Control::remove, AgentsPaneSession::Control::folder, AgentsPaneSession::Control::app,
};

} // namespace

// The raw value of remove is "delete", not the enumerator's name. The app case leaves the switch,
// so the return at the end also serves as the one every path needs.
QString AgentsPaneSession::rawValue(Control control)
{
    switch (control) {
    case Control::add:
        return QStringLiteral("add");
    case Control::name:
        return QStringLiteral("name");
    case Control::pickup:
        return QStringLiteral("pickup");
    case Control::color:
        return QStringLiteral("color");
    case Control::signIn:
        return QStringLiteral("signIn");
    case Control::token:
        return QStringLiteral("token");
    case Control::remove:
        return QStringLiteral("delete");
    case Control::folder:
        return QStringLiteral("folder");
    case Control::app:
        break;
    }
    return QStringLiteral("app");
}

// Searches through rawValue instead of keeping a second table, so the two directions cannot
// disagree. The match is exact, including case.
std::optional<AgentsPaneSession::Control> AgentsPaneSession::controlFromRawValue(const QString& raw)
{
    for (Control control : allControls) {
        if (rawValue(control) == raw)
            return control;
    }
    return std::nullopt;
}

QString AgentsPaneSession::rawValue(Disclosure disclosure)
{
    return disclosure == Disclosure::setup ? QStringLiteral("setup") : QStringLiteral("cantSignIn");
}

std::optional<AgentsPaneSession::Disclosure> AgentsPaneSession::disclosureFromRawValue(const QString& raw)
{
    // A new disclosure has to be added to this list as well, or its raw value reads as unknown.
    for (Disclosure disclosure : {Disclosure::setup, Disclosure::cantSignIn}) {
        if (rawValue(disclosure) == raw)
            return disclosure;
    }
    return std::nullopt;
}

bool AgentsPaneSession::isOpen(Disclosure disclosure, const QString& id) const
{
    const auto found = disclosed.find(id);
    return found != disclosed.end() && found->second.contains(disclosure);
}

AgentsPaneSession::Shown AgentsPaneSession::shownFor(const QString& id) const
{
    const auto found = shown.find(id);
    return found == shown.end() ? Shown{} : found->second;
}

std::optional<AgentsPaneSession::Confirm> AgentsPaneSession::confirmingFor(const QString& id) const
{
    const auto found = confirming.find(id);
    return found == confirming.end() ? std::nullopt : std::optional<Confirm>(found->second);
}

std::optional<QString> AgentsPaneSession::error(Control control, const QString& id) const
{
    const auto item = errors.find(id);
    if (item == errors.end())
        return std::nullopt;
    const auto found = item->second.find(control);
    return found == item->second.end() ? std::nullopt : std::optional<QString>(found->second);
}

// The agent's own first tab is not stored, so it follows fresh agent data until the user chooses a
// tab.
Agent::Tab AgentsPaneSession::tab(const Agent& agent) const
{
    const auto found = tabs.find(agent.id());
    return found == tabs.end() ? agent.firstTab() : found->second;
}

void AgentsPaneSession::choose(const AgentsItem& item)
{
    chosen = item;
    // Choosing the add row keeps the kind already picked; any other row drops it.
    if (item.kind != AgentsItem::Kind::add)
        addKind.reset();
}

void AgentsPaneSession::choose(Agent::Tab tab, const QString& agentID)
{
    tabs[agentID] = tab;
    // Only the copy confirmation goes; erasing the whole entry would lose the token with it.
    if (const auto found = shown.find(agentID); found != shown.end())
        found->second.copied.reset();
}

void AgentsPaneSession::pick(AddAgentKind kind)
{
    addKind = kind;
    clearAddErrors();
}

void AgentsPaneSession::set(Disclosure disclosure, const QString& id, bool open)
{
    if (open) {
        disclosed[id].insert(disclosure);
        return;
    }
    const auto found = disclosed.find(id);
    if (found == disclosed.end())
        return;
    found->second.erase(disclosure);
    // An id with nothing open has no entry, so opening and closing again restores the earlier
    // state exactly.
    if (found->second.empty())
        disclosed.erase(found);
}

void AgentsPaneSession::toggle(Disclosure disclosure, const QString& id)
{
    set(disclosure, id, !isOpen(disclosure, id));
}

// Ends the add form in one step: the new agent becomes the chosen row with its setup open, and the
// form's kind and add error are gone.
void AgentsPaneSession::made(const QString& agentID)
{
    chosen = AgentsItem::agent(agentID);
    addKind.reset();
    clearAddErrors();
    set(Disclosure::setup, agentID, true);
}

// Replaces an earlier token but leaves its copy confirmation, and opens the disclosure for agents
// that can't sign in.
void AgentsPaneSession::madeToken(const QString& token, const QString& agentID)
{
    shown[agentID].token = token;
    if (const auto found = errors.find(agentID); found != errors.end())
        found->second.erase(Control::token);
    set(Disclosure::cantSignIn, agentID, true);
}

void AgentsPaneSession::copied(const QString& text, const QString& id)
{
    shown[id].copied = text;
}

// An id has one pending question at most, so a later one replaces it. The delete message is
// cleared for either kind of question.
void AgentsPaneSession::ask(Confirm confirm, const QString& id)
{
    confirming[id] = confirm;
    if (const auto found = errors.find(id); found != errors.end())
        found->second.erase(Control::remove);
}

void AgentsPaneSession::cancel(const QString& id)
{
    confirming.erase(id);
}

void AgentsPaneSession::failed(Control control, const QString& message, const QString& id)
{
    // Only a failed delete ends the question; the failure of another control leaves it pending.
    if (control == Control::remove)
        confirming.erase(id);
    errors[id][control] = message;
}

void AgentsPaneSession::succeeded(Control control, const QString& id)
{
    // The inner map may stay behind empty. error reads that as no message, but the comparison of
    // sessions does see it.
    if (const auto found = errors.find(id); found != errors.end())
        found->second.erase(control);
}

void AgentsPaneSession::removed(const QString& id)
{
    tabs.erase(id);
    shown.erase(id);
    confirming.erase(id);
    errors.erase(id);
    disclosed.erase(id);
    // The kind is compared too, so an app row with the same id stays chosen.
    if (chosen && chosen->kind == AgentsItem::Kind::agent && chosen->id == id)
        chosen.reset();
}

// Erases just the add control's message; others under the empty id, such as one for the name,
// stay.
void AgentsPaneSession::clearAddErrors()
{
    if (const auto found = errors.find(QString()); found != errors.end())
        found->second.erase(Control::add);
}

} // namespace tf
