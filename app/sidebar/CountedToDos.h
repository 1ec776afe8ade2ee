#pragma once

#include "core/model/records/TaskRecord.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

namespace tf {
class Store;
} // namespace tf

namespace tf::app {

// The to-dos whose change the sidebar's last count answered, as they were
// then. Only to-dos' own fields feed the counts, so a later change naming
// only these, each stored as it was counted on the same day (the server's
// answer to a push moves only its revision and time), cannot have changed a
// count, and the tree need not be read again.
class CountedToDos {
public:
    // Whether every to-do of `ids` is stored as it was counted on `today`.
    // A failed read answers false: the counts are read again.
    bool unchanged(const QSet<QString>& ids, const Store& store, const QString& today) const;
    // The counts were just read after a change of these to-dos alone.
    void note(const QSet<QString>& ids, const Store& store, const QString& today);
    // The counts were read after some other change: nothing is known.
    void forget();

private:
    // The to-do as the counts see it: its revision and update time blanked.
    static std::optional<TaskRecord> counted(const QString& id, const Store& store);

    QString today_;
    QHash<QString, std::optional<TaskRecord>> seen_;
};

} // namespace tf::app
