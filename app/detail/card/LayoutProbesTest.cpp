/*
 * Checks the layout probes against widgets whose geometry is set by hand, so the expected numbers
 * follow from adding up the parents' offsets. The tests share no state: each builds its own
 * widgets or text. The three that measure widgets show their window first, because centreX answers
 * only for a shown window and a scroll area needs its layout before it can be scrolled. The last
 * one works on text documents alone and needs no window.
 */
#include "app/detail/card/LayoutProbes.h"

#include "app/detail/card/DetailText.h"
#include "app/shell/ThemeColor.h"
#include "app/views/Hashtags.h"
#include "testing/app/WidgetPixels.h"

#include <QPushButton>
#include <QScrollBar>
#include <QScrollArea>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace tf;
using namespace tf::app;
using namespace tf::app::detail;

TEST(LayoutProbes, CardRectsCountFromTheCardTopAndRoundToATenth)
{
    struct Case {
        double value, rounded;
    };
    // 1.25 lies exactly halfway between two tenths in binary too, so the first two rows show which
    // way a tie goes, on both sides of zero.
    for (const Case& c : std::vector<Case>{{1.25, 1.3}, {-1.25, -1.3}, {2.04, 2.0}, {0, 0}}) {
        EXPECT_DOUBLE_EQ(probes::tenth(c.value), c.rounded) << c.value;
    }
    // -0.4 may come back as a zero with a minus sign; EXPECT_DOUBLE_EQ takes it as equal to 0.
    for (const Case& c : std::vector<Case>{{11.5, 12}, {-11.5, -12}, {0.5, 1}, {2.49, 2}, {-0.4, 0}}) {
        EXPECT_DOUBLE_EQ(probes::whole(c.value), c.rounded) << c.value;
    }
    QWidget window;
    QWidget card(&window);
    // The card lies off the window's origin, so a probe that measured from the window would give
    // 32, 70 for `inner` and not 12, 40.
    card.setGeometry(20, 30, 300, 400);
    QWidget top(&card);
    top.setGeometry(0, 0, 50, 10);
    QWidget inner(&card);
    inner.setGeometry(12, 40, 100, 24);
    window.resize(400, 500);
    window.show();
    EXPECT_EQ(probes::cardRect(top, card), (probes::CardRect{0, 0, 50, 10}));
    EXPECT_EQ(probes::cardRect(inner, card), (probes::CardRect{12, 40, 100, 24}));
    // 12 + 100 / 2 = 62.
    EXPECT_EQ(probes::centreX(inner, card), 62);
    inner.hide();
    EXPECT_FALSE(probes::centreX(inner, card));
    inner.show();
    // `inner` itself is shown again here: the hidden parent alone has to empty the answer.
    card.hide();
    EXPECT_FALSE(probes::centreX(inner, card));
}

TEST(LayoutProbes, VisibleOffsetsAndButtonTitles)
{
    QWidget window;
    QWidget header(&window);
    header.setGeometry(0, 0, 300, 44);
    QScrollArea scroll(&window);
    scroll.setGeometry(0, 44, 300, 200);
    auto* content = new QWidget;
    content->resize(280, 800);
    auto* row = new QWidget(content);
    row->setGeometry(0, 300, 280, 30);
    scroll.setWidget(content);
    window.resize(300, 244);
    window.show();
    // A scroll bar clamps its value to its range, and the range follows from the laid-out content,
    // so this comes after show().
    scroll.verticalScrollBar()->setValue(250);
    const auto offsets = probes::visibleOffsets(*row, scroll, header);
    // The row spans 300 to 330 in the content; less the 250 scrolled past, that is 50 to 80.
    EXPECT_EQ(offsets[0], 50);
    EXPECT_EQ(offsets[1], 80);
    EXPECT_EQ(offsets[3], 44);

    QPushButton button(QStringLiteral("Add"), &window);
    button.setGeometry(10, 10, 400, 38);
    const probes::CardRect plain = probes::cardRect(button, window);
    const probes::CardRect title = probes::buttonTitleRect(button, window);
    EXPECT_GT(title[0], plain[0] + 150);
    QWidget other(&window);
    EXPECT_EQ(probes::buttonTitleRect(other, window), probes::cardRect(other, window));

    QPushButton second(QStringLiteral("Second"));
    QFont font;
    font.setPixelSize(15);
    second.setFont(font);
    QWidget first;
    EXPECT_EQ(probes::secondViewFont({&first, &second})->pixelSize(), 15);
    // Neither a list without a second view nor a second view that is no button gives a font.
    EXPECT_FALSE(probes::secondViewFont({&first}));
    EXPECT_FALSE(probes::secondViewFont({&first, &other}));
}

TEST(LayoutProbes, PageRectsAndTheUnclippedPartOfAView)
{
    QWidget window;
    window.resize(400, 300);
    QWidget card(&window);
    card.setGeometry(10, 10, 300, 200);
    QWidget clip(&card);
    clip.setGeometry(0, 50, 300, 100);
    QWidget view(&clip);
    view.setGeometry(5, -20, 200, 300);
    window.show();
    // The view spans -20 to 280 in `clip`, which shows 0 to 100 of it. `clip` starts at 50 in the
    // card, so 50 to 150 remains.
    EXPECT_EQ(probes::visibleRect(view, card), (probes::CardRect{5, 50, 200, 100}));
    // x is 5 + 3 + 16 = 24; y is 50 - 20 + 4.25 + 0.5 = 34.75, rounded to 34.8.
    EXPECT_EQ(probes::pageRect(view, QPointF(3, 4.25), QRectF(16, 0.5, 10, 20), card),
              (probes::CardRect{24, 34.8, 10, 20}));
    EXPECT_EQ(probes::layoutViews(view), std::vector<QWidget*>());
}

TEST(LayoutProbes, ThemedLinksInTitlesAndComments)
{
    const Palette palette = Palette::make(Appearance::defaultAppearance(), false);
    QTextDocument title;
    title.setPlainText(QStringLiteral("Plan #trip"));
    markHashtags(title, themeColor(palette.colors.link));
    // Index 6 is the "t" of "#trip", 1 is the "l" of "Plan", and 99 lies past the end, which must
    // give false.
    EXPECT_TRUE(probes::isThemedLink(6, title, palette));
    EXPECT_FALSE(probes::isThemedLink(1, title, palette));
    EXPECT_FALSE(probes::isThemedLink(99, title, palette));

    const auto comment = commentBodyText(QStringLiteral("see [docs](https://example.com/d) and [x](not a url)"), palette);
    const std::vector<probes::LinkRun> runs = probes::linkRuns(*comment, palette);
    // Two links are written, but the target of the second is no valid address, so it leaves no
    // run.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, QStringLiteral("docs"));
    EXPECT_EQ(runs[0].url, QUrl(QStringLiteral("https://example.com/d")));
    EXPECT_TRUE(runs[0].themed);
}
