/*
 * Turns a command bar result into the pieces its row draws, and decides whether the clipboard
 * holds a web address. Each kind of result has its own branch, and commands go on to a lookup that
 * chooses their symbol by ID. The branches read what the panel already holds, the tasks it has
 * shown and the context last drawn, and turn to the store only for a task not found there. Without
 * a context or a task they fall back to neutral values, so a row can be described even then.
 */
#include "app/shell/AppModel.h"
#include "app/shell/ProgramPasteboard.h"
#include "app/window/MainWindowController.h"
#include "app/window/commandbar/CommandBarPanel.h"
#include "core/present/ForgivingRead.h"
#include "core/store/Store.h"
#include "kit/desktop/AppPasteboard.h"

#include <QUrl>

#include <utility>

namespace tf::app {
namespace {

// Keys shown for commands whose catalogue entry gives none.
QString shortcutOf(const QString& id)
{
    // Asked only when a command's own hint is empty, so a hint always wins over this table. An ID
    // not listed gives an empty string, which ends up as no key caps.
    static const std::vector<std::pair<QString, QString>> table{
        {QStringLiteral("new-todo"), QStringLiteral("⌘N")},
        {QStringLiteral("new-list"), QStringLiteral("⇧⌘N")},
        {QStringLiteral("new-page"), QStringLiteral("⌃⌥⌘N")},
        {QStringLiteral("sidebar"), QStringLiteral("⌃⌘S")},
    };
    for (const auto& [command, keys] : table) {
        if (command == id) {
            return keys;
        }
    }
    return {};
}

QString plainSnippet(const CommandSearch::Hit& hit)
{
    // A hit in the task's own text needs no snippet, since the row's title already shows it.
    if (hit.matched == QStringLiteral("task")) {
        return {};
    }
    QString text = hit.snippet;
    text.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    // The pair goes first, so that "a\r\nb" gives one space and not two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    // U+2028 and U+2029 are Unicode's line and paragraph separators, which would also break the
    // single line.
    text.replace(QChar(0x2028), QLatin1Char(' ')).replace(QChar(0x2029), QLatin1Char(' '));
    return text;
}

const QString& checkmark()
{
    // Used as a hint, this mark means "the current choice" and not a key, so parts() compares
    // hints with it before making key caps.
    static const QString mark = QStringLiteral("✓");
    return mark;
}

} // namespace

// Fills only the pieces that suit the kind of result; the rest keep their defaults, and an unset
// checkbox or toggle means that the row has none.
CommandBarPanel::Parts CommandBarPanel::parts(const CommandSearch::Result& result) const
{
    Parts p;
    if (const auto* list = result.asList()) {
        p.symbol = QStringLiteral("list.bullet");
        p.text = list->title;
    } else if (const auto* item = result.asItem()) {
        p.text = item->title;
        p.detail = item->listTitle;
        p.snippet = plainSnippet(*item);
        std::optional<TaskRecord> task;
        // Tasks the panel already has are used first, which saves a read from the store for each
        // drawn row.
        if (const auto read = shownTasks_.find(item->taskID); read != shownTasks_.end()) {
            task = read->second;
        } else if (controller_) {
            // A read that fails gives an empty optional, so the row is still drawn.
            task = present::orNeutral([&] { return controller_->model().store().fetch<TaskRecord>(item->taskID); },
                std::optional<TaskRecord>());
        }
        // A task that can't be found is drawn as an open to-do: a circle and an unticked checkbox.
        const TaskRecord::Kind kind = task ? task->kind() : TaskRecord::Kind::todo;
        static const std::map<TaskRecord::Kind, QString> symbols{{TaskRecord::Kind::page, QStringLiteral("doc.text")},
            {TaskRecord::Kind::link, QStringLiteral("link")}, {TaskRecord::Kind::file, QStringLiteral("doc")},
            {TaskRecord::Kind::todo, QStringLiteral("circle")}};
        // at() throws for a kind without an entry, so a new kind needs its symbol in this map.
        p.symbol = symbols.at(kind);
        if (kind == TaskRecord::Kind::todo) {
            p.checkbox = task && task->completed;
        }
    } else if (const auto* all = std::get_if<CommandSearch::Result::ShowAll>(&result.value)) {
        p.symbol = QStringLiteral("magnifyingglass");
        p.text = tr("Show all results for “") + all->text + tr("”");
        p.keys = {QStringLiteral("⌘"), QStringLiteral("↩")};
    } else if (const auto* typed = std::get_if<CommandSearch::Result::Add>(&result.value)) {
        std::optional<ListRecord> target = drawnContext_ ? drawnContext_->addTo() : std::nullopt;
        // No context, no target and the inbox itself all end in the translated "Inbox"; any other
        // list gives its title.
        const QString name = target && !target->isInbox ? target->title : tr("Inbox");
        p.symbol = QStringLiteral("plus.circle");
        p.text = tr("Add “") + typed->text + tr("” to ") + name;
        p.detail = tr("⌥↩ Other list");
    } else if (const Command* command = result.asCommand()) {
        if (command->id == QStringLiteral("sound")) {
            p.symbol = QStringLiteral("speaker.wave.2");
            p.text = tr("Completion sound");
            p.toggle = drawnContext_ ? drawnContext_->soundOn : true;
            // Returns before the hint is looked at, so a hint such as "⌘S" adds no key caps beside
            // the switch.
            return p;
        }
        const bool completed = drawnContext_ && drawnContext_->selected && drawnContext_->selected->completed;
        p.symbol = symbol(command->id, completed);
        p.text = command->label;
        if (command->id.startsWith(QStringLiteral("go:"))) {
            // Cuts off as many characters as the translated "Go to " has, so "Go to Today" becomes
            // "Today". The label has to begin with that same translation.
            p.text = command->label.mid(tr("Go to ").size());
        }
        if (command->hint != checkmark()) {
            p.keys = CommandBarSections::keys(command->hint.isEmpty() ? shortcutOf(command->id) : command->hint);
        }
        // The arrow of a drill takes precedence over a check mark, as both use the detail.
        if (command->id.startsWith(QStringLiteral("drill:"))) {
            p.detail = QStringLiteral("›");
        } else if (command->hint == checkmark()) {
            p.detail = checkmark();
        }
    }
    return p;
}

// Tries prefixes first, then the special cases, then the exact IDs. "theme:Classic" matches a
// prefix, while "drill:theme" doesn't begin with "theme:" and is found among the exact ones.
QString CommandBarPanel::symbol(const QString& id, bool completed)
{
    struct Prefix {
        const char* prefix;
        const char* symbol;
    };
    static const std::vector<Prefix> prefixes{{"move:", "arrow.right"}, {"theme:", "paintpalette"},
        {"addto:", "list.bullet"}, {"font:", "textformat"}};
    for (const Prefix& p : prefixes) {
        if (id.startsWith(QLatin1String(p.prefix))) {
            return QString::fromLatin1(p.symbol);
        }
    }
    if (id == QStringLiteral("drill:font")) {
        return QStringLiteral("textformat");
    }
    // Light and dark come before the general "appearance:" test, which would otherwise catch them
    // too.
    if (id == QStringLiteral("appearance:light")) {
        return QStringLiteral("sun.max");
    }
    if (id == QStringLiteral("appearance:dark")) {
        return QStringLiteral("moon");
    }
    if (id.startsWith(QStringLiteral("appearance:")) || id == QStringLiteral("drill:appearance")) {
        return QStringLiteral("circle.lefthalf.filled");
    }
    if (id == QStringLiteral("complete")) {
        return completed ? QStringLiteral("circle") : QStringLiteral("checkmark.circle");
    }
    static const std::map<QString, QString> exact{
        {QStringLiteral("new-todo"), QStringLiteral("plus")},
        {QStringLiteral("add-link"), QStringLiteral("link.badge.plus")},
        {QStringLiteral("add-link-clipboard"), QStringLiteral("doc.on.clipboard")},
        {QStringLiteral("add-file"), QStringLiteral("paperclip")},
        {QStringLiteral("new-list"), QStringLiteral("list.bullet")},
        {QStringLiteral("go:inbox"), QStringLiteral("tray")},
        {QStringLiteral("go:today"), QStringLiteral("calendar")},
        {QStringLiteral("go:starred"), QStringLiteral("star")},
        {QStringLiteral("go:assigned"), QStringLiteral("person")},
        {QStringLiteral("go:tomorrow"), QStringLiteral("calendar.day.timeline.right")},
        {QStringLiteral("go:all"), QStringLiteral("tray.full")},
        {QStringLiteral("go:completed"), QStringLiteral("checkmark.circle")},
        {QStringLiteral("drill:due"), QStringLiteral("calendar")},
        {QStringLiteral("due-next-week"), QStringLiteral("calendar")},
        {QStringLiteral("due-pick"), QStringLiteral("calendar.badge.plus")},
        {QStringLiteral("drill:move"), QStringLiteral("arrow.right")},
        {QStringLiteral("drill:theme"), QStringLiteral("paintpalette")},
        {QStringLiteral("star"), QStringLiteral("star")},
        {QStringLiteral("quicklook"), QStringLiteral("eye")},
        {QStringLiteral("rename"), QStringLiteral("character.cursor.ibeam")},
        {QStringLiteral("due-today"), QStringLiteral("calendar")},
        {QStringLiteral("due-tomorrow"), QStringLiteral("calendar")},
        {QStringLiteral("due-none"), QStringLiteral("calendar.badge.minus")},
        {QStringLiteral("totodo"), QStringLiteral("checkmark.square")},
        {QStringLiteral("link"), QStringLiteral("link")},
        {QStringLiteral("indent"), QStringLiteral("arrow.right.to.line")},
        {QStringLiteral("delete"), QStringLiteral("trash")},
        {QStringLiteral("new-page"), QStringLiteral("square.and.pencil")},
        {QStringLiteral("sidebar"), QStringLiteral("sidebar.left")},
        {QStringLiteral("help"), QStringLiteral("keyboard")},
    };
    const auto found = exact.find(id);
    // An ID found nowhere gets the general command symbol, so a new command can be drawn before it
    // has an entry.
    return found == exact.end() ? QStringLiteral("command") : found->second;
}

// A web address only: one http or https address with a host, no white
// space inside, under 2000 characters.
std::optional<QString> CommandBarPanel::clipboardURL()
{
    const std::optional<QString> text = ProgramPasteboard::shared().text();
    if (!text) {
        return std::nullopt;
    }
    const QString trimmed = text->trimmed();
    // The limit applies after trimming, so 1999 characters pass and 2000 don't. White space at the
    // ends is gone by now; any that is left lies inside the text.
    if (trimmed.size() >= 2000 || std::any_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isSpace(); })) {
        return std::nullopt;
    }
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")) || url.host().isEmpty()) {
        return std::nullopt;
    }
    // Returns the text and not the parsed address, which keeps its spelling as it was copied.
    return trimmed;
}

} // namespace tf::app
