#pragma once

#include "app/shell/SelectionContents.h"
#include "core/model/records/RecordTypes.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tf {
class Store;
} // namespace tf

namespace tf::app {

// The to-dos a plain list shows, kept so that a store change of a few of
// them is applied without reading the list's other to-dos again. Every
// sort word orders the to-dos by their own fields alone (the manual order
// by the preference's ids), so a changed to-do is put back where a full
// read would put it, and a shown one is found by a binary search, not by
// looking at every to-do of the list. The search's index is made when a
// search first needs it: a change of one to-do alone looks at the to-dos
// instead, which costs a long list far less than making the index. A long
// list's are made whole, index and all, on the worker that reads it
// (PlainListWhole).
class ShownListTasks {
public:
    struct Change {
        // Its place among the shown to-dos (the open ones, then the done
        // ones) before the change; none where the list did not show it.
        std::optional<qsizetype> was;
        // The to-do as the list showed it there.
        std::optional<TaskRecord> shownAs;
        // The to-do as stored now; none once it is gone.
        std::optional<TaskRecord> task;
        // Its place after the change, while the list shows it.
        std::optional<qsizetype> now;
    };
    // By to-do id; to-dos the list neither showed nor shows are left out.
    using Changes = std::map<QString, Change>;

    // From a full read of the list, unfiltered or through a filter, under
    // its preference.
    ShownListTasks(QString listID, SelectionContents::Shown shown, std::optional<ListPreferenceRecord> preference);
    // Its order points into its own records.
    ShownListTasks(const ShownListTasks&) = delete;
    ShownListTasks& operator=(const ShownListTasks&) = delete;

    const QString& listID() const { return listID_; }
    // Makes the search's index now, off the window's thread.
    void index() const { byID(); }
    const std::optional<ListPreferenceRecord>& preference() const { return preference_; }

    // Takes the to-dos with these ids as the store holds them now: gone,
    // moved to another list, or changed in place. Throws what the reads
    // throw; the caller then drops it and reads the list afresh.
    Changes apply(const QSet<QString>& taskIDs, const Store& store);
    // The same, given the to-dos with these ids as stored now.
    Changes apply(const QSet<QString>& taskIDs, std::vector<TaskRecord> stored);

    // Open and done to-dos in the order the list shows them.
    const std::vector<const TaskRecord*>& open() const { return open_; }
    const std::vector<const TaskRecord*>& done() const { return done_; }
    qsizetype openCount() const { return static_cast<qsizetype>(open_.size()); }
    qsizetype doneCount() const { return static_cast<qsizetype>(done_.size()); }
    // The same, copied.
    SelectionContents::Shown records() const;
    // How many open and done to-dos the list showed before the last apply.
    qsizetype openBefore() const { return openBefore_; }
    qsizetype doneBefore() const { return doneBefore_; }
    // The place of a shown to-do among the open ones, then the done ones.
    std::optional<qsizetype> placeOf(const QString& taskID) const;
    // Whether the list shows the to-do among its open ones.
    bool showsOpen(const QString& taskID) const;
    // Whether the list shows `a` before `b`: the open ones first, each side
    // in its own order.
    bool showsBefore(const TaskRecord& a, const TaskRecord& b) const;

    // Whether a to-do that changed from `was` to `now` keeps its place among
    // the list's rows under the list's sort: the same list and state, and
    // none of the fields that sort looks at changed.
    static bool keepsItsPlace(const TaskRecord& was, const TaskRecord& now,
        const std::optional<ListPreferenceRecord>& preference);

private:
    // A to-do that stays open or done moves among its neighbours alone, so
    // a long list's other records stay where they are; none where the list
    // did not show it or it changed sides.
    std::optional<Changes> moveOne(TaskRecord changed);
    // A to-do's place found by looking at each shown one: for one to-do,
    // far cheaper than indexing a long list.
    std::optional<qsizetype> scannedPlaceOf(const QString& taskID) const;
    // Whether `a` comes before `b` among the open to-dos.
    bool before(const TaskRecord& a, const TaskRecord& b) const;
    struct OpenOrder {
        const ShownListTasks* list;
        bool operator()(const TaskRecord* a, const TaskRecord* b) const { return list->before(*a, *b); }
    };
    OpenOrder openOrder() const { return {this}; }
    // Keeps a to-do taken in, in place of the one of its id taken before.
    const TaskRecord* keep(TaskRecord task);

    QString listID_;
    // The records as read, never moved, and those taken in since, by id:
    // the order points at them, so that a change of a few to-dos in a long
    // list moves pointers, not the records of the to-dos around them.
    SelectionContents::Shown read_;
    std::unordered_map<QString, std::unique_ptr<const TaskRecord>> taken_;
    std::vector<const TaskRecord*> open_;
    std::vector<const TaskRecord*> done_;
    std::optional<ListPreferenceRecord> preference_;
    QString sort_;
    // The manual order's places by id, the first mention counting.
    QHash<QString, qsizetype> manual_;
    // Every shown to-do by id: what its place is searched by. Made at the
    // first search, so that a list shown and left again never indexes it.
    QHash<QString, const TaskRecord*>& byID() const;
    mutable QHash<QString, const TaskRecord*> byID_;
    mutable bool indexed_ = false;
    qsizetype openBefore_ = 0;
    qsizetype doneBefore_ = 0;
};

} // namespace tf::app
