/*
 * Tests title measuring, the shared baseline measure, comment styling, the title look in an editor
 * and the danger tint. Most checks read formats back from a document, split into runs of equal
 * format, rather than looking at pixels. The exceptions are the centring test, which scans drawn
 * ink, and the picture test, which saves sheets. Where the result depends on the installed fonts,
 * the tests accept a range or either outcome. The shared title look is cleared around the test
 * that uses it.
 */
#include "app/detail/card/DetailText.h"
#include "app/shell/ThemeColor.h"

#include "kit/actions/MenuInk.h"
#include "testing/app/Gallery.h"

#include <QAction>
#include <QFontInfo>
#include <QMenu>
#include <QPainter>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tf;
using namespace tf::app;
using namespace tf::app::detail;

namespace {

Palette paletteWith(Theme::Font font, bool dark = false)
{
    // Changes only the font of the default appearance, so the tests differ in nothing but font and
    // darkness.
    Appearance appearance = Appearance::defaultAppearance();
    appearance.font = font;
    return Palette::make(appearance, dark);
}

struct Piece {
    QString text;
    QTextCharFormat format;
};

std::vector<Piece> runsOf(const QTextDocument& document)
{
    std::vector<Piece> runs;
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
        // A fragment is a stretch of one block with a single format, so neighbouring text with
        // equal formats comes back as one piece, and an empty block yields none.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            runs.push_back({it.fragment().text(), it.fragment().charFormat()});
        }
    }
    return runs;
}

} // namespace

TEST(DetailText, TitleHeightCountsLinesOfTwentyFour)
{
    const TextLook look = titleAttributes(Palette::make(Appearance::defaultAppearance(), false));
    // One look without a line height, which must fall back to 24, and one with 30, which must be
    // used as given.
    TextLook natural = look;
    natural.lineHeight.reset();
    TextLook tall = look;
    tall.lineHeight = 30;
    struct Case {
        QString text;
        // Points at the looks above, which live until the test ends.
        const TextLook* look;
        double width;
        TitleMeasure expected;
    };
    const QString longTitle = QStringLiteral("Plan the trip to the mountains with everyone in the group");
    const std::vector<Case> cases{
        {QString(), &look, 300, {24, 1}},
        {QStringLiteral("Short"), &look, 300, {24, 1}},
        {QStringLiteral("Short\n"), &look, 300, {48, 2}},
        {QStringLiteral("a\nb\nc"), &look, 300, {72, 3}},
        {QStringLiteral("Short"), &natural, 300, {24, 1}},
        {QStringLiteral("Short"), &tall, 300, {30, 1}},
        {QStringLiteral("<b>&amp;</b> 😀😀"), &look, 300, {24, 1}},
    };
    // A final line break opens a second block, hence 48 for two lines. The row with tags stays at
    // one line because the title is laid out as plain text, with no markup read.
    for (const Case& c : cases) {
        EXPECT_EQ(titleHeight(c.text, *c.look, c.width), c.expected) << c.text.toStdString();
    }
    // How often the title wraps in the 196 pixels left after padding depends on the font, so only
    // a minimum is checked, and the height is tied to the count found.
    const TitleMeasure wrapped = titleHeight(longTitle, look, 200);
    EXPECT_GE(wrapped.lines, 3);
    EXPECT_EQ(wrapped.height, 24.0 * wrapped.lines);
    // Widths of 4 or less lay the text out one pixel wide: every letter a line.
    EXPECT_EQ(titleHeight(QStringLiteral("abc"), look, 4), titleHeight(QStringLiteral("abc"), look, -10));
    EXPECT_GE(titleHeight(QStringLiteral("abc"), look, 4).lines, 2);
}

TEST(DetailText, BaselineOffsetIsMeasuredOncePerKeyAndNeverNegative)
{
    QFont font;
    font.setPixelSize(17);
    // The counter is shared by the whole process, so the test compares with its value at the
    // start. This needs a size and line height that nothing has measured before: 17 on 23, then 17
    // on 29.
    const int before = baselineLayouts();
    const double first = baselineOffset(font, 23);
    EXPECT_EQ(baselineOffset(font, 23), first);
    EXPECT_EQ(baselineLayouts(), before + 1);
    baselineOffset(font, 29);
    EXPECT_EQ(baselineLayouts(), before + 2);

    struct Case {
        int pixels;
        double lineHeight;
    };
    // Includes fonts taller than their line, such as 18 on 10 and 40 on 5, where plain centring
    // would give a negative shift.
    for (const Case& c : std::vector<Case>{{13, 19}, {14, 19}, {18, 24}, {18, 10}, {40, 5}, {12, 16}}) {
        QFont f;
        f.setPixelSize(c.pixels);
        const double offset = baselineOffset(f, c.lineHeight);
        EXPECT_GE(offset, 0) << c.pixels << "/" << c.lineHeight;
        EXPECT_LT(offset, c.lineHeight) << c.pixels << "/" << c.lineHeight;
    }
    QFont big;
    big.setPixelSize(40);
    EXPECT_EQ(baselineOffset(big, 5), 0);
    // The key ends in pixel size and line height with one decimal, so a line of 13.5 is not
    // confused with one of 13.
    EXPECT_TRUE(baselineKey(font, 19).endsWith(QStringLiteral("/17.0/19.0")));
    EXPECT_TRUE(baselineKey(font, 13.5).endsWith(QStringLiteral("/13.5")));
}

