/*
 * Sorts a list's to-dos into titled, ordered sections and decides which groupings a list offers. A
 * grouping request passes through applied(), which falls back to the list's standard one.
 * sections() then builds on placedSections(), which asks membershipsOf() where each item belongs,
 * opens one section per distinct id and sorts the sections by their order keys. The section ids
 * built here are read back by member() and compared in the grouping store, so their spelling must
 * stay in step. selectedRows() works apart from this, on rows already laid out.
 */
#include "core/present/Grouping.h"

#include "core/model/values/Text.h"
#include "core/present/QuickAdd.h"
#include "core/store/DayKey.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <numeric>

namespace tf {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("Grouping", text);
}

using OrderKey = QStringList;

// One section an item belongs to.
struct Membership {
    // Items whose memberships share this id fall into one section.
    QString id;
    QString title;
    // Usually led by a digit that puts the catch-all section last, with later elements settling
    // the order among the rest.
    OrderKey order;
};

// When one key is the start of the other, the shorter goes first: {"0"} before {"0", "a"}. Equal
// keys are less in neither direction, which leaves their order to the stable sort.
bool orderLess(const OrderKey& a, const OrderKey& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int c = Text::compareCodePoints(a[i], b[i]);
        if (c != 0)
            return c < 0;
    }
    return a.size() < b.size();
}

// Days are compared as text, so "<" means earlier only while both are written year first at a
// fixed width, as in "2024-09-30" < "2024-10-01".
Membership dateMembership(const std::optional<QString>& due, const QString& today, const QString& tomorrow)
{
    if (!due)
        return {QStringLiteral("date:none"), tr("No date"), {QStringLiteral("4")}};
    if (*due == today)
        return {QStringLiteral("date:today"), tr("Today"), {QStringLiteral("1")}};
    if (*due < today)
        return {QStringLiteral("date:overdue"), tr("Overdue"), {QStringLiteral("0")}};
    if (*due == tomorrow)
        return {QStringLiteral("date:tomorrow"), tr("Tomorrow"), {QStringLiteral("2")}};
    return {QStringLiteral("date:later"), tr("Later"), {QStringLiteral("3")}};
}

// Dereferences the assignee's id, so callers check it first. An id "u1" named "Ann" under "person"
// gives the section "person:u1" with the key {"0", "ann", "u1"}; the id at the end gives two
// people of the same name a fixed order.
Membership named(const QString& prefix, const Grouping::Item& item)
{
    const QString name = item.assigneeName.value_or(QString());
    return {prefix + QLatin1Char(':') + *item.assigneeID, name,
        {QStringLiteral("0"), Text::lowercased(name), *item.assigneeID}};
}

// An absent or unknown status ends in the plain "status" section. The grouping store picks out
// "status:working", "status:quiet" and "status" by these exact ids.
Membership statusMembership(const std::optional<QString>& status)
{
    if (status == u"working")
        return {QStringLiteral("status:working"), tr("Working"), {QStringLiteral("0")}};
    if (status == u"queued")
        return {QStringLiteral("status:queued"), tr("Queued"), {QStringLiteral("1")}};
    if (status == u"quiet")
        return {QStringLiteral("status:quiet"), tr("Quiet"), {QStringLiteral("2")}};
    return {QStringLiteral("status"), tr("No agent"), {QStringLiteral("3")}};
}

std::vector<Membership> membershipsOf(Grouping grouping, const Grouping::Item& item, const QString& today,
    const QString& tomorrow)
{
    switch (grouping) {
    case Grouping::ungrouped:
        return {};
    case Grouping::list:
        // Keys compare as text, so the rank is padded to eight digits: 2 and 10 become "00000002"
        // and "00000010", where a bare "10" would come before "2". The rank notListed keeps its 19
        // digits and, starting with "4", follows the zero-led ranks.
        return {{QStringLiteral("list:") + item.listID, item.listTitle,
            {QStringLiteral("%1").arg(item.listRank, 8, 10, QLatin1Char('0'))}}};
    case Grouping::tag: {
        const QStringList tags = QuickAdd::hashtags(item.title);
        if (tags.isEmpty())
            return {{QStringLiteral("tag"), tr("No tag"), {QStringLiteral("1")}}};
        // A to-do with several tags belongs to several sections, so its place can appear more than
        // once in the result.
        std::vector<Membership> out;
        for (const QString& t : tags)
            out.push_back({QStringLiteral("tag:") + t, QLatin1Char('#') + t, {QStringLiteral("0"), t}});
        return out;
    }
    case Grouping::date:
        return {dateMembership(item.dueDate, today, tomorrow)};
    case Grouping::person:
        if (item.assigneeID)
            return {named(QStringLiteral("person"), item)};
        return {{QStringLiteral("person"), tr("Unassigned"), {QStringLiteral("1")}}};
    case Grouping::agent:
        // A to-do assigned to a person who is no agent goes under "No agent" with the unassigned
        // ones.
        if (item.assigneeID && item.assigneeIsAgent)
            return {named(QStringLiteral("agent"), item)};
        return {{QStringLiteral("agent"), tr("No agent"), {QStringLiteral("1")}}};
    case Grouping::status:
        return {statusMembership(item.agentStatus)};
    }
    return {};
}

} // namespace

