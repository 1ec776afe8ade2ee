#pragma once

#include "core/model/records/UserRecord.h"
#include "core/model/values/SharingMember.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace tf {

// The sharing window's model of who has a list or shared folder and what the
// viewer may do there. Plain values: the window redraws when a rebuilt model
// differs from the one it shows.
struct SharingSheet {
    enum class Subject { list, folder };

    using Member = SharingMember;

    // "list", "folder"; absent for any other text.
    static QString rawValue(Subject subject);
    static std::optional<Subject> subjectFromRawValue(QStringView raw);

    // One line of the member list.
    struct Row {
        // The membership's id.
        QString id;
        QString userID;
        QString name;
        // The second line: the role's label, after the agent's owner or the
        // invitation state.
        QString detail;
        QString role;
        bool isMe = false;
        bool isAgent = false;
        bool isPending = false;
        // The choices of the row's role menu, the current role first; empty
        // when the viewer may not change this member's role.
        QStringList roles;
        bool removable = false;

        bool hasMenu() const { return !roles.isEmpty() || removable; }
        // Anyone but the viewer, agents and pending invitations included.
        bool reportable() const { return !isMe; }

        bool operator==(const Row&) const = default;
    };

    // What the sheet offers to add.
    enum class Adding { people, agents, none };
    // "people", "agents", "none"; absent for any other text.
    static QString rawValue(Adding adding);
    static std::optional<Adding> addingFromRawValue(QStringView raw);

    // The action at the bottom of the sheet.
    struct Ending {
        enum class Kind { leave, stopSharing };

        Kind kind = Kind::stopSharing;
        // The viewer's own membership, for leaving.
        QString membershipID;

        static Ending leave(QString membershipID) { return {Kind::leave, std::move(membershipID)}; }
        static Ending stopSharing() { return {Kind::stopSharing, {}}; }

        bool operator==(const Ending&) const = default;
    };

    Subject subject = Subject::list;
    // "Share" or "Sharing".
    QString title{};
    // "Only You", or the number of rows and " People".
    QString heading{};
    QList<Row> rows{};
    Adding adding = Adding::none;
    // Who may invite, for a member who may not.
    std::optional<QString> note{};
    // The roles the viewer may give new invitees; empty when they may not invite.
    QStringList grantable{};
    bool managesLink = false;
    std::optional<Ending> ending{};
    // The list's sharing comes from the shared folder that holds it.
    bool throughFolder = false;

    // `me` is the signed-in user's id; `members` come in any order.
    static SharingSheet make(const QString& me, Subject subject, const QList<Member>& members, bool hasAgentsToAdd,
        bool hasLink, bool throughFolder);

    // A role's choice in a member's role menu, and its verb in the pickers
    // of new invitees and of the invite link; the role's label for any role
    // without one of its own.
    static QString menuTitle(const QString& role);
    static QString verb(const QString& role);
    // The roles an invite link can give, in picker order.
    static const QStringList& linkRoles();

    // What stopping sharing does, for the owner's confirmation.
    QString stopSharingMessage(bool hasLink) const;

    bool operator==(const SharingSheet&) const = default;
};

} // namespace tf
