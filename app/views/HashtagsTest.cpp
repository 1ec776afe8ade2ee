/*
 * These tests cover finding tags, colouring them, measuring their boxes and looking up a point.
 * The measuring tests place a field inside a parent at a known offset and check the boxes in the
 * parent's coordinates. Since glyph widths depend on the installed font, they compare boxes with
 * one another or with the field and do not expect fixed widths.
 */
#include "app/views/Hashtags.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace tf::app;

namespace {

// Cuts each range out of the text, so a wrong offset or length shows up as a wrong tag.
std::vector<QString> tagsOf(const QString& text)
{
    std::vector<QString> tags;
    for (const TagRange& range : hashtagRanges(text)) {
        tags.push_back(text.mid(range.start, range.length));
    }
    return tags;
}

std::unique_ptr<QTextDocument> titled(const QString& text)
{
    auto document = std::make_unique<QTextDocument>();
    QFont font;
    // A fixed pixel size keeps line heights predictable enough for the limits on height and centre
    // used below.
    font.setPixelSize(18);
    document->setDefaultFont(font);
    document->setPlainText(text);
    return document;
}

} // namespace

TEST(Hashtags, FindsTagsAfterStartOrWhiteSpaceOnly)
{
    struct Case {
        QString text;
        std::vector<QString> tags;
    };
    // A tag needs white space or the start of the text before it, so "email#nottag" and the "#x"
    // right after "<b>" give none. A lone "#" has no characters to form a tag, and "." ends one:
    // "#tab_1.end" gives "#tab_1".
    const std::vector<Case> cases{
        {QStringLiteral("Buy milk #errand #home-2"), {QStringLiteral("#errand"), QStringLiteral("#home-2")}},
        {QStringLiteral("email#nottag"), {}},
        {QStringLiteral("#"), {}},
        {QStringLiteral("#日本語 x"), {QStringLiteral("#日本語")}},
        {QStringLiteral("#only"), {QStringLiteral("#only")}},
        {QStringLiteral("#one#two"), {QStringLiteral("#one")}},
        {QStringLiteral("a\t#tab_1.end"), {QStringLiteral("#tab_1")}},
        {QStringLiteral("<b>#x</b> & #y"), {QStringLiteral("#y")}},
        {QString(), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tagsOf(c.text), c.tags) << c.text.toStdString();
    }
    EXPECT_EQ(hashtagRanges(QStringLiteral("#only")).front(), (TagRange{0, 5}));
}

TEST(Hashtags, MarkColoursOnlyTheTags)
{
    const auto document = titled(QStringLiteral("Plan #trip now"));
    markHashtags(*document, Qt::red);
    const auto colourAt = [&](int position) {
        QTextCursor cursor(document.get());
        // A cursor without a selection reports the format of the character before it, so the
        // position is one further on.
        cursor.setPosition(position + 1);
        return cursor.charFormat().foreground().color();
    };
    // In "Plan #trip now" the tag covers 5 to 9. Positions 5 and 9 are its first and last
    // character, 0 and 11 lie in the words around it.
    EXPECT_EQ(colourAt(5), QColor(Qt::red));
    EXPECT_EQ(colourAt(9), QColor(Qt::red));
    EXPECT_NE(colourAt(0), QColor(Qt::red));
    EXPECT_NE(colourAt(11), QColor(Qt::red));

    const auto untagged = titled(QStringLiteral("No tags here"));
    // The HTML holds text and formats, so equal HTML shows that a document without tags got no new
    // format.
    const QString before = untagged->toHtml();
    markHashtags(*untagged, Qt::red);
    EXPECT_EQ(untagged->toHtml(), before);
}

TEST(Hashtags, RectsLieInTheParentInTextOrder)
{
    QWidget parent;
    QWidget field(&parent);
    field.setGeometry(10, 20, 400, 40);
    const auto document = titled(QStringLiteral("Buy milk #errand #home-2"));
    const std::vector<TagHit> hits = hashtagRects(field, *document);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].tag, QStringLiteral("#errand"));
    EXPECT_EQ(hits[1].tag, QStringLiteral("#home-2"));
    EXPECT_LT(hits[0].rect.right(), hits[1].rect.left());
    // 10 is the field's left edge and 2 the padding; the tag comes after "Buy milk " and so starts
    // further right.
    EXPECT_GT(hits[0].rect.left(), 10 + 2);
    // Centred vertically in the field.
    EXPECT_NEAR(hits[0].rect.center().y(), 20 + 20, 1.5);
}

TEST(Hashtags, WrappedTagSpansBothLinesAndNarrowFieldsStillLayOut)
{
    QWidget parent;
    QWidget field(&parent);
    // Leaves 56 pixels for the text, too narrow for the long tag, which must break inside the
    // word.
    field.setGeometry(0, 0, 60, 200);
    const auto document = titled(QStringLiteral("word #averyveryverylongtagthatbreaks"));
    const std::vector<TagHit> hits = hashtagRects(field, *document);
    ASSERT_EQ(hits.size(), 1u);
    // One line of an 18 pixel font stays below 30, so a greater height means that the box spans
    // several lines.
    EXPECT_GT(hits[0].rect.height(), 30);

    // Without any width the text is laid out at the minimum of 1, and the tag must still come back
    // as a single hit.
    field.setGeometry(0, 0, 0, 20);
    EXPECT_EQ(hashtagRects(field, *document).size(), 1u);

    const auto empty = titled(QString());
    EXPECT_TRUE(hashtagRects(field, *empty).empty());
}

