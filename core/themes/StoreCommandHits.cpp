/*
 * Turns a typed text into hits for the command bar. CommandSearch::searchWords decides whether to
 * search at all; then a single read collects the list names and runs the full-text search, and a
 * TfError thrown in it gives an empty result.
 */
#include "core/themes/StoreCommandHits.h"

#include "core/store/SearchHits.h"
#include "core/store/Store.h"
#include "core/themes/CommandBar.h"
#include "platform/error/TfError.h"

#include <QHash>

namespace tf::themes {
namespace {

// One more than CommandSearch::itemLimit, which cuts the rows shown to eight.
constexpr std::int64_t hitLimit = 9;

// The bar works on while the database cannot answer: a failed read is
// nothing found.
template <class F>
auto orNothing(F&& read) -> decltype(read())
{
    try {
        return read();
    } catch (const TfError&) {
        return {};
    }
}

} // namespace

std::vector<CommandSearch::Hit> commandHits(const Store& store, const QString& text)
{
    const std::optional<QString> words = CommandSearch::searchWords(text);
    if (!words)
        return {};
    return orNothing([&] {
        return store.readApart([&](sql::Handle& h) {
            QHash<QString, QString> names;
            for (const ListRecord& list : Store::lists(h))
                if (!names.contains(list.id))
                    names.insert(list.id, CommandBar::name(list));
            std::vector<CommandSearch::Hit> out;
            for (const Store::SearchHit& hit : SearchHits::search(*words, hitLimit, h)) {
                const auto name = names.constFind(hit.task.listID);
                // The search has already counted this hit towards its limit, so skipping it can
                // leave fewer than nine.
                if (name == names.constEnd())
                    continue;
                out.push_back({hit.task.id, hit.task.title, *name, hit.kind, hit.snippet});
            }
            return out;
        });
    });
}

} // namespace tf::themes
