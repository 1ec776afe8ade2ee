#pragma once

// Test code only: what other people did in the signed-in user's lists, put
// straight into a store at chosen instants (ids carry their time). No gtest
// here, so benchmarks can seed with it too.

#include "core/model/records/RecordTypes.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "testing/activity/TimeIDs.h"
#include "testing/store/RecordMakers.h"

#include <QDateTime>
#include <QString>

namespace tf::testing {

inline const QString kSeedBob = QStringLiteral("u-bob");

class ActivitySeed {
public:
    ActivitySeed(Store& store, QString me, QDateTime now) : store_(store), me_(std::move(me)), now_(std::move(now)) {}

    // Minutes before now.
    QDateTime ago(double minutes) const { return now_.addMSecs(static_cast<qint64>(-minutes * 60'000)); }

    void people(const QString& bobName = QStringLiteral("Bob")) const
    {
        UserRecord me = makeUser(me_);
        me.name = QStringLiteral("Ann");
        UserRecord bob = makeUser(kSeedBob);
        bob.name = bobName;
        write([&](sql::Handle& h) {
            RowCoding::insert(h, me);
            RowCoding::insert(h, bob);
        });
    }

    // Bob's list, which the user joined `joined` minutes ago.
    void sharedList(const QString& listID, const QString& title, double joined) const
    {
        ListRecord list = makeList(listID);
        list.title = title;
        MembershipRecord owner = makeMembership(idAt(ago(joined + 100), 1), kSeedBob, listID);
        owner.role = QStringLiteral("owner");
        const MembershipRecord mine = makeMembership(idAt(ago(joined), 2), me_, listID);
        write([&](sql::Handle& h) {
            RowCoding::insert(h, list);
            RowCoding::insert(h, owner);
            RowCoding::insert(h, mine);
        });
    }

    // A to-do Bob made `minutes` ago; `serial` tells apart to-dos of one instant.
    QString task(const QString& listID, const QString& title, double minutes, bool done = false, int serial = 0) const
    {
        TaskRecord task = makeTask(idAt(ago(minutes), 100 + serial), listID);
        task.title = title;
        task.createdByID = kSeedBob;
        if (done) {
            task.completed = true;
            task.completedByID = kSeedBob;
            task.completedAt = ago(minutes).toString(Qt::ISODateWithMs);
        }
        write([&](sql::Handle& h) { RowCoding::insert(h, task); });
        return task.id;
    }

    QString comment(const QString& taskID, const QString& listID, const QString& text, double minutes,
        int serial = 0) const
    {
        CommentRecord comment = makeComment(idAt(ago(minutes), 300 + serial), taskID, listID);
        comment.authorID = kSeedBob;
        comment.text = text;
        write([&](sql::Handle& h) { RowCoding::insert(h, comment); });
        return comment.id;
    }

    // A list of Bob's the user is invited to; returns the membership id.
    QString listInvitation(const QString& listID, const QString& title, double minutes) const
    {
        ListRecord list = makeList(listID);
        list.title = title;
        MembershipRecord invited = makeMembership(idAt(ago(minutes), 400), me_, listID);
        invited.status = QStringLiteral("pending");
        invited.invitedByID = kSeedBob;
        write([&](sql::Handle& h) {
            RowCoding::insert(h, list);
            RowCoding::insert(h, invited);
        });
        return invited.id;
    }

    QString folderInvitation(const QString& folderID, const QString& title, double minutes) const
    {
        SharedFolderRecord folder = makeSharedFolder(folderID);
        folder.title = title;
        FolderMembershipRecord invited = makeFolderMembership(idAt(ago(minutes), 500), me_, folderID);
        invited.status = QStringLiteral("pending");
        invited.invitedByID = kSeedBob;
        write([&](sql::Handle& h) {
            RowCoding::insert(h, folder);
            RowCoding::insert(h, invited);
        });
        return invited.id;
    }

private:
    template <class F>
    void write(F&& body) const
    {
        store_.write([&](sql::Handle& h) { body(h); });
    }

    Store& store_;
    QString me_;
    QDateTime now_;
};

} // namespace tf::testing
