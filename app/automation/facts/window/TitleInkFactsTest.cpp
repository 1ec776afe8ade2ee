/*
 * Tests the ink measurement on pictures whose answers are known in advance. Most cases paint plain
 * bars on a small header and field, so colours, band edges and line gaps can be set to the half
 * point. Two further tests use real text widgets, one for focus and scrolling and one for wrapped
 * words. Expected positions are in the header's points, so bars given in the field are shifted by
 * the field's origin.
 */
#include "app/automation/facts/window/TitleInkFacts.h"

#include "app/detail/card/DetailTitleField.h"

#include <QApplication>
#include <QJsonArray>
#include <QPainter>
#include <QScrollBar>
#include <QTextEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace tf::testing {
namespace {

// A header or title field of the test: an optional fill, then bars of ink
// at half-point positions, which the two-pixel picture draws exactly.
class Painted : public QWidget {
public:
    struct Bar {
        QRectF rect;
        QColor color;
    };
    explicit Painted(QWidget* parent = nullptr) : QWidget(parent) {}
    // Without a fill nothing is painted behind the bars, so what lies beneath shows through.
    std::optional<QColor> fill;
    std::vector<Bar> bars;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (fill) {
            painter.fillRect(rect(), *fill);
        }
        for (const Bar& bar : bars) {
            painter.fillRect(bar.rect, bar.color);
        }
    }
};

QJsonArray lines(std::initializer_list<std::pair<double, double>> spans)
{
    QJsonArray out;
    for (const auto& [top, bottom] : spans) {
        out.append(QJsonArray{top, bottom});
    }
    return out;
}

// The channels differ by only 0.02, well within the limit for grey.
const QColor ink = QColor::fromRgbF(0.1f, 0.1f, 0.12f);

// A 300 × 80 white header with its title field at (20, 20), 200 × 30.
class TitleInk : public ::testing::Test {
protected:
    Painted header;
    // The header owns the field as its Qt parent, and it has to be declared first because it is
    // passed here.
    Painted* field = new Painted(&header);

    TitleInk()
    {
        header.resize(300, 80);
        header.fill = Qt::white;
        field->setGeometry(20, 20, 200, 30);
    }
    // Renders anew at each call, so a test can change bars or geometry and simply ask again.
    QJsonObject facts(double height = 24) { return app::titleInkFacts(header, *field, height); }
};

