/*
 * Gives each of the two agent kinds its raw key and its display texts, and builds the links to the
 * assistants' pages. Reading a key back compares it with rawValue for each entry of allCases, so
 * the two directions cannot drift apart. Texts handed out by reference are function-local statics,
 * built on first use and then left unchanged.
 */
#include "core/agents/AddAgentKind.h"

namespace tf {

namespace {

// The assistants' own web applications: only the path is ours to fix.
struct VendorHost {
    const char* title;
    const char* host;
    const char* hint;
};

// The titles hold a typographic apostrophe and are read as UTF-8. Host and hint are read as
// Latin-1, so they have to stay plain ASCII.
constexpr VendorHost vendorHosts[] = {
    {"Open Claude’s Connectors", "https://claude.ai", "Add, then Add custom connector, and paste the address."},
    {"Open ChatGPT’s Plugins", "https://chatgpt.com", "Add, then Add custom MCP server."},
};

} // namespace

const std::array<AddAgentKind, 2>& AddAgentKind::allCases()
{
    static const std::array<AddAgentKind, 2> all{actsAsYou, agent};
    return all;
}

QString AddAgentKind::rawValue() const
{
    // Whatever is not actsAsYou reads as "agent", so a new case needs its own branch here as well
    // as an entry in allCases.
    return case_ == actsAsYou ? QStringLiteral("actsAsYou") : QStringLiteral("agent");
}

// The match is exact and case-sensitive: "agent" is found, "Agent" gives none.
std::optional<AddAgentKind> AddAgentKind::fromRawValue(const QString& raw)
{
    for (AddAgentKind kind : allCases()) {
        if (kind.rawValue() == raw)
            return kind;
    }
    return std::nullopt;
}

QString AddAgentKind::title() const
{
    return case_ == actsAsYou ? QStringLiteral("Acts as you") : QStringLiteral("An agent");
}

QString AddAgentKind::detail() const
{
    if (case_ == actsAsYou)
        return QStringLiteral("It sees what you see. What it sends is from you, and says “via” its name.");
    return QStringLiteral("A member with its own name. People can mention it and send it work.");
}

const QString& AddAgentKind::actsAsYouSteps()
{
    static const QString text =
        QStringLiteral("Add Tallyforge to the app with this address, and choose “As me” when it asks.");
    return text;
}

const QString& AddAgentKind::nameHint()
{
    static const QString text = QStringLiteral("People see it and mention it.");
    return text;
}

const QString& AddAgentKind::setupPrompt()
{
    static const QString text = QStringLiteral("Setup prompt");
    return text;
}

const QString& AddAgentKind::setupNote()
{
    static const QString text = QStringLiteral(
        "Paste this into the agent (Claude Code, or any agent that can run commands). It sets itself up with tf, and "
        "asks you to allow it in your browser. A chat that can't run commands adds the MCP address instead.");
    return text;
}

const QString& AddAgentKind::cantSignIn()
{
    static const QString text = QStringLiteral("It can't sign in?");
    return text;
}

const QString& AddAgentKind::cantSignInNote()
{
    static const QString text = QStringLiteral(
        "A token for scripts, or for an agent that can't open a browser. Anyone with it can act as the agent in its "
        "lists.");
    return text;
}

const std::array<AddAgentKind::Vendor, 2>& AddAgentKind::vendors()
{
    static const std::array<Vendor, 2> all = [] {
        std::array<Vendor, 2> out;
        // The array's size sets the bound, not the table's. A third row in vendorHosts would be
        // left out until the array grew, and a shorter table would be read past its end.
        for (std::size_t i = 0; i < out.size(); ++i) {
            const VendorHost& v = vendorHosts[i];
            out[i] = Vendor{QString::fromUtf8(v.title), QString::fromLatin1(v.host) + QStringLiteral("/plugins"),
                            QString::fromLatin1(v.hint)};
        }
        return out;
    }();
    return all;
}

} // namespace tf