const std::array<Grouping, 7>& Grouping::allCases()
{
    // This order is also the menu order of the smart lists for which choices() returns the whole
    // array.
    static constexpr std::array<Grouping, 7> cases{ungrouped, list, tag, date, person, agent, status};
    return cases;
}

// The match is exact and case-sensitive: "none" gives ungrouped, while "None" or an empty text
// gives no grouping.
std::optional<Grouping> Grouping::fromRawValue(const QString& raw)
{
    for (Grouping grouping : allCases()) {
        if (grouping.rawValue() == raw)
            return grouping;
    }
    return std::nullopt;
}

QString Grouping::rawValue() const
{
    switch (case_) {
    case ungrouped:
        // The raw text differs from the enumerator's name here. Changing any raw text would make
        // fromRawValue() miss choices already stored.
        return QStringLiteral("none");
    case list:
        return QStringLiteral("list");
    case tag:
        return QStringLiteral("tag");
    case date:
        return QStringLiteral("date");
    case person:
        return QStringLiteral("person");
    case agent:
        return QStringLiteral("agent");
    case status:
        return QStringLiteral("status");
    }
    return {};
}

QString Grouping::label() const
{
    switch (case_) {
    case ungrouped:
        return tr("None");
    case list:
        return tr("List");
    case tag:
        return tr("Tag");
    case date:
        return tr("Date");
    case person:
        return tr("Person");
    case agent:
        return tr("Agent");
    case status:
        return tr("Agent status");
    }
    return {};
}

QString Grouping::pill() const
{
    if (case_ == ungrouped)
        return tr("Group by");
    return tr("By %1").arg(label().toLower());
}

std::vector<Grouping> Grouping::choices(std::optional<SmartList> smart)
{
    if (!smart)
        return {ungrouped, tag, date, person, agent, status};
    switch (*smart) {
    case SmartList::Agents:
        return {status, agent, list, date, person, tag, ungrouped};
    case SmartList::Completed:
        // With nothing offered, applied() ignores any chosen grouping and returns the standard
        // one, ungrouped.
        return {};
    case SmartList::Assigned:
    case SmartList::Starred:
    case SmartList::Today:
    case SmartList::Tomorrow:
    case SmartList::All:
        break;
    }
    return {allCases().begin(), allCases().end()};
}

Grouping Grouping::standard(std::optional<SmartList> smart)
{
    if (!smart)
        return ungrouped;
    switch (*smart) {
    case SmartList::Assigned:
    case SmartList::Starred:
    case SmartList::All:
        return list;
    case SmartList::Agents:
        return status;
    case SmartList::Today:
    case SmartList::Tomorrow:
    case SmartList::Completed:
        break;
    }
    return ungrouped;
}

// A grouping chosen elsewhere may not be offered here: by list on an ordinary list gives
// ungrouped, and on Agents it is kept.
Grouping Grouping::applied(std::optional<Grouping> chosen, std::optional<SmartList> smart)
{
    const std::vector<Grouping> offered = choices(smart);
    if (chosen && std::find(offered.begin(), offered.end(), *chosen) != offered.end())
        return *chosen;
    return standard(smart);
}

