/*
 * Checks where ElidedLabel cuts its text, first at widths set by hand, then at widths handed out
 * by nested layouts. Both tests run through a table of cases and hold shownText(), the text as
 * drawn, against the whole text().
 */
#include "kit/text/ElidedLabel.h"

#include <QCoreApplication>
#include <QHBoxLayout>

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
        // Measured with the label's own metrics, which shownText() cuts by as well, so the check
        // holds whatever font the test runs with.
        EXPECT_LE(label.fontMetrics().horizontalAdvance(label.shownText()), c.width) << c.text;
        if (!c.elided) {
            EXPECT_EQ(label.shownText(), label.text()) << "markup is shown as typed";
        }
    }
}

// Beside a stretch, in a layout nested in another, as in a row of a picker:
// the label gets its text's width while there is room and gives way only as
// far as the row has none.
TEST(ElidedLabelTest, InANestedLayoutBesideAStretchTheLabelTakesItsTextsWidthAndShrinksLast)
{
    struct Case {
        int rowWidth;
        bool elided;
    };
    const Case cases[] = {{400, false}, {90, true}};
    for (const Case& c : cases) {
        QWidget row;
        auto* line = new QHBoxLayout(&row);
        line->setContentsMargins(8, 0, 10, 0);
        auto* face = new QWidget(&row);
        face->setFixedSize(24, 24);
        line->addWidget(face);
        auto* names = new QHBoxLayout();
        auto* label = new ElidedLabel(&row);
        label->setText(QStringLiteral("Scout the planner"));
        names->addWidget(label);
        names->addStretch(1);
        // The stretch factor hands the nested layout all the width that the fixed face, the
        // spacing and the margins leave over.
        line->addLayout(names, 1);
        row.resize(c.rowWidth, 38);
        row.show();
        // Lets pending layout requests and resizes run, so that the geometry read below is
        // settled.
        QCoreApplication::processEvents();
        const int needed = label->fontMetrics().horizontalAdvance(label->text());
        EXPECT_GT(label->width(), 0) << c.rowWidth;
        EXPECT_EQ(label->shownText().endsWith(QChar(0x2026)), c.elided) << c.rowWidth;
        if (c.elided) {
            // QRect::right() is the last pixel inside the rectangle, hence the extra 1: a row 90
            // wide with a right margin of 10 puts it at 79.
            EXPECT_EQ(label->geometry().right(), row.width() - 10 - 1) << "the stretch gives way first";
        } else {
            EXPECT_GE(label->width(), needed);
            EXPECT_EQ(label->shownText(), label->text());
        }
    }
}
