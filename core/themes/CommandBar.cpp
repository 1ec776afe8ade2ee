/*
 * Builds the rows of the command bar from a context that holds the selected item, the lists, the
 * current place and the settings. commands puts the rows for the selected item first, if there is
 * one, then those for creating, going places, sidebar, help and sound, and finally theme,
 * appearance and font. Ids are put together from fixed words and values, while labels can change
 * with the state. The tables are built on first use and handed out by reference, and the context
 * is only read.
 */
#include "core/themes/CommandBar.h"

#include "core/model/rules/LinkAddress.h"
#include "core/themes/RawText.h"
#include "core/themes/Theme.h"

#include <QUrl>

namespace tf {
namespace {

// Serves both as the symbol of the complete row and as the hint on a choice in effect.
const QString check = QStringLiteral("✓");
const QString dueGlyph = QStringLiteral("◷");
const QString moveGlyph = QStringLiteral("→");
const QString themeGlyph = QStringLiteral("◐");
const QString appearanceGlyph = QStringLiteral("◑");
const QString fontGlyph = QStringLiteral("Aa");

// A page, link or file item is not a to-do; an absent or unknown kind is.
bool countsAsTodo(const TaskRecord& item)
{
    return item.kind() == TaskRecord::Kind::todo;
}

// Points into the caller's lists, so it is valid only while they are; null when there is no inbox,
// the first one when there are several.
const ListRecord* firstInbox(const std::vector<ListRecord>& lists)
{
    for (const ListRecord& list : lists)
        if (list.isInbox)
            return &list;
    return nullptr;
}

// The host as the clipboard text writes it: the "www." test minds case, and
// the address parser lower-cases the host.
std::optional<QString> clipboardHost(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    // Strict parsing turns down malformed text, and some valid addresses, such as mailto: ones,
    // have no host; either way the plain row is shown.
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    QString host = LinkAddress::writtenHost(*text, url.scheme().size());
    // Encoded and international names: the parser's form.
    if (host.compare(url.host(), Qt::CaseInsensitive) != 0)
        host = url.host();
    if (host.startsWith(QLatin1String("www.")))
        host.remove(0, 4);
    return host;
}

Command addLinkRow(const CommandBar::Context& context)
{
    const QString glyph = QStringLiteral("↗");
    // The id tells the two rows apart; the host appears in the label alone, so a remembered id
    // holds no clipboard text.
    if (const std::optional<QString> host = clipboardHost(context.clipboardURL))
        return {QStringLiteral("add-link-clipboard"), QStringLiteral("Add link from clipboard: ") + *host, glyph, {}};
    return {QStringLiteral("add-link"), QStringLiteral("Add link…"), glyph, {}};
}

void appendItemCommands(std::vector<Command>& out, const CommandBar::Context& context, const TaskRecord& item)
{
    const bool todo = countsAsTodo(item);
    if (todo) {
        const QString label = item.completed ? QStringLiteral("Mark “") + item.title + QStringLiteral("” not done")
                                             : QStringLiteral("Complete “") + item.title + QStringLiteral("”");
        out.push_back({QStringLiteral("complete"), label, check, QStringLiteral("⌘↩")});
    }
    out.push_back({QStringLiteral("star"), item.starred ? QStringLiteral("Unstar") : QStringLiteral("Star"),
        QStringLiteral("★"), QStringLiteral("S")});
    out.push_back({QStringLiteral("drill:due"), QStringLiteral("Due…"), dueGlyph, {}});
    out.push_back({QStringLiteral("drill:move"), QStringLiteral("Move to…"), moveGlyph, {}});
    out.push_back({QStringLiteral("delete"), QStringLiteral("Delete"), QStringLiteral("⌫"), QStringLiteral("⌫")});
    out.push_back({QStringLiteral("rename"), QStringLiteral("Rename"), QStringLiteral("Aa"), QStringLiteral("↩")});
    out.push_back({QStringLiteral("quicklook"), QStringLiteral("Quick Look"), QStringLiteral("◎"), QStringLiteral("Space")});
    out.push_back({QStringLiteral("link"), QStringLiteral("Link to another item…"), QStringLiteral("∞"), {}});
    // An item that is not a to-do can be turned into one, and the subtask row is for to-dos, so
    // exactly one of these two rows appears.
    if (!todo)
        out.push_back({QStringLiteral("totodo"), QStringLiteral("Turn into to-do"), QStringLiteral("☐"), {}});
    else
        out.push_back({QStringLiteral("indent"), QStringLiteral("Make it a subtask of the item above"),
            QStringLiteral("⇥"), QStringLiteral("Tab")});
    out.push_back({QStringLiteral("due-today"), QStringLiteral("Due today"), dueGlyph, {}});
    out.push_back({QStringLiteral("due-tomorrow"), QStringLiteral("Due tomorrow"), dueGlyph, {}});
    out.push_back({QStringLiteral("due-next-week"), QStringLiteral("Due next week"), dueGlyph, {}});
    out.push_back({QStringLiteral("due-pick"), QStringLiteral("Pick a due date…"), dueGlyph, {}});
    if (item.dueDate)
        out.push_back({QStringLiteral("due-none"), QStringLiteral("Remove the due date"), dueGlyph, {}});
    // The list the item is in is left out. The id carries the list's id rather than its name, so
    // lists with equal titles stay separate commands.
    for (const ListRecord& list : context.lists)
        if (list.id != item.listID)
            out.push_back({QStringLiteral("move:") + list.id, QStringLiteral("Move to ") + CommandBar::name(list),
                moveGlyph, {}});
}

void appendChoices(std::vector<Command>& out, const CommandBar::Context& context)
{
    out.push_back({QStringLiteral("drill:theme"), QStringLiteral("Theme…"), themeGlyph, {}});
    for (const QString& theme : context.themes)
        out.push_back({QStringLiteral("theme:") + theme, QStringLiteral("Theme: ") + theme, themeGlyph, {}});
    out.push_back({QStringLiteral("drill:appearance"), QStringLiteral("Appearance…"), appearanceGlyph, {}});
    // The tables give value and label; the value goes into the id and is compared with the
    // context, so an unknown setting marks no row.
    for (const auto& [value, label] : CommandBar::appearances())
        out.push_back({QStringLiteral("appearance:") + value, QStringLiteral("Appearance: ") + label, appearanceGlyph,
            value == context.appearance ? check : QString()});
    out.push_back({QStringLiteral("drill:font"), QStringLiteral("Font…"), fontGlyph, {}});
    for (const auto& [value, label] : CommandBar::fonts())
        out.push_back({QStringLiteral("font:") + value, QStringLiteral("Font: ") + label, fontGlyph,
            value == context.font ? check : QString()});
}

} // namespace

std::optional<ListRecord> CommandBar::Context::addTo() const
{
    // A place that is not a list, or a list id that is not found, falls through to the inbox; the
    // result is empty only when that is missing too.
    if (here && here->startsWith(QLatin1String("list:")))
        for (const ListRecord& list : lists)
            if (QStringLiteral("list:") + list.id == *here)
                return list;
    if (const ListRecord* inbox = firstInbox(lists))
        return *inbox;
    return std::nullopt;
}

const std::vector<CommandBar::Pair>& CommandBar::appearances()
{
    static const std::vector<Pair> table{
        {QStringLiteral("system"), QStringLiteral("System")},
        {QStringLiteral("light"), QStringLiteral("Light")},
        {QStringLiteral("dark"), QStringLiteral("Dark")},
    };
    return table;
}

const std::vector<CommandBar::Pair>& CommandBar::fonts()
{
    // The lambda runs once, on the first call, and adds the "theme" row after those made from the
    // Theme::Font cases.
    static const std::vector<Pair> table = [] {
        std::vector<Pair> out;
        for (Theme::Font font : allCases<Theme::Font>())
            out.emplace_back(rawValue(font), label(font));
        out.emplace_back(QStringLiteral("theme"), QStringLiteral("The theme’s"));
        return out;
    }();
    return table;
}

// Here the label comes first and the keys second, the reverse of the value and label order above.
// The item rows repeat several of these keys as hints, such as "⌘↩", so a changed key must be
// changed in both places.
const std::vector<CommandBar::Pair>& CommandBar::shortcuts()
{
    static const std::vector<Pair> table{
        {QStringLiteral("Command bar"), QStringLiteral("⌘K")},
        {QStringLiteral("Keyboard shortcuts"), QStringLiteral("?")},
        {QStringLiteral("Move the selection"), QStringLiteral("↑ ↓")},
        {QStringLiteral("Quick Look"), QStringLiteral("Space")},
        {QStringLiteral("Complete a to-do"), QStringLiteral("⌘↩")},
        {QStringLiteral("Rename"), QStringLiteral("↩")},
        {QStringLiteral("Star"), QStringLiteral("S")},
        {QStringLiteral("Make it a subtask of the item above"), QStringLiteral("Tab")},
        {QStringLiteral("Delete"), QStringLiteral("⌫")},
        {QStringLiteral("Close, or deselect"), QStringLiteral("Esc")},
    };
    return table;
}

// Each word after "go:" has to equal the word after "smart:" in the context's place, or
// currentGoID cannot match the row; the inbox, when it is shown as a list, is matched by its id.
const std::vector<Command>& CommandBar::goTable()
{
    static const std::vector<Command> table{
        {QStringLiteral("go:inbox"), QStringLiteral("Go to Inbox"), QStringLiteral("▥"), {}},
        {QStringLiteral("go:today"), QStringLiteral("Go to Today"), QStringLiteral("◷"), {}},
        {QStringLiteral("go:starred"), QStringLiteral("Go to Starred"), QStringLiteral("★"), {}},
        {QStringLiteral("go:assigned"), QStringLiteral("Go to Assigned to me"), QStringLiteral("☺"), {}},
        {QStringLiteral("go:tomorrow"), QStringLiteral("Go to Tomorrow"), QStringLiteral("◶"), {}},
        {QStringLiteral("go:all"), QStringLiteral("Go to All"), QStringLiteral("▤"), {}},
        {QStringLiteral("go:completed"), QStringLiteral("Go to Completed"), QStringLiteral("✓"), {}},
    };
    return table;
}

// The inbox's stored title is ignored, so its move row reads "Move to Inbox" whatever that title
// is.
QString CommandBar::name(const ListRecord& list)
{
    return list.isInbox ? QStringLiteral("Inbox") : list.title;
}

// "smart:today" gives "go:today", and the first inbox's "list:" place gives "go:inbox". Any other
// list, or no place at all, gives nothing.
std::optional<QString> CommandBar::currentGoID(const Context& context)
{
    if (!context.here)
        return std::nullopt;
    const QString smart = QStringLiteral("smart:");
    if (context.here->startsWith(smart))
        return QStringLiteral("go:") + context.here->mid(smart.size());
    if (const ListRecord* inbox = firstInbox(context.lists); inbox && *context.here == QStringLiteral("list:") + inbox->id)
        return QStringLiteral("go:inbox");
    return std::nullopt;
}

std::vector<Command> CommandBar::commands(const Context& context)
{
    std::vector<Command> out;
    // Each list and theme adds at most one row; the constant leaves room for the rest, and a low
    // estimate would cost only a reallocation.
    out.reserve(context.lists.size() + static_cast<std::size_t>(context.themes.size()) + 48);
    if (context.selected)
        appendItemCommands(out, context, *context.selected);
    out.push_back({QStringLiteral("new-todo"), QStringLiteral("New to-do"), QStringLiteral("+"), {}});
    out.push_back({QStringLiteral("new-page"), QStringLiteral("New page"), QStringLiteral("✎"), {}});
    out.push_back(addLinkRow(context));
    out.push_back({QStringLiteral("add-file"), QStringLiteral("Add file…"), QStringLiteral("▭"), {}});
    out.push_back({QStringLiteral("new-list"), QStringLiteral("New list"), QStringLiteral("≡"), {}});
    const std::optional<QString> here = currentGoID(context);
    // An empty here differs from every id, so all the go rows are kept then.
    for (const Command& go : goTable())
        if (go.id != here)
            out.push_back(go);
    // The label names what the command will do, not the present state, while the id stays the
    // same; the sound row works likewise.
    out.push_back({QStringLiteral("sidebar"),
        context.sidebarHidden ? QStringLiteral("Show sidebar") : QStringLiteral("Hide sidebar"), QStringLiteral("▤"), {}});
    out.push_back({QStringLiteral("help"), QStringLiteral("Keyboard shortcuts"), QStringLiteral("?"), QStringLiteral("?")});
    out.push_back({QStringLiteral("sound"),
        context.soundOn ? QStringLiteral("Turn completion sound off") : QStringLiteral("Turn completion sound on"),
        QStringLiteral("♪"), {}});
    appendChoices(out, context);
    return out;
}

} // namespace tf
