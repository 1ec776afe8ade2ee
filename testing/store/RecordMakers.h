/*
 * Builds records in memory from filler values and returns them by value; nothing here touches a
 * store. A test makes a record, overwrites the fields it cares about and passes it to a write such
 * as putRecord, as putOwnList does with makeList and makeMembership. Positions start at "a0" and
 * default revisions at 5, so records from one maker tie on both until the caller changes them. The
 * row template does the same for a type named by the caller, while scrambledManualOrder works on
 * ids alone.
 */
#pragma once

// Short makers for rows of each record type, and the two people the tests
// name (test code only).

#include "core/model/records/RecordTypes.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace tf::testing {

// Ids only: a test that needs the user's row must write one too. StoreReadFixture spells "u-me"
// and "u-bob" out in its rows, so a new value here has to be changed there as well.
inline const QString kMe = QStringLiteral("u-me");
inline const QString kBob = QStringLiteral("u-bob");

// Short text literals for the tables of cases.
inline QString qs(const char* text)
{
    return QString::fromUtf8(text);
}

// The same, with a null pointer for no text.
inline std::optional<QString> qsOrNone(const char* text)
{
    // Only a null pointer gives nullopt; an empty literal gives a text that is present but empty.
    return text ? std::optional(qs(text)) : std::nullopt;
}

inline ListRecord makeList(const QString& id, std::int64_t revision = 5,
                           std::optional<QString> sharedFolderID = std::nullopt)
{
    return ListRecord(id, revision, QStringLiteral("List ") + id, QStringLiteral("a0"), false,
                      std::move(sharedFolderID), std::nullopt);
}

inline TaskRecord makeTask(const QString& id, const QString& listID, std::int64_t revision = 5)
{
    // Fields not set here keep TaskRecord's own defaults. Two to-dos of one list tie at "a0", so
    // set position where the order matters.
    TaskRecord task;
    task.id = id;
    task.revision = revision;
    task.listID = listID;
    task.title = QStringLiteral("To-do ") + id;
    task.position = QStringLiteral("a0");
    return task;
}

inline MembershipRecord makeMembership(const QString& id, const QString& userID, const QString& listID,
                                       std::int64_t revision = 5)
{
    // An accepted editor outside any private folder; putOwnList turns it into an owner's by
    // setting the role afterwards.
    return MembershipRecord(id, revision, userID, listID, QStringLiteral("editor"), false, QStringLiteral("accepted"),
                            std::nullopt, QStringLiteral("a0"), std::nullopt);
}

inline FolderMembershipRecord makeFolderMembership(const QString& id, const QString& userID,
                                                   const QString& folderID, std::int64_t revision = 5)
{
    FolderMembershipRecord m;
    m.id = id;
    m.revision = revision;
    m.userID = userID;
    m.sharedFolderID = folderID;
    m.role = QStringLiteral("editor");
    m.status = QStringLiteral("accepted");
    m.sidebarPosition = QStringLiteral("a0");
    return m;
}

inline SharedFolderRecord makeSharedFolder(const QString& id, std::int64_t revision = 5)
{
    SharedFolderRecord f;
    f.id = id;
    f.revision = revision;
    f.title = QStringLiteral("Folder ") + id;
    return f;
}

inline CommentRecord makeComment(const QString& id, const QString& taskID, const QString& listID)
{
    // The author is kMe whoever the test signs in, and the revision cannot be passed in.
    CommentRecord c;
    c.id = id;
    c.revision = 5;
    c.taskID = taskID;
    c.listID = listID;
    c.authorID = kMe;
    c.text = QStringLiteral("comment ") + id;
    return c;
}

inline FileRecord makeFile(const QString& id, const QString& taskID, const QString& listID, const QString& name)
{
    // Starts at revision 1, not at the 5 of the other makers.
    FileRecord f;
    f.id = id;
    f.revision = 1;
    f.taskID = taskID;
    f.listID = listID;
    f.name = name;
    return f;
}

inline UserRecord makeUser(const QString& id, std::int64_t revision = 5)
{
    return UserRecord(id, revision, std::nullopt, QStringLiteral("User ") + id, QString(), std::nullopt, std::nullopt,
                      std::nullopt, std::nullopt);
}