TEST(DetailText, CommentBodyStylesEachSpanOnTheSameLine)
{
    // Goes through four theme fonts, since bold has to stay in the chosen family while code has to
    // be fixed pitch under each of them.
    for (const Theme::Font choice : {Theme::Font::rounded, Theme::Font::serif, Theme::Font::mono, Theme::Font::grotesk}) {
        const Palette palette = paletteWith(choice);
        const auto document = commentBodyText(QStringLiteral("**bold**`code` and [site](https://example.com) [bad](not a url)"), palette);
        const std::vector<Piece> runs = runsOf(*document);
        // Stops the test here if there are too few runs, because the lines below index into them.
        ASSERT_GE(runs.size(), 4u);
        EXPECT_EQ(runs[0].text, QStringLiteral("bold"));
        EXPECT_EQ(runs[0].format.font().weight(), QFont::DemiBold);
        // The 13.5 size arrives as 14, as pixel sizes are whole numbers.
        EXPECT_EQ(runs[0].format.font().pixelSize(), 14);
        EXPECT_EQ(runs[0].format.font().family(), palette.font(13.5, QFont::Normal).family());
        EXPECT_EQ(runs[1].text, QStringLiteral("code"));
        EXPECT_EQ(runs[1].format.font().weight(), QFont::Normal);
        EXPECT_EQ(runs[1].format.font().pixelSize(), 12);
        EXPECT_TRUE(QFontInfo(runs[1].format.font()).fixedPitch());
        // Found by its text, so the check does not depend on how the words before it were split.
        const auto link = std::find_if(runs.begin(), runs.end(), [](const Piece& r) { return r.text == QStringLiteral("site"); });
        ASSERT_NE(link, runs.end());
        EXPECT_TRUE(link->format.isAnchor());
        EXPECT_EQ(link->format.anchorHref(), QStringLiteral("https://example.com"));
        EXPECT_EQ(link->format.foreground().color(), themeColor(palette.colors.link));
        for (const Piece& run : runs) {
            // Text that is no link may be joined with its plain neighbours into one run, so the
            // word is searched for inside the run.
            if (run.text.contains(QStringLiteral("bad"))) {
                EXPECT_FALSE(run.format.isAnchor());
                EXPECT_EQ(run.format.foreground().color(), themeColor(palette.colors.fgPrimary));
            }
        }
        const QTextBlockFormat block = document->firstBlock().blockFormat();
        EXPECT_EQ(block.lineHeightType(), int(QTextBlockFormat::FixedHeight));
        EXPECT_EQ(block.lineHeight(), 19);
    }
}

TEST(DetailText, ItalicTakesTheItalicFaceOrASlant)
{
    const auto document = commentBodyText(QStringLiteral("plain *slanted*"), paletteWith(Theme::Font::grotesk));
    const std::vector<Piece> runs = runsOf(*document);
    ASSERT_EQ(runs.size(), 2u);
    const QTextCharFormat& italic = runs[1].format;
    // Whether the family has an italic face depends on the machine. With one, the slant property
    // must be absent; without one, both the oblique style and the 0.2 must be there.
    const bool trueItalic = QFontInfo(italic.font()).style() == QFont::StyleItalic;
    if (trueItalic) {
        EXPECT_FALSE(italic.hasProperty(obliquenessProperty));
    } else {
        EXPECT_EQ(italic.font().style(), QFont::StyleOblique);
        EXPECT_EQ(italic.doubleProperty(obliquenessProperty), 0.2);
    }
    EXPECT_FALSE(runs[0].format.hasProperty(obliquenessProperty));
}

TEST(DetailText, MarkupAndOddTextStayPlain)
{
    const Palette palette = paletteWith(Theme::Font::rounded);
    // Tags, right-to-left text, emoji outside the 16-bit range and an empty comment must all come
    // back unchanged, so nothing was read as markup or dropped.
    for (const QString& text : {QStringLiteral("<b>not bold</b> & <a href='x'>y</a>"), QStringLiteral("שלום עולם"),
                                QStringLiteral("😀😀😀"), QString()}) {
        const auto document = commentBodyText(text, palette);
        EXPECT_EQ(document->toPlainText(), text);
    }
}

