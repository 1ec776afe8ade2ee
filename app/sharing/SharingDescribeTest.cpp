// The sharing sheet as the window dump writes it, case by case.
#include "app/automation/windows/ViewDump.h"
#include "app/sharing/SharingSheetHost.h"
#include "app/sharing/SharingStateTesting.h"

#include "testing/app/SharingScriptedFixture.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::SharingState;
using app::SharingStateTesting;

// The ID “bob” gives the user ID “u-bob”. The role is always editor, whatever the detail says, so
// the dump's wording comes from the detail.
SharingSheet::Row person(const char* id, const char* name, const char* detail)
{
    SharingSheet::Row row;
    row.id = QString::fromLatin1(id);
    row.userID = QStringLiteral("u-") + row.id;
    row.name = QString::fromUtf8(name);
    row.detail = QString::fromUtf8(detail);
    row.role = QStringLiteral("editor");
    return row;
}

// The isMe mark is what puts “you” at the end of the person's line.
SharingSheet::Row me()
{
    SharingSheet::Row row = person("ann", "Ann", "Owner");
    row.isMe = true;
    return row;
}

SharingSheet sheetWith(QList<SharingSheet::Row> rows)
{
    SharingSheet sheet;
    sheet.title = QStringLiteral("Share");
    // Counted before the rows are moved away below. Two rows give “2 People”; one row, or none,
    // gives “Only You”.
    sheet.heading = rows.size() > 1 ? QString::number(rows.size()) + QStringLiteral(" People") : QStringLiteral("Only You");
    sheet.rows = std::move(rows);
    return sheet;
}

InviteLink link(const char* role)
{
    return {QStringLiteral("k-1"), QString::fromLatin1(role), QStringLiteral("https://tf.example/join/abc"),
        QStringLiteral("abc")};
}

class SharingDescribe : public SharingScriptedFixture {};

