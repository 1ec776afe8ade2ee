/*
 * Implements the comes-before tests for to-dos, lists, memberships, people and sections, and the
 * sorts that use them. sortedTasks reads the preference's sort word and hands the to-dos to the
 * title, recent or manual order, or returns them as they came. The comparator classes take their
 * lookup data at construction and only read it while sorting. Missing map entries fall back to a
 * default value, so an unknown id still gets a place.
 */
#include "core/model/rules/RecordOrder.h"

#include "core/model/records/ListPreferenceRecord.h"
#include "core/model/records/ListRecord.h"
#include "core/model/records/MembershipRecord.h"
#include "core/model/records/TaskRecord.h"
#include "core/model/values/Text.h"
#include "core/model/records/UserRecord.h"

namespace tf::RecordOrder {

namespace {

// Compares by one key and falls back to the ids when the keys are equal.
bool byKeyThenID(const QString& keyA, const QString& idA, const QString& keyB, const QString& idB)
{
    const int keys = Text::comparePlain(keyA, keyB);
    if (keys != 0) {
        return keys < 0;
    }
    return plainText(idA, idB);
}

// By title, each title's key is made once: lower-casing and composing both
// titles at every comparison took some 0.4 s for 100,000 to-dos.
std::vector<TaskRecord> byTitle(std::vector<TaskRecord> storeOrder)
{
    std::vector<QString> keys;
    keys.reserve(storeOrder.size());
    for (const TaskRecord& task : storeOrder)
        keys.push_back(titleKey(task.title));
    // The records stay in place until all positions are sorted, so keys[a] and storeOrder[a]
    // belong to the same to-do throughout.
    sortByPositions(storeOrder, [&](std::size_t a, std::size_t b) {
        if (const int titles = Text::compareCodePoints(keys[a], keys[b]))
            return titles < 0;
        return plainText(storeOrder[a].id, storeOrder[b].id);
    });
    return storeOrder;
}

QHash<QString, qsizetype> manualMap(const QStringList& manualOrder)
{
    QHash<QString, qsizetype> map;
    map.reserve(manualOrder.size());
    for (qsizetype i = 0; i < manualOrder.size(); ++i) {
        // For a repeated id, value returns the place already stored, so the first mention wins:
        // t3, t1, t3 gives t3 place 0 and t1 place 1.
        map.insert(manualOrder[i], map.value(manualOrder[i], i));
    }
    return map;
}

} // namespace

bool plainText(const QString& a, const QString& b)
{
    return Text::comparePlain(a, b) < 0;
}

bool index(int64_t a, int64_t b)
{
    return a < b;
}

bool title(const TaskRecord& a, const TaskRecord& b)
{
    const int titles = Text::compareLowercased(a.title, b.title);
    if (titles != 0) {
        return titles < 0;
    }
    return plainText(a.id, b.id);
}

// byTitle compares these keys instead of calling title, so both must rank titles alike; change
// them together.
QString titleKey(const QString& title)
{
    return Text::composedForm(Text::lowercased(title));
}

// The arguments are swapped, which puts the greater id first.
bool recent(const TaskRecord& a, const TaskRecord& b)
{
    return plainText(b.id, a.id);
}

std::vector<TaskRecord> sortedTasks(
    std::vector<TaskRecord> storeOrder, const std::optional<ListPreferenceRecord>& preference)
{
    // Without a preference, or with a sort word not handled below, the input order is the result.
    if (!preference) {
        return storeOrder;
    }
    const QString& word = preference->sort;
    if (word == QStringLiteral("alpha")) {
        return byTitle(std::move(storeOrder));
    }
    if (word == QStringLiteral("recent")) {
        sort(storeOrder, recent);
    } else if (word == QStringLiteral("manual")) {
        return manualSorted(std::move(storeOrder), preference->manualOrder);
    }
    return storeOrder;
}

std::vector<TaskRecord> manualSorted(std::vector<TaskRecord> storeOrder, const QStringList& manualOrder)
{
    // Ids in the manual order that match no to-do are harmless: they use up a place number, but
    // only the relative order of places matters.
    const QHash<QString, qsizetype> map = manualMap(manualOrder);
    // Each record's place is looked up once and its index sorted: comparing
    // records looked both up at every step and moved whole records about.
    std::vector<std::pair<qsizetype, std::size_t>> named;
    std::vector<std::size_t> unnamed;
    named.reserve(storeOrder.size());
    for (std::size_t i = 0; i < storeOrder.size(); ++i) {
        const auto place = map.constFind(storeOrder[i].id);
        if (place != map.cend())
            named.emplace_back(*place, i);
        else
            unnamed.push_back(i);
    }
    // Ties keep the store's order, as the index follows the place.
    std::sort(named.begin(), named.end());
    // This comparison reads the records through their indexes, so it has to finish before the
    // loops below move them out of storeOrder.
    std::stable_sort(unnamed.begin(), unnamed.end(),
        [&](std::size_t a, std::size_t b) { return recent(storeOrder[a], storeOrder[b]); });
    std::vector<TaskRecord> sorted;
    sorted.reserve(storeOrder.size());
    for (const auto& [place, i] : named)
        sorted.push_back(std::move(storeOrder[i]));
    for (const std::size_t i : unnamed)
        sorted.push_back(std::move(storeOrder[i]));
    return sorted;
}

ListOffsets listOffsets(const std::vector<ListRecord>& lists)
{
    ListOffsets offsets;
    for (size_t i = 0; i < lists.size(); ++i) {
        offsets.insert(lists[i].id, static_cast<int64_t>(i));
    }
    return offsets;
}

bool ListOrder::operator()(const TaskRecord& a, const TaskRecord& b) const
{
    // With an empty map each offset would be 0, so skipping the lookups changes nothing but the
    // work done.
    if (!offsets_.isEmpty()) {
        // A to-do of an unknown list gets offset 0, the same as the first list, and so mixes with
        // that list's to-dos by position.
        const int64_t offsetA = offsets_.value(a.listID, 0);
        const int64_t offsetB = offsets_.value(b.listID, 0);
        if (offsetA != offsetB) {
            return offsetA < offsetB;
        }
    }
    return byKeyThenID(a.position, a.id, b.position, b.id);
}

bool sharedFolder(const ListRecord& a, const ListRecord& b)
{
    return byKeyThenID(a.position, a.id, b.position, b.id);
}

bool privateFolder(const MembershipRecord& a, const MembershipRecord& b)
{
    return byKeyThenID(a.sidebarPosition, a.id, b.sidebarPosition, b.id);
}

bool sidebar(const QString& positionA, const QString& positionB)
{
    return plainText(positionA, positionB);
}

bool alphabetical(const QString& titleA, const QString& titleB)
{
    return Text::compareLocaleStandard(titleA, titleB) < 0;
}

// There is no fallback to ids here: memberships with equal titles compare as equal and keep their
// input order in a stable sort.
bool AlphabeticalFolderOrder::operator()(const MembershipRecord& a, const MembershipRecord& b) const
{
    return alphabetical(titles_.value(a.listID), titles_.value(b.listID));
}

bool mcpList(const ListRecord& a, const ListRecord& b)
{
    if (a.isInbox != b.isInbox) {
        return a.isInbox;
    }
    // Both are inboxes at this point. Calling them equal keeps the test false in both directions,
    // whatever their titles.
    if (a.isInbox) {
        return false;
    }
    return plainText(a.title, b.title);
}

bool LinkCandidateOrder::operator()(
    const std::pair<int64_t, TaskRecord>& a, const std::pair<int64_t, TaskRecord>& b) const
{
    const bool sameA = a.second.listID == listID_;
    const bool sameB = b.second.listID == listID_;
    if (sameA != sameB) {
        return sameA;
    }
    return a.first < b.first;
}

// Looking up b before a reverses the order, so the greatest membership id leads. A person the map
// lacks counts as empty text and comes after those with an id.
bool SuggestionOrder::operator()(const UserRecord& a, const UserRecord& b) const
{
    return plainText(latestMembership_.value(b.id), latestMembership_.value(a.id));
}

bool sectionKey(const QStringList& a, const QStringList& b)
{
    // Only the elements both keys have are compared; if these are equal, the shorter key comes
    // first, so {"1"} precedes {"1", "a"}.
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const int c = Text::comparePlain(a[i], b[i]);
        if (c != 0) {
            return c < 0;
        }
    }
    return a.size() < b.size();
}

bool SectionOrder::operator()(const std::pair<int64_t, QString>& a, const std::pair<int64_t, QString>& b) const
{
    const QStringList keyA = keys_.value(a.second);
    const QStringList keyB = keys_.value(b.second);
    // sectionKey answers only yes or no, so it is asked both ways. Two noes mean equal keys, and
    // then the input index decides.
    if (sectionKey(keyA, keyB)) {
        return true;
    }
    if (sectionKey(keyB, keyA)) {
        return false;
    }
    return a.first < b.first;
}

} // namespace tf::RecordOrder
