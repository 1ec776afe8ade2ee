/*
 * Checks that a title is cut by characters as a reader sees them, not by code units, and that
 * TaskRecord::fit gives the same result.
 */
#include "core/model/rules/TaskTitle.h"

#include "core/model/records/TaskRecord.h"
#include "core/model/values/Text.h"

#include <gtest/gtest.h>

using namespace tf;

TEST(TaskTitle, FitCutsToTheFirst255Characters)
{
    // Four emoji held together by joiners: 11 code units but one character, so 255 of them are far
    // over the limit in code units and must still come back whole.
    const QString family = QString::fromUtf8("👨‍👩‍👧‍👦");
    const QString e = QString::fromUtf8("e\u0301");
    struct Case {
        const char* what;
        QString title;
        QString fitted;
    } cases[] = {
        {"empty", "", ""},
        {"255 letters", QString(255, 'a'), QString(255, 'a')},
        {"256 letters", QString(256, 'a'), QString(255, 'a')},
        {"1000 letters", QString(1000, 'a'), QString(255, 'a')},
        {"255 family emoji", family.repeated(255), family.repeated(255)},
        {"256 family emoji", family.repeated(256), family.repeated(255)},
        {"256 decomposed letters", e.repeated(256), e.repeated(255)},
        {"spaces kept", QString(" ") + QString(300, 'b'), QString(" ") + QString(254, 'b')},
        {"mixed scripts", QString::fromUtf8("日本語").repeated(100), QString::fromUtf8("日本語").repeated(85)},
    };
    for (const auto& c : cases) {
        const QString fitted = TaskTitle::fit(c.title);
        EXPECT_EQ(fitted, c.fitted) << c.what;
        EXPECT_LE(Text::characterCount(fitted), 255) << c.what;
        EXPECT_EQ(TaskRecord::fit(c.title), c.fitted) << c.what;
    }
}

TEST(TaskTitle, FitNeverLeavesHalfASurrogatePairOrCluster)
{
    // An emoji with a skin tone, two code points in one character. After 254 letters the first one
    // is character 255 and must survive whole.
    const QString thumb = QString::fromUtf8("👍🏽");
    const QString title = QString(254, 'a') + thumb + thumb;
    EXPECT_EQ(TaskTitle::fit(title), QString(254, 'a') + thumb);
    // Malformed text must still be cut: each unpaired surrogate counts as one character.
    const QString lone = QString(300, QChar(0xD800));
    EXPECT_EQ(TaskTitle::fit(lone).size(), 255);
}