TEST(Hashtags, OneLineRectsStopWhereTheTitleIsCut)
{
    QWidget parent;
    QWidget field(&parent);
    field.setGeometry(50, 10, 120, 30);
    const auto document = titled(QStringLiteral("Buy #milk and then #bread"));
    const std::vector<TagHit> whole = hashtagRectsOnLine(field, *document, 1000);
    ASSERT_EQ(whole.size(), 2u);
    EXPECT_NEAR(whole[0].rect.center().y(), 10 + 15, 1.5) << "centred in the field";
    EXPECT_EQ(whole[0].rect.height(), whole[1].rect.height()) << "one line, never wrapped";
    // 170 is the field's right edge in the parent. The visible width alone limits the boxes, not
    // the width of the field.
    EXPECT_GT(whole[1].rect.right(), 50 + 120) << "laid out past the field's width";

    struct Case {
        const char* what;
        double visible;
        std::vector<QString> tags;
    };
    // Taking off the field's left edge of 50 turns the parent's x into the field's, and 5 more
    // pixels let just the start of the second tag show.
    const double cut = whole[1].rect.left() - 50 + 5;
    const Case cases[] = {
        {"all of it shows", 1000, {"#milk", "#bread"}},
        {"the second tag is cut", cut, {"#milk", "#bread"}},
        {"only the first shows", whole[0].rect.right() - 50 + 1, {"#milk"}},
        {"nothing shows", 0, {}},
    };
    for (const Case& c : cases) {
        const std::vector<TagHit> hits = hashtagRectsOnLine(field, *document, c.visible);
        std::vector<QString> tags;
        for (const TagHit& hit : hits) {
            tags.push_back(hit.tag);
            // Boxes are in the parent's coordinates, so the limit moves by 50 as well; the small
            // extra allows for rounding.
            EXPECT_LE(hit.rect.right(), 50 + c.visible + 0.01) << c.what;
        }
        EXPECT_EQ(tags, c.tags) << c.what;
    }
}

TEST(Hashtags, ATitleAlreadyOnOneLineIsMeasuredAsAWrappingOneWouldBe)
{
    QWidget parent;
    QWidget field(&parent);
    field.setGeometry(20, 4, 60, 24);
    const QString text = QStringLiteral("Pack #tent and #stove for the #trip");
    const auto wrapping = titled(text);
    // A set text width sends this document through the copy, while the other, with no margin, no
    // wrapping and no width, is measured in place. Both ways must give the same boxes.
    wrapping->setTextWidth(40);
    const auto oneLine = titled(text);
    oneLine->setDocumentMargin(0);
    QTextOption option = oneLine->defaultTextOption();
    option.setWrapMode(QTextOption::NoWrap);
    oneLine->setDefaultTextOption(option);
    ASSERT_GT(oneLine->idealWidth(), 200) << "the line runs far past the field";

    // The widths stand for a title shown whole, one cut short and one not shown at all.
    for (const double visible : {1000.0, 120.0, 0.0}) {
        SCOPED_TRACE(visible);
        const std::vector<TagHit> expected = hashtagRectsOnLine(field, *wrapping, visible);
        const std::vector<TagHit> hits = hashtagRectsOnLine(field, *oneLine, visible);
        ASSERT_EQ(hits.size(), expected.size());
        for (std::size_t i = 0; i < hits.size(); ++i) {
            EXPECT_EQ(hits[i].tag, expected[i].tag);
            EXPECT_EQ(hits[i].rect, expected[i].rect);
        }
    }
    EXPECT_EQ(hashtagRectsOnLine(field, *oneLine, 1000).size(), 3u);
    EXPECT_EQ(wrapping->textWidth(), 40) << "the caller's document is left as it was";
}

TEST(Hashtags, APointFindsTheTagUnderIt)
{
    const std::vector<TagHit> hits = {{QStringLiteral("#a"), QRectF(10, 0, 20, 10)},
        {QStringLiteral("#b"), QRectF(40, 0, 20, 10)}};
    struct Case {
        QPointF point;
        std::optional<QString> tag;
    };
    // The boxes cover x from 10 to 30 and from 40 to 60, both with y from 0 to 10. So x 35 falls
    // in the gap, and y 20 lies below the first box.
    const Case cases[] = {
        {{15, 5}, QStringLiteral("#a")},
        {{45, 5}, QStringLiteral("#b")},
        {{35, 5}, std::nullopt},
        {{15, 20}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hashtagAt(hits, c.point), c.tag) << c.point.x() << "," << c.point.y();
    }
    EXPECT_EQ(hashtagAt({}, QPointF(1, 1)), std::nullopt);
}
