#include "kit/text/ElidedLabel.h"

#include <gtest/gtest.h>

using namespace tf::kit;

TEST(ElidedLabelTest, ATextTooWideForTheLabelEndsInAnEllipsisButReadsWhole)
{
    struct Case {
        const char* text;
        int width;
        bool elided;
    };
    const Case cases[] = {{"Groceries", 400, false}, {"A very long list title that cannot fit", 80, true},
        {"<b>bold</b> & more", 400, false}};
    for (const Case& c : cases) {
        ElidedLabel label;
        label.setText(QString::fromUtf8(c.text));
        label.resize(c.width, 20);
        EXPECT_EQ(label.text(), QString::fromUtf8(c.text));
        EXPECT_EQ(label.shownText().endsWith(QChar(0x2026)), c.elided) << c.text;
        EXPECT_LE(label.fontMetrics().horizontalAdvance(label.shownText()), c.width) << c.text;
        if (!c.elided) {
            EXPECT_EQ(label.shownText(), label.text()) << "markup is shown as typed";
        }
    }
}
