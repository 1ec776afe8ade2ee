/*
 * Pins how people and agents are named and how names are cut into words. The first two tests are
 * tables, one for MemberName and one for the agent phrase functions, and some inputs appear in
 * both because the two styles must answer differently. The last test covers the three word rules
 * on which those answers rest.
 */
#include "core/present/MemberName.h"

#include "core/model/records/UserRecord.h"
#include "core/present/NameWords.h"
#include "core/present/TestTexts.h"

#include "testing/present/AgentPrinting.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using testing::opt;

// Only the name and the kind matter to these tests; the id and the address are fixed fillers.
UserRecord user(const char* name, std::optional<QString> kind)
{
    return UserRecord(QStringLiteral("u-1"), 1, std::nullopt, QString::fromUtf8(name), QStringLiteral("x@example.com"),
        std::nullopt, std::move(kind), std::nullopt);
}

const std::optional<QString> agent = QStringLiteral("agent");

TEST(MemberName, PeopleByNameAgentsWithTheirOwnersWord)
{
    // A null owner means none is known, while "" and blanks are owners without a word; all of them
    // must read "an agent". A null ownerWord expects owner to be empty, either because the member
    // is a person or because the name already holds the word.
    struct Case {
        const char* given;
        bool isAgent;
        const char* owner;
        const char* name;
        const char* ownerWord;
        const char* plain;
        const char* spoken;
    } cases[] = {
        {"  Ann Lee \n", false, nullptr, "Ann Lee", nullptr, "Ann Lee", "Ann Lee"},
        {"Ann Lee", false, "Bob", "Ann Lee", nullptr, "Ann Lee", "Ann Lee"},
        {"Scout", true, "Ann Lee", "Scout", "Ann", "Scout (Ann)", "Scout, Ann's agent"},
        // The name words are ann, s and scout.
        {"Ann's Scout", true, "ann lee", "Ann's Scout", nullptr, "Ann's Scout", "Ann's Scout, ann's agent"},
        // ann is not a whole word of Annabel.
        {"Annabel", true, "Ann Lee", "Annabel", "Ann", "Annabel (Ann)", "Annabel, Ann's agent"},
        {"Helper of ANN", true, "ann", "Helper of ANN", nullptr, "Helper of ANN", "Helper of ANN, ann's agent"},
        {"Ann-Marie's helper", true, "Marie Curie", "Ann-Marie's helper", nullptr, "Ann-Marie's helper",
            "Ann-Marie's helper, Marie's agent"},
        {"Scout", true, nullptr, "Scout", nullptr, "Scout", "Scout, an agent"},
        {"Scout", true, "   ", "Scout", nullptr, "Scout", "Scout, an agent"},
        {"Scout", true, "", "Scout", nullptr, "Scout", "Scout, an agent"},
        // White-space words: a tab or a line break parts words too.
        {"Scout", true, "\tAnn Lee", "Scout", "Ann", "Scout (Ann)", "Scout, Ann's agent"},
        {"Scout", true, "Ann\nLee", "Scout", "Ann", "Scout (Ann)", "Scout, Ann's agent"},
        {" \t", true, "Ann", "", "Ann", " (Ann)", ", Ann's agent"},
        {"🤖", true, "😀 Smile", "🤖", "😀", "🤖 (😀)", "🤖, 😀's agent"},
        {"סקאוט", true, "שרה לוי", "סקאוט", "שרה", "סקאוט (שרה)", "סקאוט, שרה's agent"},
        {"שרה בוט", true, "שרה לוי", "שרה בוט", nullptr, "שרה בוט", "שרה בוט, שרה's agent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spoken);
        const MemberName name(QString::fromUtf8(c.given), c.isAgent, opt(c.owner));
        // The trimmed name is compared on its own, since plain and spoken are built from it. A
        // name of white space alone becomes empty and leaves just the added parts, " (Ann)" and ",
        // Ann's agent".
        EXPECT_EQ(name.name, QString::fromUtf8(c.name));
        EXPECT_EQ(name.owner, opt(c.ownerWord));
        EXPECT_EQ(name.plain(), QString::fromUtf8(c.plain));
        EXPECT_EQ(name.spoken, QString::fromUtf8(c.spoken));
        // The same input sent through a record must give an equal MemberName, owner and spoken
        // form included.
        EXPECT_EQ(present::memberName(user(c.given, c.isAgent ? agent : std::nullopt), opt(c.owner)), name);
    }
}

TEST(MemberName, AgentPhraseAndNameWithOwner)
{
    // A null phrase expects no agent phrase at all, and then withOwner is the stored name, outer
    // spaces and all.
    struct Case {
        const char* name;
        std::optional<QString> kind;
        const char* owner;
        const char* phrase;
        const char* withOwner;
    } cases[] = {
        {"Scout", agent, "Ann Lee", "Ann's agent", "Scout (Ann's agent)"},
        {"Scout", agent, nullptr, "an agent", "Scout (an agent)"},
        {"Scout", agent, "  ", "an agent", "Scout (an agent)"},
        // The owner's word even where the name holds it; the stored name untrimmed.
        {"Ann's Scout", agent, "ann lee", "ann's agent", "Ann's Scout (ann's agent)"},
        {" Scout ", agent, "Ann", "Ann's agent", " Scout  (Ann's agent)"},
        // Space words: the tab stays with Ann.
        {"Scout", agent, "\tAnn Lee", "\tAnn's agent", "Scout (\tAnn's agent)"},
        {"Ann Lee", std::nullopt, "Bob", nullptr, "Ann Lee"},
        {" Ann ", QStringLiteral("person"), nullptr, nullptr, " Ann "},
        // Only the exact word makes an agent.
        {"Scout", QStringLiteral("Agent"), "Ann Lee", nullptr, "Scout"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.withOwner);
        const UserRecord record = user(c.name, c.kind);
        EXPECT_EQ(present::agentOf(record, opt(c.owner)), opt(c.phrase));
        EXPECT_EQ(present::nameWithOwner(record, opt(c.owner)), QString::fromUtf8(c.withOwner));
    }
    // The owner's name is passed in but must leave no trace, neither in owner nor in spoken,
    // because the kind "Agent" is not taken for an agent.
    const MemberName capital = present::memberName(user("Scout", QStringLiteral("Agent")), QStringLiteral("Ann Lee"));
    EXPECT_EQ(capital, MemberName(QStringLiteral("Scout"), false, std::nullopt));
}

TEST(NameWords, TheThreeRules)
{
    // One text holds all that sets the rules apart: a leading tab, a hyphen, a double space, an
    // apostrophe, a no-break space and a line feed.
    const QString text = QStringLiteral("\tAnn-Marie  O'Neil\u00A0Lee\n2nd");
    // The no-break space and the line feed part words here, while hyphen and apostrophe stay
    // inside them.
    EXPECT_EQ(NameWords::whiteSpaceWords(text), (QStringList{"Ann-Marie", "O'Neil", "Lee", "2nd"}));
    // Only the plain space parts words, and the double one yields no empty word between its
    // halves.
    EXPECT_EQ(NameWords::spaceWords(text), (QStringList{"\tAnn-Marie", QStringLiteral("O'Neil\u00A0Lee\n2nd")}));
    // Punctuation parts words too and the result is lower-cased, which is what lets an owner's
    // word be found inside "Ann's Scout". Digits belong to words, so 2nd stays whole.
    EXPECT_EQ(NameWords::nameWords(text), (QStringList{"ann", "marie", "o", "neil", "lee", "2nd"}));
    // A combining accent stays with its letter.
    EXPECT_EQ(NameWords::nameWords(QStringLiteral("Rene\u0301e's")), (QStringList{QStringLiteral("rene\u0301e"), "s"}));
    // A null string must behave like blank text.
    for (const QString& blank : {QString(), QStringLiteral("   "), QStringLiteral("\n\t")}) {
        EXPECT_EQ(NameWords::whiteSpaceWords(blank), QStringList{});
        EXPECT_EQ(NameWords::nameWords(blank), QStringList{});
    }
    // Checked apart from the loop because a tab or a line feed counts as part of a word under this
    // rule, so only spaces are blank for it.
    EXPECT_EQ(NameWords::spaceWords(QStringLiteral("   ")), QStringList{});
}

} // namespace
} // namespace tf