TEST_F(TitleInk, OnlyDarkGreyOrBlackPixelsInTheBandAreInk)
{
    struct Case {
        const char* what;
        QColor color;
        // For a case painted on the header, this rectangle is in the header's coordinates instead.
        QRectF bar; // in the field
        bool onHeader;
        QJsonValue left;
        QJsonArray lines;
    };
    // The field's origin is (20, 20), so a bar at (10.5, 4) with height 8 inks from 30.5 across
    // and 24 to 32 down. The band runs from 14 to 56 down and 20 to 220 across: a header bar at 15
    // is inside, one from 13 to 13.5 is above it, and one at 240 is to its right.
    const Case cases[] = {
        {"near black", ink, {10.5, 4, 50, 8}, false, 30.5, lines({{24, 32}})},
        {"pure black", Qt::black, {0, 0, 10, 0.5}, false, 20.0, lines({{20, 20.5}})},
        {"dark grey 0.4", QColor::fromRgbF(0.4f, 0.4f, 0.4f), {2, 10, 4, 2}, false, 22.0, lines({{30, 32}})},
        {"accent blue", QColor::fromRgbF(0.1f, 0.3f, 0.9f), {2, 10, 40, 8}, false, -1, {}},
        {"dark but tinted", QColor::fromRgbF(0.3f, 0.15f, 0.15f), {2, 10, 40, 8}, false, -1, {}},
        {"light placeholder", QColor::fromRgbF(0.6f, 0.6f, 0.6f), {2, 10, 40, 8}, false, -1, {}},
        {"above the field, in the band", ink, {40, 15, 10, 1}, true, 40.0, lines({{15, 16}})},
        {"more than 6 points above", ink, {40, 13, 10, 0.5}, true, -1, {}},
        {"beside the band", ink, {240, 30, 10, 4}, true, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both lists are emptied, since the previous case may have used either.
        field->bars.clear();
        header.bars.clear();
        (c.onHeader ? header.bars : field->bars).push_back({c.bar, c.color});
        const QJsonObject out = facts();
        EXPECT_EQ(out.value("left"), c.left);
        EXPECT_EQ(out.value("lines").toArray(), c.lines);
    }
}

TEST_F(TitleInk, OneBlankPixelRowKeepsALineTwoSplitIt)
{
    struct Case {
        double gap; // points between two bars of ink
        QJsonArray lines;
    };
    // The first bar covers 24 to 27 and the second starts at 27 plus the gap. A gap of 0.5 is one
    // blank pixel row and keeps a single line to 30.5; a gap of 1 is two blank rows and gives two
    // lines.
    const Case cases[] = {
        {0, lines({{24, 30}})},
        {0.5, lines({{24, 30.5}})},
        {1, lines({{24, 27}, {28, 31}})},
        {5, lines({{24, 27}, {32, 35}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        field->bars = {{{4, 4, 30, 3}, ink}, {{4, 7 + c.gap, 30, 3}, ink}};
        EXPECT_EQ(facts().value("lines").toArray(), c.lines);
    }
}

TEST_F(TitleInk, TheFieldIsMeasuredInTheHeaderFromItsTopEvenOutsideIt)
{
    field->bars = {{{0, 0, 200, 30}, ink}};
    // 31 differs from the field's real height of 30, so "height" and "field_now" cannot be mixed
    // up unnoticed.
    QJsonObject out = facts(31);
    EXPECT_EQ(out.value("field").toArray(), (QJsonArray{20.0, 20.0, 200.0, 30.0}));
    EXPECT_EQ(out.value("header").toDouble(), 80.0);
    EXPECT_EQ(out.value("height").toDouble(), 31.0);
    EXPECT_EQ(out.value("field_now").toDouble(), 30.0);
    EXPECT_EQ(out.value("editing"), false);
    EXPECT_EQ(out.value("editor_top").toDouble(), 0.0);

    // The header is 80 high, so a band starting at 94 lies wholly below its picture. The field's
    // rectangle is still reported, although there is no ink.
    field->move(20, 100);
    out = facts();
    EXPECT_EQ(out.value("left"), -1) << "below the header's picture";
    EXPECT_TRUE(out.value("lines").toArray().isEmpty());
    EXPECT_EQ(out.value("field").toArray(), (QJsonArray{20.0, 100.0, 200.0, 30.0}));
}

TEST_F(TitleInk, AHalfTransparentDarkPixelIsNoInk)
{
    // With no white beneath, the pixels keep their own alpha. Over white, black at 0.4 would blend
    // to a 0.6 grey and fail for its lightness, not its transparency.
    header.fill.reset();
    field->bars = {{{0, 0, 10, 4}, QColor::fromRgbF(0, 0, 0, 0.4f)}, {{20, 0, 10, 4}, QColor::fromRgbF(0, 0, 0, 0.8f)}};
    // Only the second bar passes the alpha limit of 0.5; it starts 20 into a field that is itself
    // at 20.
    EXPECT_EQ(facts().value("left"), 40.0);
}

TEST_F(TitleInk, AHeaderWithoutAreaGivesNoFacts)
{
    // Zero width leaves nothing to draw, so the result is an empty object and not a set of zeros.
    header.resize(0, 80);
    EXPECT_TRUE(facts().isEmpty());
}

// While the field has the focus it is being edited, and the top of what
// its editor shows is read; without the focus that top is 0.
TEST(TitleInkEditing, EditingAndTheEditorsTopFollowTheFocus)
{
    QWidget window;
    Painted* header = new Painted(&window);
    header->fill = Qt::white;
    header->setGeometry(0, 0, 260, 90);
    auto* field = new QTextEdit(header);
    field->setGeometry(40, 10, 180, 40);
    field->setPlainText(QStringLiteral("one\ntwo\nthree\nfour\nfive\nsix\nseven\neight"));
    window.show();
    // A widget has the focus only inside the active window, so the window is shown and activated
    // before any focus is set.
    QApplication::setActiveWindow(&window);
    // Showing the window may already have given the editor the focus, and the first half needs it
    // without.
    field->clearFocus();
    // Eight lines overflow a field 40 high, which gives the bar room to move. The assertion below
    // stops the test if the value was clamped.
    field->verticalScrollBar()->setValue(12);
    ASSERT_FALSE(field->hasFocus());
    ASSERT_EQ(field->verticalScrollBar()->value(), 12);

    QJsonObject out = app::titleInkFacts(*header, *field, 24);
    EXPECT_EQ(out.value("editing"), false);
    // The bar still stands at 12; it is the missing focus that makes this 0.
    EXPECT_EQ(out.value("editor_top").toDouble(), 0.0);

    field->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(field->hasFocus());
    out = app::titleInkFacts(*header, *field, 24);
    EXPECT_EQ(out.value("editing"), true);
    EXPECT_EQ(out.value("editor_top").toDouble(), 12.0);
}

// The pane's own field: real text, wrapped by word.
TEST(TitleInkText, ATitleInksOneLineOrTwoAndAnAccentOrPlaceholderNone)
{
    Painted header;
    header.fill = Qt::white;
    header.resize(260, 90);
    auto* field = new app::detail::DetailTitleField(&header);
    field->setGeometry(40, 10, 180, 70);
    // Keeps the viewport from painting its own background, so the header's white stays behind the
    // text.
    field->viewport()->setAutoFillBackground(false);
    const auto colourText = [&](const QColor& color) {
        QPalette palette = field->palette();
        palette.setColor(QPalette::Text, color);
        // At 0.75 the placeholder is lighter than the ink limit of 0.45, whatever colour the title
        // has.
        palette.setColor(QPalette::PlaceholderText, QColor::fromRgbF(0.75f, 0.75f, 0.75f));
        field->setPalette(palette);
    };
    struct Case {
        const char* title;
        QColor color;
        int lines; // -1: no ink at all
    };
    // The long title has to wrap at a width of 180 to give two lines. The blue one fails on
    // lightness and tint, its largest channel being 221 of 255. The empty one shows only the
    // placeholder.
    const Case cases[] = {
        {"Milk", ink, 1},
        {"Buy milk and bread and eggs and tea at the corner shop", ink, 2},
        {"Milk", QColor(0, 102, 221), -1},
        {"", ink, -1},
    };
    field->setPlaceholderText(QStringLiteral("Title"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        colourText(c.color);
        field->setTitle(QString::fromUtf8(c.title));
        const QJsonObject out = app::titleInkFacts(header, *field, 24);
        if (c.lines < 0) {
            EXPECT_EQ(out.value("left"), -1);
            EXPECT_TRUE(out.value("lines").toArray().isEmpty());
            // The -1 is a marker and not a count, so it must not reach the size check below.
            continue;
        }
        EXPECT_EQ(out.value("lines").toArray().size(), c.lines);
        // The field starts at 40; the range up to 50 leaves room for the margin and the first
        // letter's own spacing.
        EXPECT_GE(out.value("left").toDouble(), 40.0);
        EXPECT_LT(out.value("left").toDouble(), 50.0) << "the text starts near the field's left";
    }
}

} // namespace
} // namespace tf::testing
