#pragma once

#include "core/model/records/ListRecord.h"
#include "core/themes/Command.h"
#include "core/themes/CommandBar.h"
#include "core/themes/CommandSearch.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace tf {

// How the command bar's results are put under headings, which recent
// choices it shows, what it remembers of them between uses, and the key caps
// at the end of a row. Pure: the panel keeps the remembered keys.
struct CommandBarSections {
    static constexpr qsizetype recentLimit = 3;

    struct Section {
        QString title;
        std::vector<CommandSearch::Result> results;

        bool operator==(const Section&) const = default;
    };

    // A remembered to-do as a row; none when it is gone.
    using ItemLookup = std::function<std::optional<CommandSearch::Result>(const QString& taskID)>;

    // The results under their headings, in display order. With nothing typed
    // the recent choices come first under "Recent" and are not repeated
    // below; a result joins the earlier section of its heading, except that
    // nothing ever joins a section titled "Recent".
    static std::vector<Section> sections(const QString& query, const std::vector<CommandSearch::Result>& results,
        const std::vector<CommandSearch::Result>& recent, const CommandBar::Context& context);
    // The heading of one result.
    static QString section(const CommandSearch::Result& result, const CommandBar::Context& context, bool typed);

    // The remembered keys ("command:", "list:" or "item:" and an id) that
    // still name something, as rows, each once; at most recentLimit. Keys of
    // deleted lists, of commands the context no longer offers, of gone
    // to-dos and of no known kind are skipped.
    static std::vector<CommandSearch::Result> recent(const QStringList& keys, const std::vector<Command>& commands,
        const std::vector<ListRecord>& lists, const ItemLookup& item);

    // The memories of the bar: the key first, then the earlier entries in
    // their order without the key, at most `keep` of them in all.
    static QStringList remember(const QString& key, const QStringList& entries, qsizetype keep);

    // A shortcut text as the caps drawn for it: each leading modifier symbol
    // (⌘ ⇧ ⌥ ⌃) a cap of its own, the rest one cap ("⌘↩" → "⌘", "↩").
    static QStringList keys(const QString& hint);
};

} // namespace tf
