#pragma once

#include "core/agents/AddAgentKind.h"
#include "core/agents/Agent.h"
#include "core/agents/AgentsItem.h"

#include <QString>

#include <map>
#include <optional>
#include <set>

namespace tf {

// What the user did in the agents pane, kept across its rebuilds from fresh
// data: per agent or app id, the setup tab, the token made and the last copy
// confirmation, the pending confirmation, each failed control's message and
// the open disclosures; and the chosen row and add kind. The add form's
// errors live under the empty id. Lives as long as the pane; never stored.
struct AgentsPaneSession {
    enum class Control { add, name, pickup, color, signIn, token, remove, folder, app };
    enum class Confirm { remove, disconnect };
    enum class Disclosure { setup, cantSignIn };

    struct Shown {
        std::optional<QString> token;
        std::optional<QString> copied;

        bool operator==(const Shown&) const = default;
    };

    std::map<QString, Agent::Tab> tabs;
    std::map<QString, Shown> shown;
    std::map<QString, Confirm> confirming;
    std::map<QString, std::map<Control, QString>> errors;
    std::optional<AgentsItem> chosen;
    std::optional<AddAgentKind> addKind;
    std::map<QString, std::set<Disclosure>> disclosed;

    static QString rawValue(Control control);
    static std::optional<Control> controlFromRawValue(const QString& raw);
    static QString rawValue(Disclosure disclosure);
    static std::optional<Disclosure> disclosureFromRawValue(const QString& raw);

    bool isOpen(Disclosure disclosure, const QString& id) const;
    Shown shownFor(const QString& id) const;
    std::optional<Confirm> confirmingFor(const QString& id) const;
    std::optional<QString> error(Control control, const QString& id) const;
    Agent::Tab tab(const Agent& agent) const;

    void choose(const AgentsItem& item);
    void choose(Agent::Tab tab, const QString& agentID);
    void pick(AddAgentKind kind);
    void set(Disclosure disclosure, const QString& id, bool open);
    void toggle(Disclosure disclosure, const QString& id);
    void made(const QString& agentID);
    void madeToken(const QString& token, const QString& agentID);
    void copied(const QString& text, const QString& id);
    void ask(Confirm confirm, const QString& id);
    void cancel(const QString& id);
    void failed(Control control, const QString& message, const QString& id);
    void succeeded(Control control, const QString& id);
    void removed(const QString& id);

    bool operator==(const AgentsPaneSession&) const = default;

private:
    void clearAddErrors();
};

} // namespace tf