// Every case runs on the same state: its sheet, link and folder are put in directly, and the
// description must match to the letter.
TEST_F(SharingDescribe, TheSheetInLinesOfTheDump)
{
    SharingState& s = openGroceries();
    SharedFolderRecord house = makeSharedFolder(QStringLiteral("f-1"));
    house.title = QStringLiteral("House");

    struct Case {
        const char* name;
        std::function<SharingSheet()> sheet;
        SharingState::Link link;
        std::optional<SharedFolderRecord> folder;
        const char* expected;
    };
    // Two kinds of nothing: a default Link has not been loaded yet, while one holding an empty
    // optional has been loaded and found no link. The dump writes them differently.
    const SharingState::Link loading;
    const SharingState::Link none{std::optional<InviteLink>()};
    const Case cases[] = {
        {"only the user's own row", [] { return sheetWith({me()}); }, loading, std::nullopt,
            "sharing Share \"Groceries\" Only You\n"
            "person \"Ann\" \"Owner\" you"},
        {"removable without roles", [] {
             // No roles are offered, so the menu's brackets stay empty, and “remove” follows them.
             SharingSheet::Row bob = person("bob", "Bob", "Can edit");
             bob.removable = true;
             return sheetWith({me(), bob});
         }, loading, std::nullopt,
            "sharing Share \"Groceries\" 2 People\n"
            "person \"Ann\" \"Owner\" you\n"
            "person \"Bob\" \"Can edit\" menu [] remove"},
        {"roles, not removable", [] {
             // The role names are joined with a comma, and “remove” is missing because the row
             // isn't removable.
             SharingSheet::Row bob = person("bob", "Bob", "Can edit");
             bob.roles = {QStringLiteral("editor"), QStringLiteral("viewer")};
             return sheetWith({me(), bob});
         }, loading, std::nullopt,
            "sharing Share \"Groceries\" 2 People\n"
            "person \"Ann\" \"Owner\" you\n"
            "person \"Bob\" \"Can edit\" menu [editor,viewer]"},
        {"through a folder not loaded yet", [] {
             // The sheet says it goes through a folder, but without the record there is no title
             // to show, so the line is left out.
             SharingSheet sheet = sheetWith({me()});
             sheet.throughFolder = true;
             return sheet;
         }, loading, std::nullopt,
            "sharing Share \"Groceries\" Only You\n"
            "person \"Ann\" \"Owner\" you"},
        {"through a loaded folder", [] {
             // The same sheet as before; the loaded record alone adds the folder line, which comes
             // ahead of the people.
             SharingSheet sheet = sheetWith({me()});
             sheet.throughFolder = true;
             return sheet;
         }, loading, house,
            "sharing Share \"Groceries\" Only You\n"
            "through folder \"House\"\n"
            "person \"Ann\" \"Owner\" you"},
        {"adding people, a note with a quote and a line break, leaving a list", [] {
             // The note is written as it is, without escaping its quotes or line break, so it
             // spreads over two lines of the dump.
             SharingSheet sheet = sheetWith({me()});
             sheet.adding = SharingSheet::Adding::people;
             sheet.note = QStringLiteral("Ask \"Ann\"\nto invite");
             sheet.ending = SharingSheet::Ending::leave(QStringLiteral("m-1"));
             return sheet;
         }, loading, std::nullopt,
            "sharing Share \"Groceries\" Only You\n"
            "person \"Ann\" \"Owner\" you\n"
            "row \"Invite People\"\n"
            "note \"Ask \"Ann\"\nto invite\"\n"
            "button \"Leave List\u2026\""},
        {"adding agents, leaving a folder", [] {
             // The subject decides the last word of the ending: “Leave Folder” here, “Leave List”
             // in the case before.
             SharingSheet sheet = sheetWith({me()});
             sheet.subject = SharingSheet::Subject::folder;
             sheet.adding = SharingSheet::Adding::agents;
             sheet.ending = SharingSheet::Ending::leave(QStringLiteral("m-1"));
             return sheet;
         }, loading, std::nullopt,
            "sharing Share \"Groceries\" Only You\n"
            "person \"Ann\" \"Owner\" you\n"
            "row \"Add Agent\"\n"
            "button \"Leave Folder\u2026\""},
        {"the link loading", [] {
             // The earlier cases have a loading link too but write no link line; managesLink is
             // what brings it in. The ending stays last.
             SharingSheet sheet = sheetWith({me()});
             sheet.managesLink = true;
             sheet.ending = SharingSheet::Ending::stopSharing();
             return sheet;
         }, loading, std::nullopt,
            "sharing Share \"Groceries\" Only You\n"
            "person \"Ann\" \"Owner\" you\n"
            "link loading\n"
            "button \"Stop Sharing\u2026\""},
        {"no link", [] {
             SharingSheet sheet = sheetWith({me()});
             sheet.managesLink = true;
             return sheet;
         }, none, std::nullopt,
            "sharing Share \"Groceries\" Only You\n"
            "person \"Ann\" \"Owner\" you\n"
            "link \"People You Invite\""},
        {"a link", [] {
             // The role “commenter” is worded as “Comment”, and the address is written in full
             // rather than the bare token.
             SharingSheet sheet = sheetWith({me()});
             sheet.managesLink = true;
             return sheet;
         }, SharingState::Link(link("commenter")), std::nullopt,
            "sharing Share \"Groceries\" Only You\n"
            "person \"Ann\" \"Owner\" you\n"
            "link \"Anyone with the Link\" \"Comment\" \"https://tf.example/join/abc\""},
    };
    // One host serves all the cases, so it has to follow the state as it changes rather than keep
    // its first description.
    app::SharingSheetHost host(s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All three are set in each round, null values included, so that nothing carries over from
        // the case before.
        SharingStateTesting::setSheet(s, c.sheet());
        SharingStateTesting::setLink(s, c.link);
        SharingStateTesting::setFolder(s, c.folder);
        EXPECT_EQ(s.describeSheet().toStdString(), c.expected);
        EXPECT_EQ(host.dumpDescription(), s.describeSheet());
    }
}

TEST_F(SharingDescribe, TheWindowDumpWritesTheDescriptionAndNoneOfTheWidgets)
{
    SharingState& s = openGroceries();
    app::SharingSheetHost host(s);
    host.show();
    drainEvents();
    QStringList lines;
    // At depth 1 each line is indented by two spaces, which the expected lines below repeat.
    app::ViewDump::dumpView(&host, 1, lines);
    QStringList expected;
    // The description is one string with line breaks, while the dump is a list of lines, so it is
    // split before comparing.
    for (const QString& line : s.describeSheet().split(QLatin1Char('\n')))
        expected << QStringLiteral("  ") + line;
    EXPECT_EQ(lines, expected);
    // The comparison above would also hold for a nearly empty description; the count makes sure
    // that the opened sheet has all its parts.
    EXPECT_EQ(lines.size(), 6) << "the sharing line, two people, the add row, the link and the ending";
}

} // namespace
} // namespace tf::testing
