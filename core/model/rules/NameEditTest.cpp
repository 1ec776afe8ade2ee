/*
 * Checks which edits yield a new name and that an edit matches its own id alone, case included.
 */
#include "core/model/rules/NameEdit.h"

#include <gtest/gtest.h>

using namespace tf;

TEST(NameEdit, RenameYieldsOnlyRealChanges)
{
    // Just the typed text is trimmed, not the original: "  Work  " over "Work" is no change, but
    // over "  Work" it yields "Work". A change of case alone counts as a rename.
    struct Case {
        QString original;
        QString text;
        bool cancelled;
        std::optional<QString> expected;
    } cases[] = {
        {"Work", "  Work  ", false, std::nullopt},
        {"  Work", "  Work  ", false, "Work"},
        {"Work", "   ", false, std::nullopt},
        {"Work", "", false, std::nullopt},
        {"Work", "Home", true, std::nullopt},
        {"Work", "\n Home\t", false, "Home"},
        {"Work", "work", false, "work"},
    };
    for (const auto& c : cases) {
        const NameEdit edit {"l1", c.original};
        EXPECT_EQ(edit.rename(c.text, c.cancelled), c.expected) << c.text.toStdString();
    }
}

TEST(NameEdit, BelongsToItsOwnIdOnly)
{
    const NameEdit edit {"l1", "Work"};
    EXPECT_TRUE(edit.belongs(QString("l1")));
    EXPECT_FALSE(edit.belongs(QString("L1")));
    EXPECT_FALSE(edit.belongs(std::nullopt));
}