std::optional<std::vector<Grouping::Section>> Grouping::sections(const std::vector<Item>& items,
    const QString& today) const
{
    std::optional<std::vector<Placed>> placed = placedSections(items, today);
    if (!placed)
        return std::nullopt;
    std::vector<Section> out;
    out.reserve(placed->size());
    for (Placed& section : *placed) {
        QStringList ids;
        ids.reserve(static_cast<qsizetype>(section.places.size()));
        // Places index the same `items` that were grouped, so the ids keep the items' order.
        for (const std::size_t at : section.places)
            ids.push_back(items[at].id);
        out.push_back(Section{std::move(section.id), std::move(section.title), std::move(ids)});
    }
    return out;
}

// By tag, the titles "#b" and "#a #b" open b with places {0, 1} and a with {1}; sorting by key
// then returns a before b. Without items the result is an empty vector, not none, which is kept
// for ungrouped.
std::optional<std::vector<Grouping::Placed>> Grouping::placedSections(const std::vector<Item>& items,
    const QString& today) const
{
    if (case_ == ungrouped)
        return std::nullopt;
    const QString tomorrow = DayKey::dayAfter(today);
    // `opened` and `orders` run in parallel, and `byID` holds the index into both. An index stays
    // valid when the vectors grow, where a pointer would not.
    std::vector<Placed> opened;
    std::vector<OrderKey> orders;
    QHash<QString, std::size_t> byID;
    for (std::size_t i = 0; i < items.size(); ++i) {
        for (Membership& m : membershipsOf(*this, items[i], today, tomorrow)) {
            const auto at = byID.constFind(m.id);
            if (at != byID.cend()) {
                // The section keeps the title and order key of the item that opened it; those of
                // later items are dropped.
                opened[*at].places.push_back(i);
                continue;
            }
            // The size is taken before the push, so it is the index the new section is about to
            // get.
            byID.insert(m.id, opened.size());
            opened.push_back(Placed{m.id, std::move(m.title), {i}});
            orders.push_back(std::move(m.order));
        }
    }
    // Indexes are sorted instead of the sections, since moving `opened` alone would part it from
    // `orders` during the sort.
    std::vector<std::size_t> order(opened.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
        [&](std::size_t a, std::size_t b) { return orderLess(orders[a], orders[b]); });
    std::vector<Placed> out;
    out.reserve(order.size());
    for (std::size_t i : order)
        out.push_back(std::move(opened[i]));
    return out;
}

std::optional<QString> Grouping::member(const QString& ofSection)
{
    // The colon is part of the prefix: "person:u1" gives "u1", while the unassigned section's bare
    // "person" gives none.
    for (const QLatin1String prefix : {QLatin1String("person:"), QLatin1String("agent:")}) {
        if (ofSection.startsWith(prefix))
            return ofSection.mid(prefix.size());
    }
    return std::nullopt;
}

// With rows t1/k1, t2/k2, t1/k3, both to-dos selected and k3 picked, the pass takes index 2 for t1
// and notes 1 as the first row of t2. The second loop adds 1, and sorting gives {1, 2}.
std::vector<qsizetype> Grouping::selectedRows(const QStringList& selected, const std::vector<std::optional<Row>>& rows,
    const QSet<QString>& picked)
{
    const QSet<QString> wanted(selected.begin(), selected.end());
    QSet<QString> placed;
    std::vector<qsizetype> taken;
    // One pass: the rows the user picked, and the first row of every other
    // wanted to-do.
    QHash<QString, qsizetype> firstRow;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::optional<Row>& row = rows[i];
        // Places without a to-do row are skipped but still counted, so the indexes match the
        // table's.
        if (!row || !wanted.contains(row->id)) {
            continue;
        }
        // Each picked row is taken, even when several show the same to-do.
        if (picked.contains(row->key)) {
            taken.push_back(static_cast<qsizetype>(i));
            placed.insert(row->id);
        } else if (!firstRow.contains(row->id)) {
            firstRow.insert(row->id, static_cast<qsizetype>(i));
        }
    }
    // First rows are used only after the whole pass, because a picked row may come below the
    // to-do's first one.
    for (const QString& id : selected) {
        if (placed.contains(id))
            continue;
        const auto first = firstRow.constFind(id);
        if (first != firstRow.constEnd()) {
            taken.push_back(*first);
            // Keeps an id repeated in `selected` from taking its row twice.
            placed.insert(id);
        }
    }
    std::sort(taken.begin(), taken.end());
    return taken;
}

} // namespace tf
