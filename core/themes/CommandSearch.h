#pragma once

#include "core/themes/Command.h"

#include <QString>

#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace tf {

// What the command bar shows for a typed text: matching commands, lists and
// to-dos found through the full-text index, each group cut to its limit.
struct CommandSearch {
    static constexpr qsizetype commandLimit = 3;
    static constexpr qsizetype listLimit = 5;
    static constexpr qsizetype itemLimit = 8;

    // A to-do found by the full-text search: `matched` is the kind of text
    // that matched ("task", "page", "subtask", ...), `snippet` the excerpt
    // with the matched words between "[" and "]".
    struct Hit {
        QString taskID;
        QString title;
        QString listTitle;
        QString matched;
        QString snippet;

        bool operator==(const Hit&) const = default;
    };

    // One row of the bar.
    struct Result {
        struct List {
            QString id;
            QString title;
            bool operator==(const List&) const = default;
        };
        // Asks to see every search result for the text.
        struct ShowAll {
            QString text;
            bool operator==(const ShowAll&) const = default;
        };
        // Asks to add the text as a new to-do.
        struct Add {
            QString text;
            bool operator==(const Add&) const = default;
        };

        std::variant<Command, List, Hit, ShowAll, Add> value;

        static Result command(Command command) { return {std::move(command)}; }
        static Result list(QString id, QString title) { return {List{std::move(id), std::move(title)}}; }
        static Result item(Hit hit) { return {std::move(hit)}; }
        static Result showAll(QString text) { return {ShowAll{std::move(text)}}; }
        static Result add(QString text) { return {Add{std::move(text)}}; }

        const Command* asCommand() const { return std::get_if<Command>(&value); }
        const List* asList() const { return std::get_if<List>(&value); }
        const Hit* asItem() const { return std::get_if<Hit>(&value); }

        // The stable key of the row, also what the recent choices keep:
        // "command:", "list:", "item:", "all:" or "add:" and the id or text.
        QString id() const;

        bool operator==(const Result&) const = default;
    };

    // The text for the full-text search: trimmed of spaces and tabs; none
    // when that is empty or asks for commands only (begins with ">").
    static std::optional<QString> searchWords(const QString& text);

    // The rows for the typed text, in display order. Nothing typed shows the
    // defaults; ">" searches the commands only; anything else gives commands,
    // lists and hits, "show all" when there were hits, and always "add".
    static std::vector<Result> results(const QString& text, const std::vector<Command>& commands,
        const std::vector<Result>& defaults, const std::vector<std::pair<QString, QString>>& lists,
        const std::vector<Hit>& hits);
};

} // namespace tf
