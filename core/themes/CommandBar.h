#pragma once

#include "core/model/records/ListRecord.h"
#include "core/model/records/TaskRecord.h"
#include "core/themes/Command.h"
#include "core/themes/CommandSearch.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace tf {

// The command bar's catalogue: every action of the program as a command,
// for what is true when the bar opens. Pure: values in, values out. Labels,
// glyphs and hints keep the designed symbols ("⌘"); windows show the keys
// in this desktop's form.
struct CommandBar {
    using Pair = std::pair<QString, QString>;

    // What the bar knows when it opens.
    struct Context {
        // The item when exactly one is selected.
        std::optional<TaskRecord> selected;
        // Every list of the store, in the store's order.
        std::vector<ListRecord> lists;
        // The names of the catalogue's themes, in order.
        QStringList themes;
        bool soundOn = true;
        bool sidebarHidden = false;
        // "smart:" and a smart list's name, or "list:" and a list id; none
        // for any other place.
        std::optional<QString> here;
        // A web address on the clipboard, offered as a link to add.
        std::optional<QString> clipboardURL;
        // Ids of the lists chosen in the bar, newest first.
        QStringList recentLists;
        // "system", "light" or "dark".
        QString appearance = QStringLiteral("system");
        // A font's raw text, or "theme".
        QString font = QStringLiteral("theme");

        // Where new items go: the list shown, else the inbox, else none.
        std::optional<ListRecord> addTo() const;
    };

    // Values and labels.
    static const std::vector<Pair>& appearances();
    static const std::vector<Pair>& fonts();
    // What and keys, as the help panel lists them.
    static const std::vector<Pair>& shortcuts();
    // The places to go: id, label and glyph, in order.
    static const std::vector<Command>& goTable();

    // "Inbox" for the inbox, else the list's title.
    static QString name(const ListRecord& list);
    // The go command of the place shown ("go:today", "go:inbox"); none when
    // the place has none.
    static std::optional<QString> currentGoID(const Context& context);

    // The whole catalogue for the context, in display order.
    static std::vector<Command> commands(const Context& context);
    // The choices behind a drill-down command ("drill:" and the name); an
    // unknown name has none.
    static std::vector<Command> drill(const QString& name, const Context& context);
    // The heading over a drill's choices; an unknown name is its own heading.
    static QString drillTitle(const QString& name);
    // The commands, in order, whose lower-cased label holds every typed word;
    // at most `limit`. No words keep every command.
    static std::vector<Command> matches(const QString& text, const std::vector<Command>& commands, qsizetype limit);

    // What the bar shows before anything is typed.
    static std::vector<CommandSearch::Result> defaults(const Context& context);
};

} // namespace tf
