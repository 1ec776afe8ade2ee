#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace tf {

struct ListPreferenceRecord;
struct ListRecord;
struct MembershipRecord;
struct TaskRecord;
struct UserRecord;

// The in-memory orders of records, texts and indexes. Each is a comes-before
// test, false for equal elements; every sort with one is stable, so elements
// that the test treats as equal keep their input order.
namespace RecordOrder {

// Sorts positions and moves each item once: records are large, and a merge
// sort moves them many times.
// `lessAt` compares the items at two positions.
template <typename T, typename LessAt>
void sortByPositions(std::vector<T>& items, LessAt lessAt)
{
    std::vector<std::size_t> order(items.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), lessAt);
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (std::size_t i : order)
        sorted.push_back(std::move(items[i]));
    items = std::move(sorted);
}

template <typename T, typename Less>
void sort(std::vector<T>& items, Less less)
{
    sortByPositions(items, [&](std::size_t a, std::size_t b) { return less(items[a], items[b]); });
}

// Plain text order; the ids and order keys are compared this way.
bool plainText(const QString& a, const QString& b);
// The index order of row indexes.
bool index(int64_t a, int64_t b);

// To-dos
bool title(const TaskRecord& a, const TaskRecord& b);  // lower-cased title, then id
// What the title order compares, by code points, before the ids: the title
// lower-cased and composed.
QString titleKey(const QString& title);
bool recent(const TaskRecord& a, const TaskRecord& b); // newest (greatest id) first

// A list's to-dos, given in store order (position, then id), in the order
// that the list preference's sort word asks for.
std::vector<TaskRecord> sortedTasks(
    std::vector<TaskRecord> storeOrder, const std::optional<ListPreferenceRecord>& preference);
// The to-dos that the manual order names, in its order (the first mention
// counts), then the rest newest first.
std::vector<TaskRecord> manualSorted(std::vector<TaskRecord> storeOrder, const QStringList& manualOrder);

// From list id to the list's offset in the order of the user's lists.
using ListOffsets = QHash<QString, int64_t>;
ListOffsets listOffsets(const std::vector<ListRecord>& lists);

// Across lists: the list's offset (0 when the map lacks it), then position,
// then id.
class ListOrder {
public:
    explicit ListOrder(ListOffsets offsets) : offsets_(std::move(offsets)) {}
    bool operator()(const TaskRecord& a, const TaskRecord& b) const;

private:
    ListOffsets offsets_;
};

// Sidebar
bool sharedFolder(const ListRecord& a, const ListRecord& b);             // position, then id
bool privateFolder(const MembershipRecord& a, const MembershipRecord& b); // sidebar position, then id
// The sidebar order of top-level items, by their sidebar positions.
bool sidebar(const QString& positionA, const QString& positionB);
// The alphabetical sidebar order, by titles in the locale's standard order.
bool alphabetical(const QString& titleA, const QString& titleB);

// The lists of a private folder by their titles; a list the map lacks
// counts as the empty title.
class AlphabeticalFolderOrder {
public:
    explicit AlphabeticalFolderOrder(QHash<QString, QString> titles) : titles_(std::move(titles)) {}
    bool operator()(const MembershipRecord& a, const MembershipRecord& b) const;

private:
    QHash<QString, QString> titles_;
};

// The inbox first, then title in plain text order.
bool mcpList(const ListRecord& a, const ListRecord& b);

// Link candidates (input index, to-do): those of the given list first, each
// group in input order.
class LinkCandidateOrder {
public:
    explicit LinkCandidateOrder(QString listID) : listID_(std::move(listID)) {}
    bool operator()(const std::pair<int64_t, TaskRecord>& a, const std::pair<int64_t, TaskRecord>& b) const;

private:
    QString listID_;
};

// People by the id of their latest membership, greatest first.
class SuggestionOrder {
public:
    explicit SuggestionOrder(QHash<QString, QString> latestMembership)
        : latestMembership_(std::move(latestMembership))
    {
    }
    bool operator()(const UserRecord& a, const UserRecord& b) const;

private:
    QHash<QString, QString> latestMembership_;
};

// Section sort keys element by element; a proper prefix comes first.
bool sectionKey(const QStringList& a, const QStringList& b);

// Sections as (input index, section id) by their sort keys (a section the
// map lacks has the empty key), then by index.
class SectionOrder {
public:
    explicit SectionOrder(QHash<QString, QStringList> keys) : keys_(std::move(keys)) {}
    bool operator()(const std::pair<int64_t, QString>& a, const std::pair<int64_t, QString>& b) const;

private:
    QHash<QString, QStringList> keys_;
};

} // namespace RecordOrder

} // namespace tf
