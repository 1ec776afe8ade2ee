/*
 * Answers two questions about a set of commands: which choices stand behind a drill-down, and
 * which commands match typed text. A drill is picked by its bare name, and its rows are built from
 * the context by one of three helpers or, for themes, in place. Each row's id is a prefix for its
 * kind plus the value chosen. The same names key the headings, so a new drill needs an entry in
 * both drill and drillTitle.
 */
#include "core/model/values/Text.h"
#include "core/themes/CommandBar.h"

#include <QHash>

namespace tf {
namespace {

std::vector<Command> dueChoices(const CommandBar::Context& context)
{
    if (!context.selected)
        return {};
    const QString glyph = QStringLiteral("◷");
    std::vector<Command> out{
        {QStringLiteral("due-today"), QStringLiteral("Today"), glyph, {}},
        {QStringLiteral("due-tomorrow"), QStringLiteral("Tomorrow"), glyph, {}},
        {QStringLiteral("due-next-week"), QStringLiteral("Next week"), glyph, {}},
        {QStringLiteral("due-pick"), QStringLiteral("Pick a date…"), glyph, {}},
    };
    // An item without a due date gets four rows instead of five, as there is nothing to remove.
    if (context.selected->dueDate)
        out.push_back({QStringLiteral("due-none"), QStringLiteral("No due date"), glyph, {}});
    return out;
}

// Keeps the order of the context's lists. With leaveOut empty no id equals it, so every list is
// offered.
std::vector<Command> listChoices(const CommandBar::Context& context, const QString& prefix, const QString& glyph,
    const std::optional<QString>& leaveOut)
{
    std::vector<Command> out;
    for (const ListRecord& list : context.lists)
        if (list.id != leaveOut)
            out.push_back({prefix + list.id, CommandBar::name(list), glyph, {}});
    return out;
}

// The check mark goes to the value equal to current, case included: "Dark" marks nothing where the
// value is "dark".
std::vector<Command> pairChoices(const std::vector<CommandBar::Pair>& pairs, const QString& prefix,
    const QString& glyph, const QString& current)
{
    std::vector<Command> out;
    for (const auto& [value, label] : pairs)
        out.push_back({prefix + value, label, glyph, value == current ? QStringLiteral("✓") : QString()});
    return out;
}

} // namespace

std::vector<Command> CommandBar::drill(const QString& name, const Context& context)
{
    if (name == u"due")
        return dueChoices(context);
    if (name == u"move") {
        if (!context.selected)
            return {};
        // The item's own list is left out, since moving it there would change nothing.
        return listChoices(context, QStringLiteral("move:"), QStringLiteral("→"), context.selected->listID);
    }
    if (name == u"theme") {
        std::vector<Command> out;
        for (const QString& theme : context.themes)
            out.push_back({QStringLiteral("theme:") + theme, theme, QStringLiteral("◐"), {}});
        return out;
    }
    if (name == u"add-to")
        return listChoices(context, QStringLiteral("addto:"), QStringLiteral("≡"), std::nullopt);
    if (name == u"appearance")
        return pairChoices(appearances(), QStringLiteral("appearance:"), QStringLiteral("◑"), context.appearance);
    if (name == u"font")
        return pairChoices(fonts(), QStringLiteral("font:"), QStringLiteral("Aa"), context.font);
    return {};
}

QString CommandBar::drillTitle(const QString& name)
{
    static const QHash<QString, QString> titles{
        {QStringLiteral("due"), QStringLiteral("Due")},
        {QStringLiteral("move"), QStringLiteral("Move to")},
        {QStringLiteral("theme"), QStringLiteral("Theme")},
        {QStringLiteral("appearance"), QStringLiteral("Appearance")},
        {QStringLiteral("font"), QStringLiteral("Font")},
        {QStringLiteral("add-to"), QStringLiteral("Add to")},
    };
    // The name is passed as the fallback too, so "colour" is headed "colour".
    return titles.value(name, name);
}

// Keeps the order of the commands given and does no ranking, so the limit cuts off the later ones.
std::vector<Command> CommandBar::matches(const QString& text, const std::vector<Command>& commands, qsizetype limit)
{
    const QStringList words = Text::words(Text::lowercased(text));
    std::vector<Command> out;
    for (const Command& command : commands) {
        // Tested before a command is looked at, so a limit of 0 or less gives an empty result.
        if (static_cast<qsizetype>(out.size()) >= limit)
            break;
        // Without words the label is never read, and all stays true below, so the command is kept.
        const QString label = words.isEmpty() ? QString() : Text::lowercased(command.label);
        bool all = true;
        // Words match anywhere in the label and in any order: "tom due" finds "Due tomorrow".
        for (const QString& word : words)
            all = all && label.contains(word);
        if (all)
            out.push_back(command);
    }
    return out;
}

} // namespace tf
