/*
 * Finds lists for a typed query in steps from exact to loose: id, title, name, then suggestions.
 * The first step with a hit returns all its hits and ends the search, so matches and suggestions
 * are never both filled.
 */
#include "core/model/rules/ListLookup.h"

#include "core/model/rules/ListTitle.h"
#include "core/model/values/Text.h"

namespace tf::ListLookup {

namespace {

constexpr size_t maxSuggestions = 3;

const QString inboxWord = QStringLiteral("inbox");

template <typename Pred>
std::vector<ListRecord> where(const std::vector<ListRecord>& lists, Pred pred)
{
    std::vector<ListRecord> out;
    for (const auto& list : lists) {
        if (pred(list)) {
            out.push_back(list);
        }
    }
    return out;
}

QString lower(const QString& text)
{
    // Composed form makes "e" with a combining accent equal to "é"; without it, equal-looking
    // titles could differ.
    return Text::lowercased(text).normalized(QString::NormalizationForm_C);
}

} // namespace

Result find(const QString& query, const std::vector<ListRecord>& lists, const IDMatches& idMatches)
{
    const QString q = Text::trimmedSpacesAndTabs(query);
    const QString ql = lower(q);

    auto byID = where(lists, [&](const ListRecord& l) { return idMatches && idMatches(l.id, q); });
    if (!byID.empty()) {
        return {std::move(byID), {}};
    }

    auto byTitle = where(lists, [&](const ListRecord& l) {
        // The inbox answers to its own title and to the word "inbox".
        return lower(l.title) == ql || (l.isInbox && ql == inboxWord);
    });
    if (!byTitle.empty()) {
        return {std::move(byTitle), {}};
    }

    if (!q.isEmpty()) {
        const QString name = lower(ListTitle::split(q).name);
        auto byName = where(lists, [&](const ListRecord& l) { return lower(ListTitle::sidebarName(l)) == name; });
        if (!byName.empty()) {
            return {std::move(byName), {}};
        }
    }

    // An empty text is contained in every title, so going on would suggest the first lists for a
    // blank query.
    if (ql.isEmpty()) {
        return {};
    }

    std::vector<ListRecord> suggestions;
    for (const auto& l : lists) {
        if (suggestions.size() == maxSuggestions) {
            break;
        }
        const QString title = l.isInbox ? inboxWord : lower(l.title);
        const QString name = lower(ListTitle::sidebarName(l));
        // Looks both ways: "groc" lies within "groceries", and "my work today" holds the name
        // "work". An empty name is skipped because every query contains it.
        if (title.contains(ql) || (!name.isEmpty() && ql.contains(name))) {
            suggestions.push_back(l);
        }
    }
    return {{}, std::move(suggestions)};
}

} // namespace tf::ListLookup