inline PrivateFolderRecord makePrivateFolder(const QString& id, const QString& userID, std::int64_t revision = 5)
{
    return PrivateFolderRecord(id, revision, userID, QStringLiteral("Private ") + id, QStringLiteral("a0"));
}

inline ListPreferenceRecord makePreference(const QString& id, const QString& userID, const QString& listID,
                                           std::int64_t revision = 5)
{
    ListPreferenceRecord p;
    p.id = id;
    p.revision = revision;
    p.userID = userID;
    p.listID = listID;
    p.sort = QStringLiteral("manual");
    return p;
}

inline SettingRecord makeSetting(const QString& id, const QString& userID, std::int64_t revision = 5)
{
    // The key does not depend on the id, so two settings of one user share "theme" unless the
    // caller changes it, as putAppearance does.
    SettingRecord s;
    s.id = id;
    s.revision = revision;
    s.userID = userID;
    s.key = QStringLiteral("theme");
    s.value = QStringLiteral("dark");
    return s;
}

inline ReminderRecord makeReminder(const QString& id, const QString& userID, std::int64_t revision = 5)
{
    // Each reminder hangs on to-do "t1" at the same UTC moment, whatever its id.
    ReminderRecord r;
    r.id = id;
    r.revision = revision;
    r.userID = userID;
    r.taskID = QStringLiteral("t1");
    r.remindAt = QStringLiteral("2026-05-01T09:00:00Z");
    return r;
}

inline NoteRecord makeNote(const QString& id, const QString& listID, std::int64_t revision = 5)
{
    // The to-do is fixed at "t1" although the list is passed in; makePage takes both.
    NoteRecord n;
    n.id = id;
    n.revision = revision;
    n.taskID = QStringLiteral("t1");
    n.listID = listID;
    n.plainText = QStringLiteral("note ") + id;
    return n;
}

inline PageRecord makePage(const QString& id, const QString& taskID, const QString& listID, std::int64_t revision = 5)
{
    PageRecord p;
    p.id = id;
    p.revision = revision;
    p.taskID = taskID;
    p.listID = listID;
    p.plainText = QStringLiteral("page ") + id;
    return p;
}

// Any record with an id, a revision and, where it has one, its list and
// its user (kMe).
template <class R>
R row(const QString& id, std::int64_t revision = 5, const QString& listID = QStringLiteral("L1"))
{
    // R must be default-constructible; what is not assigned below keeps the record's defaults.
    R record;
    record.id = id;
    record.revision = revision;
    // The assignment is compiled only for types that have the member, so one template serves
    // records with and without a list. For a type without one, the listID argument is ignored.
    if constexpr (requires { record.listID = listID; })
        record.listID = listID;
    if constexpr (requires { record.userID = kMe; })
        record.userID = kMe;
    return record;
}

// A manual order of a list's to-dos (`ids`, in the list's own order) as
// drags leave it: out of the list's order, every fiftieth named twice (the
// first mention counts), among the names of other lists' to-dos
// (`others`); every tenth from the fourth on, and the one after it, named
// nowhere.
inline QStringList scrambledManualOrder(const QStringList& ids, const QStringList& others = {})
{
    // Scatters indexes over 0 to 10006: 0, 1, 2 go to 0, 7919, 5831. 10007 is prime, so indexes
    // below it never share a place.
    const auto place = [](qsizetype i) { return static_cast<std::int64_t>(i) * 7919 % 10007; };
    std::vector<std::pair<std::int64_t, QString>> placed;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (i % 10 == 3 || i % 10 == 4)
            continue;
        // The second mention goes to half the place, so it comes first and is the one that counts:
        // index 50 has place 5677 and is also named at 2838.
        placed.emplace_back(place(i), ids[i]);
        if (i % 50 == 0)
            placed.emplace_back(place(i) / 2, ids[i]);
    }
    // These use the places of indexes 1, 4, 7 and so on, which lands them in between the list's
    // own ids.
    for (qsizetype i = 0; i < others.size(); ++i)
        placed.emplace_back(place(3 * i + 1), others[i]);
    // Equal places fall back to comparing the ids, so the same input gives the same order. Ten ids
    // and no others come out as indexes 0, 0, 9, 8, 7, 2, 6, 1, 5.
    std::sort(placed.begin(), placed.end());
    QStringList order;
    for (auto& [at, id] : placed)
        order.append(std::move(id));
    return order;
}

} // namespace tf::testing
