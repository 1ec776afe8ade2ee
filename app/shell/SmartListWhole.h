#pragma once

#include "core/present/Grouping.h"
#include "core/present/TaskRowContent.h"
#include "core/store/SmartListReads.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace tf {
class Store;
}

namespace tf::app {

// A long smart list's whole as read apart, and the bare contents of its
// rows made there too: each to-do with the tick state of its record alone,
// the day and its section under the grouping it was read for. The window's
// thread then only points its rows at them, and a commit's rows that come
// from the same whole, or from a whole read after it, point at the same
// contents, so that they compare equal at once. Never changed once made: it
// is shared, never copied.
struct SmartListWhole {
    struct Section {
        QString id;
        QString title;
        // The first content of the next section.
        std::size_t end = 0;
    };

    using Content = std::shared_ptr<const TaskRowContent>;
    // Where the sections are read: through the window's connection, or
    // (on a worker) through the store's connection apart, so that the
    // window never waits for a worker's read.
    enum class Reading { here, apart };

    SmartListReads::Rows rows;
    // The grouping the contents were made for, and the sections over them
    // (none when ungrouped). None where the sections could not be read, or
    // by status with no moment to read them for: the rows are then made
    // from the to-dos.
    std::optional<Grouping> dressedFor;
    // One per to-do in the order of rows, where the sections keep that
    // order; else section after section (`reordered`), a to-do of two tags
    // in both, and no head is laid over them.
    std::vector<Content> contents;
    bool reordered = false;
    std::vector<Section> sections;
    // Where each to-do's (first) content is, made apart too: the window's
    // thread finds the few to-dos it asks for without hashing every row's id.
    QHash<QString, std::size_t> places;
    // Reordered, where the same to-do's next content is (noMore past its
    // last): a content of a later whole is shared with the one of its
    // section.
    static constexpr std::size_t noMore = static_cast<std::size_t>(-1);
    std::vector<std::size_t> sameNext;
    // By agent status, the moment the sections were grouped for, and the
    // first after it at which an agent's status among them turns.
    QDateTime groupedAt;
    std::optional<QDateTime> turnsAt;
    // The first screenful alone, read before the whole: by tag its to-dos
    // of two tags also make rows of later sections, partial ones.
    bool firstScreenful = false;

    // The rows alone, their contents made by the window.
    static SmartListWhole undressed(SmartListReads::Rows rows);
    // Reads the sections from the store, in one read. A content equal to one
    // of `before` is that one, shared: rows of to-dos a commit left alone
    // stay the same.
    static SmartListWhole make(const Store& store, Reading reading, SmartListReads::Rows rows, SmartList list,
        Grouping grouping, const QString& today, const SmartListWhole* before = nullptr, const QDateTime& now = {});
    // Whether the sections are those the to-dos fall in at `now`: a status
    // turns with the time.
    bool standsAt(const QDateTime& now) const;
    // Where the to-do's content is; none when not made.
    std::optional<std::size_t> placeOf(const QString& id) const;
    // The section of the content at `at`; none when ungrouped.
    const Section* sectionOf(std::size_t at) const;
    // A content equal to `content`, of the same to-do; null when none.
    const Content* contentLike(const TaskRowContent& content) const;

private:
    void noteAt(const QString& taskID, std::size_t at, QHash<QString, std::size_t>& lastOf);
};

} // namespace tf::app
