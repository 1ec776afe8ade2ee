// The sharing sheet built for each kind of viewer: rows in order with their
// texts and menus, what may be added, the note, the link and the ending; and
// the stop-sharing confirmation.

#include "core/accounts/SharingSheet.h"

#include <gtest/gtest.h>

#include <ostream>

namespace tf {

// Printer that GoogleTest picks up for a Row in a failed comparison. It has to stay in tf rather
// than move into the unnamed namespace below, because it is found by argument-dependent lookup,
// which would not search there; the failure would then show raw bytes.
void PrintTo(const SharingSheet::Row& row, std::ostream* out)
{
    *out << "{" << row.id.toStdString() << " " << row.userID.toStdString() << " \"" << row.name.toStdString()
         << "\" \"" << row.detail.toStdString() << "\" " << row.role.toStdString() << (row.isMe ? " me" : "")
         << (row.isAgent ? " agent" : "") << (row.isPending ? " pending" : "") << " ["
         << row.roles.join(',').toStdString() << "]" << (row.removable ? " removable" : "") << "}";
}

// Prints a whole sheet, one row per line below the summary. A missing note prints as (none), so it
// can be told from an empty one.
void PrintTo(const SharingSheet& sheet, std::ostream* out)
{
    *out << SharingSheet::rawValue(sheet.subject).toStdString() << " \"" << sheet.title.toStdString() << "\" \""
         << sheet.heading.toStdString() << "\" " << SharingSheet::rawValue(sheet.adding).toStdString() << " note \""
         << sheet.note.value_or("(none)").toStdString() << "\" grantable [" << sheet.grantable.join(',').toStdString()
         << "]" << (sheet.managesLink ? " managesLink" : "") << (sheet.throughFolder ? " throughFolder" : "")
         << " ending ";
    // The empty ending is ruled out before anything is read through it. A membership id on a
    // stopSharing ending is not printed, though the comparison still counts it.
    if (!sheet.ending)
        *out << "(none)";
    else if (sheet.ending->kind == SharingSheet::Ending::Kind::leave)
        *out << "leave " << sheet.ending->membershipID.toStdString();
    else
        *out << "stopSharing";
    for (const SharingSheet::Row& row : sheet.rows) {
        *out << "\n  ";
        PrintTo(row, out);
    }
}

namespace {

using Member = SharingSheet::Member;
using SheetRow = SharingSheet::Row;
using Ending = SharingSheet::Ending;

// The viewer in these tests. It stands before the members because constants in one source file are
// initialized from top to bottom and kMyAgent takes its owner from it.
const QString kMe = "u-me";
// What an owner or admin may give. The same list serves as the expected grantable roles and as the
// role menu of a person's row, so its order matters in both.
const QStringList kAllGrants{"admin", "editor", "commenter", "viewer"};
// The grants without admin: the menu of an agent that has another role, and also what an editor
// with the invite flag may give to new people.
const QStringList kAgentGrants{"editor", "commenter", "viewer"};

// Takes accepted before canInvite, while the constructor wants them the other way round. Both are
// bools, so a mix-up would compile; a single trailing false means a pending invitation.
Member person(const QString& id, const QString& user, const QString& name, const QString& role, bool accepted = true,
    bool canInvite = false)
{
    return Member(id, user, name, role, canInvite, accepted, false);
}

// An agent never gets the invite flag here. Pass nullopt for both owner values to build an agent
// that has no known owner.
Member agent(const QString& id, const QString& user, const QString& name, const QString& role,
    std::optional<QString> ownerID,
    std::optional<QString> ownerName, bool accepted = true)
{
    return Member(id, user, name, role, false, accepted, true, std::move(ownerID), std::move(ownerName));
}

// Builds the expected row from the member itself, so a case spells out only what make has to work
// out: the second line, the role menu and whether the member can be removed.
SheetRow row(const Member& member, const char* detail, QStringList roles = {}, bool removable = false)
{
    // Designated initializers must follow the order in which Row declares its fields. The id is
    // that of the membership, not of the user.
    return SheetRow{.id = member.id,
        .userID = member.userID,
        .name = member.name,
        .detail = detail,
        .role = member.role,
        .isMe = member.userID == kMe,
        .isAgent = member.isAgent,
        .isPending = !member.accepted,
        .roles = std::move(roles),
        .removable = removable};
}

// The viewer in different roles. They share one membership id, so a case uses just one of them,
// and an expected leave ending names m-me whichever it is.
const Member kMeOwner = person("m-me", "u-me", "Mia", "owner");
const Member kMeAdmin = person("m-me", "u-me", "Mia", "admin");
const Member kMeEditor = person("m-me", "u-me", "Mia", "editor");
const Member kMeInvitingEditor = person("m-me", "u-me", "Mia", "editor", true, true);
const Member kMeCommenter = person("m-me", "u-me", "Mia", "commenter");
const Member kOlgaOwner = person("m-olga", "u-olga", "Olga", "owner");
const Member kAnnAdmin = person("m-ann", "u-ann", "Ann", "admin");
// The lower-case name tests that sorting ignores case: bo is expected between Ann and Mia, while a
// plain comparison of characters would put it after Mia.
const Member kBoInvitingEditor = person("m-bo", "u-bo", "bo", "editor", true, true);
// A pending admin: the row moves to the end and this member is not counted among those who can
// invite.
const Member kCyPendingAdmin = person("m-cy", "u-cy", "Cy", "admin", false);
const Member kDanaViewer = person("m-dana", "u-dana", "Dana", "viewer");
// The owner's name has two words, but the row is expected to say "Dana's agent", so only the first
// word is used.
const Member kDanasAgent = agent("m-dbot", "u-dbot", "Dbot", "commenter", "u-dana", "Dana Reyes");
// Owned by the viewer, so the row reads "Your agent" instead of giving the owner's name.
const Member kMyAgent = agent("m-mybot", "u-mybot", "Mybot", "editor", kMe, "Mia");

// One call of make with its result. The subject in expected is left at its default, as the test
// sets it for each run.
struct Case {
    const char* what;
    QList<Member> members;
    bool hasAgentsToAdd;
    bool hasLink;
    bool throughFolder;
    SharingSheet expected;
};

// Compares entire sheets, so a field that a case leaves out is checked too: it must have its
// default, such as no note, no ending or no grantable roles.
TEST(SharingSheet, MakeForEachViewer)
{
    // The cases differ in one condition at a time where they can. A sole owner gets an ending only
    // once there is a link; an owner with company gets it without one. Of the editors, the one
    // with the invite flag adds people, the one without it adds agents if there are some, and a
    // commenter adds neither. Sharing through a folder takes away menus, adding and ending even
    // for the owner, and an owner whose invitation is pending has no powers yet.
    const Case cases[] = {
        {"no members", {}, true, true, false,
            {.title = "Sharing", .heading = "Only You", .adding = SharingSheet::Adding::none}},
        {"sole owner without a link", {kMeOwner}, false, false, false,
            {.title = "Share",
                .heading = "Only You",
                .rows = {row(kMeOwner, "Owner")},
                .adding = SharingSheet::Adding::people,
                .grantable = kAllGrants,
                .managesLink = true}},
        {"sole owner with a link", {kMeOwner}, false, true, false,
            {.title = "Share",
                .heading = "Only You",
                .rows = {row(kMeOwner, "Owner")},
                .adding = SharingSheet::Adding::people,
                .grantable = kAllGrants,
                .managesLink = true,
                .ending = Ending::stopSharing()}},
        {"owner with company and no link", {kDanaViewer, kMeOwner}, false, false, false,
            {.title = "Share",
                .heading = "2 People",
                .rows = {row(kMeOwner, "Owner"), row(kDanaViewer, "Can view", kAllGrants, true)},
                .adding = SharingSheet::Adding::people,
                .grantable = kAllGrants,
                .managesLink = true,
                .ending = Ending::stopSharing()}},
        {"admin facing the owner and another admin", {kMeAdmin, kAnnAdmin, kOlgaOwner, kCyPendingAdmin}, false,
            false, false,
            {.title = "Share",
                .heading = "4 People",
                .rows = {row(kOlgaOwner, "Owner"), row(kAnnAdmin, "Can edit and invite", kAllGrants, true),
                    row(kMeAdmin, "Can edit and invite"),
                    row(kCyPendingAdmin, "Invitation sent \u00B7 Can edit and invite", kAllGrants, true)},
                .adding = SharingSheet::Adding::people,
                .grantable = kAllGrants,
                .managesLink = true,
                .ending = Ending::leave("m-me")}},
        {"editor with the invite flag", {kOlgaOwner, kMeInvitingEditor, kDanaViewer}, true, true, false,
            {.title = "Share",
                .heading = "3 People",
                .rows = {row(kOlgaOwner, "Owner"), row(kDanaViewer, "Can view"), row(kMeInvitingEditor, "Can edit")},
                .adding = SharingSheet::Adding::people,
                .grantable = kAgentGrants,
                .ending = Ending::leave("m-me")}},
        {"editor without the flag, agents to add",
            {kMeEditor, kDanasAgent, kBoInvitingEditor, kCyPendingAdmin, kAnnAdmin, kOlgaOwner}, true, false, false,
            {.title = "Sharing",
                .heading = "6 People",
                .rows = {row(kOlgaOwner, "Owner"), row(kAnnAdmin, "Can edit and invite"),
                    row(kBoInvitingEditor, "Can edit"), row(kMeEditor, "Can edit"),
                    row(kDanasAgent, "Dana's agent \u00B7 Can comment"),
                    row(kCyPendingAdmin, "Invitation sent \u00B7 Can edit and invite")},
                .adding = SharingSheet::Adding::agents,
                .note = "Only Olga, Ann and 1 other can invite people.",
                .ending = Ending::leave("m-me")}},
        {"editor without the flag, no agents to add", {kOlgaOwner, kMeEditor}, false, false, false,
            {.title = "Sharing",
                .heading = "2 People",
                .rows = {row(kOlgaOwner, "Owner"), row(kMeEditor, "Can edit")},
                .adding = SharingSheet::Adding::none,
                .note = "Only Olga can invite people.",
                .ending = Ending::leave("m-me")}},
        {"commenter with agents to add", {kOlgaOwner, kAnnAdmin, kMeCommenter}, true, false, false,
            {.title = "Sharing",
                .heading = "3 People",
                .rows = {row(kOlgaOwner, "Owner"), row(kAnnAdmin, "Can edit and invite"),
                    row(kMeCommenter, "Can comment")},
                .adding = SharingSheet::Adding::none,
                .note = "Only Olga and Ann can invite people.",
                .ending = Ending::leave("m-me")}},
        {"owner of a list shared through its folder", {kMeOwner, kDanaViewer}, true, true, true,
            {.title = "Sharing",
                .heading = "2 People",
                .rows = {row(kMeOwner, "Owner"), row(kDanaViewer, "Can view")},
                .throughFolder = true}},
        {"through a folder without a membership of one's own", {kOlgaOwner}, true, true, true,
            {.title = "Sharing", .heading = "1 People", .rows = {row(kOlgaOwner, "Owner")}, .throughFolder = true}},
        {"pending owner", {person("m-me", "u-me", "Mia", "owner", false), kAnnAdmin}, true, true, false,
            {.title = "Sharing",
                .heading = "2 People",
                .rows = {row(person("m-me", "u-me", "Mia", "owner", false), "Invitation sent \u00B7 Owner"),
                    row(kAnnAdmin, "Can edit and invite")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case runs for a list and for a folder. The expected sheets differ in the subject
        // alone, which shows that make treats both alike.
        for (const auto subject : {SharingSheet::Subject::list, SharingSheet::Subject::folder}) {
            SharingSheet expected = c.expected;
            expected.subject = subject;
            EXPECT_EQ(SharingSheet::make(kMe, subject, c.members, c.hasAgentsToAdd, c.hasLink, c.throughFolder),
                expected);
        }
    }
}

// Checks the row order and each row's menu from the owner's side, with members whose names, owners
// or roles are edge cases.
TEST(SharingSheet, OwnerSeesAgentsAndInvitationsInOrder)
{
    // Stays among the owners at the top although pending. The menu begins with "owner", which is
    // not grantable, because the current role is put in front of the choices.
    const Member pendingOwner = person("m-zed", "u-zed", "Zed", "owner", false);
    // The spaces around the owner's name must be trimmed. As admin is not among an agent's
    // choices, it appears in this menu only as the current role.
    const Member adminAgent = agent("m-abot", "u-abot", "Abot", "admin", "u-dana", "  Dana  ");
    // A name of nothing but spaces counts as no name, so the row says "Agent", just as for the
    // agent without an owner below.
    const Member blankOwnedAgent = agent("m-bbot", "u-bbot", "Bbot", "viewer", "u-x", "   ");
    const Member unownedAgent = agent("m-cbot", "u-cbot", "Cbot", "viewer", std::nullopt, std::nullopt);
    // The invitation state takes the place of the owner text: this row reads "Invitation sent" and
    // not "Your agent".
    const Member pendingAgent = agent("m-pbot", "u-pbot", "Pbot", "viewer", kMe, "Mia", false);
    // Equal names in other case go by membership id; no numeric order.
    const Member ann = person("m-a1", "u-a1", "Ann", "viewer");
    const Member ann2 = person("m-a2", "u-a2", "ann", "viewer");
    // Sorts before Room 9, since the names are compared character by character and 1 comes before
    // 9.
    const Member room10 = person("m-r10", "u-r10", "Room 10", "editor");
    const Member room9 = person("m-r9", "u-r9", "Room 9", "editor");
    // Shuffled on purpose for the ties and near ties: ann2 precedes ann and room9 precedes room10,
    // so rows left in the given order would fail.
    const QList<Member> members{pendingAgent, room9, kMyAgent, unownedAgent, ann2, kMeOwner, blankOwnedAgent,
        adminAgent, kCyPendingAdmin, room10, pendingOwner, ann, kDanaViewer};

    const SharingSheet sheet = SharingSheet::make(kMe, SharingSheet::Subject::list, members, true, false, false);

    // Owners come first, then people who have accepted, then agents who have, and last the pending
    // invitations, where people and agents mix. Within a group the name decides and the role does
    // not: Dana the viewer stands before the two Room editors.
    const QList<SheetRow> expected{
        row(kMeOwner, "Owner"),
        row(pendingOwner, "Invitation sent \u00B7 Owner", {"owner", "admin", "editor", "commenter", "viewer"}, true),
        row(ann, "Can view", kAllGrants, true),
        row(ann2, "Can view", kAllGrants, true),
        row(kDanaViewer, "Can view", kAllGrants, true),
        row(room10, "Can edit", kAllGrants, true),
        row(room9, "Can edit", kAllGrants, true),
        row(adminAgent, "Dana's agent \u00B7 Can edit and invite", {"admin", "editor", "commenter", "viewer"}, true),
        row(blankOwnedAgent, "Agent \u00B7 Can view", kAgentGrants, true),
        row(unownedAgent, "Agent \u00B7 Can view", kAgentGrants, true),
        row(kMyAgent, "Your agent \u00B7 Can edit", kAgentGrants, true),
        row(kCyPendingAdmin, "Invitation sent \u00B7 Can edit and invite", kAllGrants, true),
        row(pendingAgent, "Invitation sent \u00B7 Can view", kAgentGrants, true),
    };
    // Stops the test when the counts differ, because the loop below indexes both lists by the same
    // position.
    ASSERT_EQ(sheet.rows.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(sheet.rows[i], expected[i]) << "row " << i;
    // The number covers every row, agents and pending invitations included.
    EXPECT_EQ(sheet.heading, "13 People");
    // The first row is the viewer's own and the last one a pending agent, which can still be
    // reported and has a menu.
    EXPECT_FALSE(sheet.rows.first().reportable());
    EXPECT_TRUE(sheet.rows.last().reportable());
    EXPECT_FALSE(sheet.rows.first().hasMenu());
    EXPECT_TRUE(sheet.rows.last().hasMenu());
}

// Walks from no inviter to five to find where the note stops naming people: two are named, and
// from the third on the rest are counted.
TEST(SharingSheet, InviterNoteCountsPeopleWhoMayInvite)
{
    const QStringList names{"Ann", "Bo", "Cy", "Dee", "Eve"};
    // Indexed by the number of inviters, so it needs one entry more than names. The null entry
    // stands for no note at all.
    const char* notes[] = {nullptr, "Only Ann can invite people.", "Only Ann and Bo can invite people.",
        "Only Ann, Bo and 1 other can invite people.", "Only Ann, Bo and 2 others can invite people.",
        "Only Ann, Bo and 3 others can invite people."};
    for (qsizetype count = 0; count <= names.size(); ++count) {
        SCOPED_TRACE(count);
        // The viewer is an editor without the flag: someone who gets the note but is not counted
        // in it.
        QList<Member> members{kMeEditor};
        for (qsizetype i = 0; i < count; ++i) {
            const QString id = "m" + QString::number(i);
            members.append(person(id, "u" + id, names[i], "admin"));
        }
        // Neither agents, pending invitations nor editors without the flag invite.
        members.append(person("m-x", "u-x", "Xena", "editor"));
        // Accepting is what counts, not the role: even an owner is left out while the invitation
        // is pending.
        members.append(person("m-y", "u-y", "Yan", "owner", false));
        members.append(agent("m-z", "u-z", "Zbot", "editor", "u-x", "Xena"));
        const SharingSheet sheet = SharingSheet::make(kMe, SharingSheet::Subject::list, members, false, false, false);
        // The null entry is turned into nullopt by hand. A QString made from it would give an
        // optional that holds a null string, which is not equal to an absent note.
        EXPECT_EQ(sheet.note, notes[count] ? std::optional<QString>(notes[count]) : std::nullopt);
    }
}

// Builds a sheet for the owner with zero to six others and compares the full confirmation text for
// it.
TEST(SharingSheet, StopSharingMessage)
{
    const QStringList names{"Ann", "Bo", "Cy", "Dee", "Eve", "Flo"};
    struct Case {
        qsizetype others;
        bool hasLink;
        SharingSheet::Subject subject;
        const char* expected;
    };
    const auto list = SharingSheet::Subject::list;
    const auto folder = SharingSheet::Subject::folder;
    // Up to four people are all named. From five on, three are named and the rest counted, so five
    // give "Ann, Bo, Cy and 2 others" and the text never says "1 other". One person alone takes
    // the singular "loses".
    const Case cases[] = {
        {0, true, list, "The invite link stops working. What they added stays in the list."},
        {0, false, folder, " What they added stays in its lists."},
        {1, false, list, "Ann loses access. What they added stays in the list."},
        {2, true, list,
            "Ann and Bo lose access, and the invite link stops working. What they added stays in the list."},
        {3, false, folder, "Ann, Bo and Cy lose access. What they added stays in its lists."},
        {4, true, folder,
            "Ann, Bo, Cy and Dee lose access, and the invite link stops working. What they added stays in its lists."},
        {5, false, list, "Ann, Bo, Cy and 2 others lose access. What they added stays in the list."},
        {6, true, folder,
            "Ann, Bo, Cy and 3 others lose access, and the invite link stops working. What they added stays in its "
            "lists."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // The owner is in the sheet but must not show up among those who lose access. With no
        // others the loop below starts at -1 and does not run, which relies on the signed index.
        QList<Member> members{kMeOwner};
        // Row order, not the given order, decides who is named first.
        for (qsizetype i = c.others - 1; i >= 0; --i) {
            const QString id = "m" + QString::number(i);
            members.append(person(id, "u" + id, names[i], "viewer"));
        }
        // The link state is passed twice, to make and to the message, because the sheet has no
        // field that records whether a link exists.
        const SharingSheet sheet = SharingSheet::make(kMe, c.subject, members, false, c.hasLink, false);
        EXPECT_EQ(sheet.stopSharingMessage(c.hasLink), c.expected);
    }
}

// Covers the wording of roles in menus and pickers, the roles of a link, and the text form of both
// enums.
TEST(SharingSheet, RoleWordingAndRawValues)
{
    struct Case {
        const char* role;
        const char* menuTitle;
        const char* verb;
    };
    // The last three have no wording of their own and fall back to the role's label. Role names
    // are case-sensitive, so "Viewer" is not the viewer role and comes back unchanged, as does the
    // empty text.
    const Case cases[] = {{"admin", "Can Edit and Invite", "Edit and Invite"}, {"editor", "Can Edit", "Edit"},
        {"commenter", "Can Comment", "Comment"}, {"viewer", "Can View", "View"}, {"owner", "Owner", "Owner"},
        {"Viewer", "Viewer", "Viewer"}, {"", "", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(SharingSheet::menuTitle(c.role), c.menuTitle) << c.role;
        EXPECT_EQ(SharingSheet::verb(c.role), c.verb) << c.role;
    }
    // A link cannot give admin. The order is checked as well, since the picker shows the roles in
    // it.
    EXPECT_EQ(SharingSheet::linkRoles(), QStringList({"editor", "commenter", "viewer"}));

    for (const auto subject : {SharingSheet::Subject::list, SharingSheet::Subject::folder})
        EXPECT_EQ(SharingSheet::subjectFromRawValue(SharingSheet::rawValue(subject)), subject);
    // The round trip above would also pass if both directions used the same wrong text, so one
    // text is checked literally.
    EXPECT_EQ(SharingSheet::rawValue(SharingSheet::Subject::folder), "folder");
    // Matching is exact: a capital letter is enough to give no value.
    EXPECT_EQ(SharingSheet::subjectFromRawValue(u"List"), std::nullopt);
    for (const auto adding : {SharingSheet::Adding::people, SharingSheet::Adding::agents, SharingSheet::Adding::none})
        EXPECT_EQ(SharingSheet::addingFromRawValue(SharingSheet::rawValue(adding)), adding);
    EXPECT_EQ(SharingSheet::rawValue(SharingSheet::Adding::agents), "agents");
    EXPECT_EQ(SharingSheet::addingFromRawValue(u""), std::nullopt);
}

} // namespace
} // namespace tf