TEST(DetailText, TitleTypingAttributesReachAnEditorOnlyOnceSet)
{
    // The slot is static and outlives each test, so it is emptied here and again at the end to
    // keep the tests independent of their order.
    titleTypingAttributes().reset();
    QTextEdit editor;
    editor.setPlainText(QStringLiteral("Title"));
    const QFont before = editor.document()->firstBlock().charFormat().font();
    applyTitleTypingAttributes(&editor);
    EXPECT_EQ(editor.currentCharFormat().font().pixelSize(), editor.font().pixelSize());

    const Palette palette = paletteWith(Theme::Font::serif);
    titleTypingAttributes() = titleAttributes(palette);
    applyTitleTypingAttributes(&editor);
    QTextCursor cursor(editor.document());
    // Inside the word, so this reads the format of text that was there before the look was
    // applied. The editor's current format, checked below, covers what is typed next.
    cursor.setPosition(2);
    EXPECT_EQ(cursor.charFormat().font().pixelSize(), 18);
    EXPECT_EQ(cursor.charFormat().foreground().color(), themeColor(palette.colors.fgPrimary));
    EXPECT_EQ(editor.currentCharFormat().font().pixelSize(), 18);
    EXPECT_EQ(editor.document()->firstBlock().blockFormat().lineHeight(), 24);
    QObject other;
    // Neither a plain object nor null passes the casts to an editor type, so both calls must
    // simply return.
    applyTitleTypingAttributes(&other);
    applyTitleTypingAttributes(nullptr);
    titleTypingAttributes().reset();
}

TEST(DetailText, DangerTintColoursTheItemThroughItsMenu)
{
    QMenu menu;
    QAction* remove = menu.addAction(QStringLiteral("Delete Comment"));
    QAction* copy = menu.addAction(QStringLiteral("Copy"));
    const Palette palette = paletteWith(Theme::Font::rounded);
    EXPECT_EQ(tintAsDanger(remove, palette), remove);
    EXPECT_EQ(kit::MenuInk::of(*remove), themeColor(palette.colors.fgDanger));
    // The tint belongs to the one action; its neighbour in the same menu has none.
    EXPECT_FALSE(kit::MenuInk::of(*copy));
    EXPECT_EQ(remove->text(), QStringLiteral("Delete Comment"));
    EXPECT_EQ(tintAsDanger(nullptr, palette), nullptr);
}

TEST(DetailText, Pictures)
{
    const tf::testing::Gallery gallery(QStringLiteral("detail-text"));
    for (const bool dark : {false, true}) {
        const Palette palette = paletteWith(Theme::Font::rounded, dark);
        QWidget sheet;
        sheet.setAutoFillBackground(true);
        QPalette colours = sheet.palette();
        // Base is the editor's background and Window the sheet's; giving both the same colour
        // keeps the editor from standing out as a box.
        colours.setColor(QPalette::Base, themeColor(palette.colors.bgBase));
        colours.setColor(QPalette::Window, themeColor(palette.colors.bgBase));
        sheet.setPalette(colours);
        auto* column = new QVBoxLayout(&sheet);
        auto* comment = new QTextEdit;
        QTextDocument* body = commentBodyText(
            QStringLiteral("**Bold** then `code`, *italic*, a [link](https://example.com) and [not a link](nope) & <b>markup</b>"),
            palette).release();
        // The document was released from its unique_ptr, and QTextEdit does not take ownership in
        // setDocument, so the parent set here is what deletes it.
        body->setParent(comment);
        comment->setDocument(body);
        comment->setFrameShape(QFrame::NoFrame);
        comment->setFixedSize(360, 90);
        column->addWidget(comment);
        sheet.resize(380, 110);
        EXPECT_TRUE(gallery.save(sheet, dark ? QStringLiteral("comment-styles-dark") : QStringLiteral("comment-styles-light")));
    }
}

TEST(DetailText, GlyphsSitCentredOnTheirFixedLine)
{
    // The ink of a capital on a tall fixed line has as much room above as
    // below (within a pixel or two for the cap's own shape).
    QFont font;
    font.setPixelSize(18);
    const TextLook look{font, Qt::black, 40.0, baselineOffset(font, 40), true};
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setPlainText(QStringLiteral("XXXX"));
    applyLook(document, look);
    // As high as the fixed line, and the document has no margin, so a row of the image is also a
    // position within the line.
    QImage image(120, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    document.drawContents(&painter);
    painter.end();
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Counts only pixels darker than mid grey, so pale antialiased edges do not move the
            // found rows.
            if (qGray(image.pixel(x, y)) < 128) {
                top = top < 0 ? y : top;
                bottom = y;
            }
        }
    }
    ASSERT_GE(top, 0);
    const QFontMetricsF metrics(font);
    // The cap sits on the baseline; the font's box (ascent and descent) is
    // what is centred.
    const double baseline = bottom + 1;
    const double boxTop = baseline - metrics.ascent();
    const double boxBottom = baseline + metrics.descent();
    // Room above the box must equal room below. With an ascent of 17 and a descent of 5 the
    // baseline would be at 26 and the box would run from 9 to 31, leaving 9 on both sides.
    EXPECT_NEAR(boxTop, 40 - boxBottom, 2.5);
}
