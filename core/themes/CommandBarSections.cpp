#include "core/themes/CommandBarSections.h"

#include "core/model/values/Text.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace tf {
namespace {

const QString recentTitle = QStringLiteral("Recent");

const QSet<QString>& itemCommands()
{
    static const QSet<QString> ids{QStringLiteral("complete"), QStringLiteral("star"), QStringLiteral("drill:due"),
        QStringLiteral("drill:move"), QStringLiteral("delete"), QStringLiteral("quicklook"), QStringLiteral("rename"),
        QStringLiteral("due-today"), QStringLiteral("due-tomorrow"), QStringLiteral("due-next-week"),
        QStringLiteral("due-pick"), QStringLiteral("due-none"), QStringLiteral("totodo"), QStringLiteral("link"),
        QStringLiteral("indent")};
    return ids;
}

const QSet<QString>& addCommands()
{
    static const QSet<QString> ids{QStringLiteral("new-todo"), QStringLiteral("new-page"), QStringLiteral("add-link"),
        QStringLiteral("add-link-clipboard"), QStringLiteral("add-file"), QStringLiteral("new-list")};
    return ids;
}

QString itemHeading(const CommandBar::Context& context)
{
    if (!context.selected)
        return QStringLiteral("To-do");
    if (QString title = Text::trimmed(context.selected->title); !title.isEmpty())
        return title;
    switch (context.selected->kind()) {
    case TaskRecord::Kind::page: return QStringLiteral("Page");
    case TaskRecord::Kind::link: return QStringLiteral("Link");
    case TaskRecord::Kind::file: return QStringLiteral("File");
    case TaskRecord::Kind::todo: break;
    }
    return QStringLiteral("To-do");
}

QString addHeading(const CommandBar::Context& context)
{
    const std::optional<ListRecord> target = context.addTo();
    return QStringLiteral("Add to ") + (!target || target->isInbox ? QStringLiteral("Inbox") : target->title);
}

QString commandHeading(const QString& id, const CommandBar::Context& context)
{
    if (itemCommands().contains(id))
        return itemHeading(context);
    if (addCommands().contains(id))
        return addHeading(context);
    if (id.startsWith(QLatin1String("go:")))
        return QStringLiteral("Go to");
    if (id.startsWith(QLatin1String("move:")))
        return QStringLiteral("Move to");
    if (id.startsWith(QLatin1String("theme:")) || id == u"drill:theme")
        return QStringLiteral("Themes");
    if (id.startsWith(QLatin1String("appearance:")) || id.startsWith(QLatin1String("font:"))
        || id == u"drill:appearance" || id == u"drill:font")
        return QStringLiteral("Appearance");
    return QStringLiteral("General");
}

// What comes after a key's prefix; none when the key has another prefix.
std::optional<QString> after(const QString& key, QLatin1String prefix)
{
    if (!key.startsWith(prefix))
        return std::nullopt;
    return key.mid(prefix.size());
}

std::optional<CommandSearch::Result> recalled(const QString& key, const QHash<QString, const Command*>& commands,
    const std::vector<ListRecord>& lists, const CommandBarSections::ItemLookup& item)
{
    if (const std::optional<QString> id = after(key, QLatin1String("command:"))) {
        if (const Command* command = commands.value(*id))
            return CommandSearch::Result::command(*command);
        return std::nullopt;
    }
    if (const std::optional<QString> id = after(key, QLatin1String("list:"))) {
        for (const ListRecord& list : lists)
            if (list.id == *id)
                return CommandSearch::Result::list(list.id, CommandBar::name(list));
        return std::nullopt;
    }
    if (const std::optional<QString> id = after(key, QLatin1String("item:")); id && item)
        return item(*id);
    return std::nullopt;
}

} // namespace

QString CommandBarSections::section(const CommandSearch::Result& result, const CommandBar::Context& context, bool typed)
{
    if (const Command* command = result.asCommand())
        return commandHeading(command->id, context);
    if (result.asList())
        return typed ? QStringLiteral("Lists") : QStringLiteral("Go to");
    if (std::holds_alternative<CommandSearch::Result::Add>(result.value))
        return {};
    return QStringLiteral("Items");
}

std::vector<CommandBarSections::Section> CommandBarSections::sections(const QString& query,
    const std::vector<CommandSearch::Result>& results, const std::vector<CommandSearch::Result>& recent,
    const CommandBar::Context& context)
{
    const bool typed = !Text::trimmedSpacesAndTabs(query).isEmpty();
    std::vector<Section> out;
    std::vector<CommandSearch::Result> rest = results;
    if (!typed) {
        QSet<QString> seen;
        std::vector<CommandSearch::Result> kept;
        for (const CommandSearch::Result& result : recent) {
            QString id = result.id();
            if (!seen.contains(id))
                kept.push_back(result);
            seen.insert(std::move(id));
        }
        if (!kept.empty()) {
            kept.resize(std::min<std::size_t>(kept.size(), recentLimit));
            out.push_back({recentTitle, std::move(kept)});
            std::erase_if(rest, [&](const CommandSearch::Result& r) { return seen.contains(r.id()); });
        }
    }
    QHash<QString, std::size_t> byTitle;
    for (CommandSearch::Result& result : rest) {
        QString title = section(result, context, typed);
        if (title != recentTitle) {
            if (const auto found = byTitle.constFind(title); found != byTitle.constEnd()) {
                out[*found].results.push_back(std::move(result));
                continue;
            }
            byTitle.insert(title, out.size());
        }
        out.push_back({std::move(title), {std::move(result)}});
    }
    return out;
}

std::vector<CommandSearch::Result> CommandBarSections::recent(const QStringList& keys,
    const std::vector<Command>& commands, const std::vector<ListRecord>& lists, const ItemLookup& item)
{
    QHash<QString, const Command*> byID;
    for (const Command& command : commands)
        if (!byID.contains(command.id))
            byID.insert(command.id, &command);
    std::vector<CommandSearch::Result> out;
    QSet<QString> shown;
    for (const QString& key : keys) {
        if (static_cast<qsizetype>(out.size()) == recentLimit)
            break;
        std::optional<CommandSearch::Result> result = recalled(key, byID, lists, item);
        if (!result || shown.contains(result->id()))
            continue;
        shown.insert(result->id());
        out.push_back(std::move(*result));
    }
    return out;
}

QStringList CommandBarSections::remember(const QString& key, const QStringList& entries, qsizetype keep)
{
    QStringList out{key};
    for (const QString& entry : entries) {
        if (entry != key) {
            out.push_back(entry);
        }
    }
    out.resize(std::clamp<qsizetype>(keep, 0, out.size()));
    return out;
}

QStringList CommandBarSections::keys(const QString& hint)
{
    static const QString modifiers = QStringLiteral("⌘⇧⌥⌃");
    QString rest = Text::trimmedSpacesAndTabs(hint);
    if (rest.isEmpty())
        return {};
    QStringList caps;
    while (Text::characterCount(rest) >= 2 && modifiers.contains(rest.front())) {
        caps.push_back(rest.left(1));
        rest.remove(0, 1);
    }
    caps.push_back(rest);
    return caps;
}

} // namespace tf
