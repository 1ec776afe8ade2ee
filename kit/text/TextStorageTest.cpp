/*
 * Exercises a TextStorage, which keeps attributed text in a QTextDocument, through its public
 * calls and partly by editing that document directly. A typical test loads an AttributedText,
 * changes it, then compares what the storage reads back with the input, with a plain model or with
 * a second storage loaded afresh. Signal spies count what the storage and its document report,
 * which shows changes being merged or skipped. Where undo matters, the UndoManager is attached
 * before the text is loaded, and endTurn mostly separates one undo step from the next. Offsets and
 * lengths count UTF-16 units throughout, so an emoji takes at least two.
 */
#include "kit/text/TextStorage.h"

#include "kit/actions/UndoManager.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

using namespace tf::kit;

namespace tf::kit {

// Failures show the text and the attributes of each run.
void PrintTo(const AttributedText& text, std::ostream* out)
{
    *out << '"' << text.text().toStdString() << '"';
    // The two characters "ab" with kind set to "text" and no list print as "ab" [2 tfPageKind=text
    // list 0]. The run lengths add up to the text, so a shifted boundary can be read straight from
    // the failure message.
    for (const AttributedText::Run& run : text.runs()) {
        *out << " [" << run.length;
        for (const auto& [name, value] : run.attributes)
            *out << ' ' << name.toStdString() << '=' << value.toString().toStdString();
        *out << " list " << run.paragraph.listLevel << (run.attachment ? " embed" : "") << ']';
    }
}

// GoogleTest finds PrintTo by argument-dependent lookup, so both overloads have to stand in the
// namespace of the types they print. Moved to the unnamed namespace below, they would no longer be
// found that way and failures would fall back to the default printing.
void PrintTo(const TextRange& range, std::ostream* out)
{
    *out << '{' << range.location << ", " << range.length << '}';
}

} // namespace tf::kit

namespace {

// Attribute names shared by the tests. The storage is handed them as plain keys; block mostly
// takes an id per line, kind a word or a step number, and bold is either true or absent.
const QString block = QStringLiteral("tfPageBlock");
const QString kind = QStringLiteral("tfPageKind");
const QString bold = QStringLiteral("tfPageBold");

// Delivers the events posted so far, as a pass of the event loop would, since no loop runs here.
// Tests call it between replacements that must be undone one at a time, and before checking that
// nothing can be undone, so that work put off to the end of the turn has been done by then.
void endTurn()
{
    QCoreApplication::sendPostedEvents();
}

// The ref is the property that tells one attachment from another when it is read back; the name
// and size are the same for all of them.
TextAttachmentPtr card(const QString& ref)
{
    return std::make_shared<TextAttachment>(QStringLiteral("file"),
        std::map<QString, QVariant>{{QStringLiteral("ref"), ref}}, QSizeF(200, 38));
}

// A page of three paragraphs: a heading with emoji, an embed, and a list
// item with a combining mark and a bold word.
AttributedText samplePage(const QString& first, const QString& last)
{
    // Later tests rely on the offsets this gives. With "Heading" and "item" the heading is 0 to 6,
    // its newline 7, the embed 8, the embed's newline 9 and the item 10 to 13, 14 characters in
    // all. A change to the layout here moves the literal ranges used below.
    AttributedText page;
    page.append(first, {{block, "b1"}, {kind, "text"}}, {0, 0, 8, 4, 0});
    page.append("\n", {{block, "b1"}, {kind, "text"}}, {0, 0, 8, 4, 0});
    // An attachment takes one character of the text, so it has an offset and attributes like any
    // letter.
    page.append(AttributedText::attachment(card("F1"), {{block, "b2"}}));
    // This newline has neither attributes nor a paragraph style, unlike the heading's. It shows
    // that a line end keeps its own values and does not borrow those of the text around it.
    page.append("\n");
    page.append(last, {{block, "b3"}, {kind, "text"}, {bold, true}}, {24, 12, 0, 0, 2});
    return page;
}

} // namespace

TEST(TextStorage, PerCharacterAttributesRoundTripThroughStorageAndReload)
{
    struct Case {
        const char* name;
        QString first;
        QString last;
    };
    // The texts are chosen so that characters seen and units stored differ: the thumb with a skin
    // tone is four units, a combining mark is a unit of its own, and U+2028 breaks a line without
    // ending the paragraph.
    const Case cases[] = {
        {"plain", "Title", "item"},
        {"emoji with skin tone", QString::fromUtf8("Plan 👍🏽 now"), QString::fromUtf8("🎉")},
        {"combining marks", QString::fromUtf8("Cafe\u0301 e\u0308"), QString::fromUtf8("n\u0303o")},
        {"flag and line break inside", QString::fromUtf8("🇳🇱"), QString::fromUtf8("a\u2028b 𝄞")},
        {"empty paragraphs", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AttributedText page = samplePage(c.first, c.last);
        TextStorage storage;
        storage.setAttributedText(page);
        ASSERT_EQ(storage.text().size(), page.text().size());
        EXPECT_EQ(storage.attributedText(), page);

        // A second trip through a fresh storage shows that what was read out is complete enough to
        // load again, not just equal by comparison.
        TextStorage reloaded;
        reloaded.setAttributedText(storage.attributedText());
        EXPECT_EQ(reloaded.attributedText(), page);
        // The first paragraph's newline directly follows its text, so its offset is the text's
        // length: 5 for "Title", with the embed at 6. For the empty case it is 0, where the
        // newline is all that can hold the attributes and the spacing.
        const int newline = static_cast<int>(c.first.size());
        EXPECT_EQ(reloaded.attribute(block, newline), QVariant("b1"));
        EXPECT_EQ(reloaded.paragraphStyle(newline).spacingBefore, 8);
        ASSERT_TRUE(reloaded.attachment(newline + 1));
        EXPECT_EQ(reloaded.attachment(newline + 1)->property("ref"), QVariant("F1"));
        // With an empty last text the final character is the embed's newline, which was appended
        // without a style, so its list level is 0. Otherwise it is the last unit of the list item,
        // at level 2.
        EXPECT_EQ(reloaded.paragraphStyle(reloaded.length() - 1).listLevel, c.last.isEmpty() ? 0 : 2);
    }
}

TEST(TextStorage, ReadsPastTheEndGiveNone)
{
    TextStorage storage;
    storage.setAttributedText(AttributedText("ab", {{kind, "text"}}));
    // The text is two units long, so 2 is the first offset past the end. A QTextDocument still has
    // a cursor position there, but no character of the text, so a read must give none rather than
    // the format found at that position.
    for (int position : {-1, 2, 3, 1000}) {
        EXPECT_FALSE(storage.attribute(kind, position)) << position;
        EXPECT_TRUE(storage.attributes(position).empty()) << position;
        EXPECT_FALSE(storage.attachment(position)) << position;
    }
    // Reading clips a range that runs over: of the 50 characters asked from offset 1, one is left.
    // Replacing is stricter and refuses such a range.
    EXPECT_TRUE(storage.attributedText({1, 50}) == AttributedText("b", {{kind, "text"}}));
}

TEST(TextStorage, SetsRemovesAndEnumeratesAttributesOverRangesIncludingNewlines)
{
    TextStorage storage;
    storage.setAttributedText(AttributedText("one\ntwo"));
    // The offsets are o0 n1 e2, newline 3, t4 w5 o6, so this range runs from the end of one line
    // over its newline into the next.
    storage.setAttribute(bold, true, {2, 3});
    storage.setAttribute(block, "x", {0, 7});
    // An invalid QVariant removes the attribute. Here it takes block from the "t" alone and leaves
    // both neighbours as they were.
    storage.setAttribute(block, QVariant(), {4, 1});

    std::vector<std::pair<QVariant, TextRange>> runs;
    // Stretches without the attribute are told too, with an invalid value, so the runs cover the
    // whole range without gaps. The bold run stays in one piece across the newline: {0, 2}
    // without, {2, 3} with, {5, 2} without.
    storage.enumerateAttribute(bold, {0, 7}, [&](const QVariant& v, TextRange r) { runs.push_back({v, r}); });
    const std::vector<std::pair<QVariant, TextRange>> expected = {
        {QVariant(), {0, 2}}, {QVariant(true), {2, 3}}, {QVariant(), {5, 2}}};
    EXPECT_EQ(runs, expected);
    EXPECT_EQ(storage.attribute(bold, 3), QVariant(true)) << "the newline carries its own attributes";
    EXPECT_FALSE(storage.attribute(block, 4));
    EXPECT_EQ(storage.attribute(block, 5), QVariant("x"));
}

TEST(TextStorage, ReplacementIsOneUndoStepAndAttributeBatchesAddNone)
{
    TextStorage storage;
    UndoManager undo;
    // The undo manager is attached before the text is loaded, so the check that nothing can be
    // undone also shows that loading registers no step.
    storage.setUndoManager(&undo);
    storage.setAttributedText(samplePage("Heading", "item"));
    const AttributedText before = storage.attributedText();
    endTurn();
    EXPECT_FALSE(undo.canUndo());

    QSignalSpy edits(&storage, &TextStorage::edited);
    // The batch holds back the signal until it ends. The two calls touch {0, 3} and {0, 1}, and
    // the one signal carries the range covering both, {0, 3}.
    storage.beginAttributeBatch();
    storage.setAttribute(bold, true, {0, 3});
    storage.setParagraphStyle({0, 1}, {4, 4, 0, 0, 1});
    storage.endAttributeBatch();
    endTurn();
    EXPECT_FALSE(undo.canUndo());
    ASSERT_EQ(edits.count(), 1) << "a batch tells its changes once";
    EXPECT_EQ(edits[0][0].value<TextRange>(), (TextRange{0, 3}));
    // Begin and end must be paired: ending a batch when none is open throws. The text is read
    // after this, so the rest of the test also shows the storage still working.
    EXPECT_THROW(storage.endAttributeBatch(), UndoError);
    const AttributedText styled = storage.attributedText();

    AttributedText replacement("New\nlines", {{block, "b9"}, {kind, "text"}});
    // The returned range tells what was replaced in the old text, not what now stands there:
    // "Heading" and its newline are 8 units, while the new text is 9.
    ASSERT_EQ(storage.replace({0, 8}, replacement), (TextRange{0, 8}));
    endTurn();
    const AttributedText replaced = storage.attributedText();
    EXPECT_TRUE(replaced.text().startsWith("New\nlines"));
    // Undo goes back to the styled text, not to the one first loaded. The attribute batch
    // registered no step, so its changes stay, and after one undo nothing is left to take back.
    undo.undo();
    EXPECT_EQ(storage.attributedText(), styled);
    EXPECT_FALSE(undo.canUndo());
    undo.redo();
    EXPECT_EQ(storage.attributedText(), replaced);
    undo.undo();
    EXPECT_EQ(storage.attributedText(), styled);
    // Guards the checks above: had the batch changed nothing, comparing with the styled text would
    // say nothing about attributes surviving the undo.
    EXPECT_NE(styled, before);
}

TEST(TextStorage, ReplacementNeverSplitsASurrogatePair)
{
    const QString thumbs = QString::fromUtf8("a👍b");
    struct Case {
        TextRange asked;
        TextRange replaced;
    };
    // In "a👍b" the pair takes offsets 1 and 2, and b is at 3. An edge that falls between the
    // halves moves outwards: {2, 2} starts inside the pair, so it becomes {1, 3}, and even the
    // empty range {2, 0} grows to {1, 2}. Edges that split nothing stay, as {4, 0} at the end
    // does.
    const Case cases[] = {
        {{2, 0}, {1, 2}}, {{1, 1}, {1, 2}}, {{2, 1}, {1, 2}}, {{2, 2}, {1, 3}}, {{0, 2}, {0, 3}}, {{1, 2}, {1, 2}}, {{4, 0}, {4, 0}}};
    for (const Case& c : cases) {
        TextStorage storage;
        storage.setAttributedText(AttributedText(thumbs));
        EXPECT_EQ(storage.replace(c.asked, AttributedText("x")), c.replaced) << c.asked.location << "+" << c.asked.length;
    }
}

TEST(TextStorage, ReplacementOutsideTheTextChangesNothingAndRegistersNoUndo)
{
    TextStorage storage;
    UndoManager undo;
    storage.setUndoManager(&undo);
    storage.setAttributedText(AttributedText("abc"));
    // For three characters, {2, 2} would end at 4 and {4, 0} starts beyond the end; the others
    // have a negative start or length. A refused range gives an empty result and is not cut down
    // to fit, so callers have to check what replace returns.
    for (TextRange range : {TextRange{2, 2}, TextRange{-1, 1}, TextRange{4, 0}, TextRange{0, -1}})
        EXPECT_FALSE(storage.replace(range, AttributedText("x")));
    EXPECT_EQ(storage.text(), "abc");
    endTurn();
    EXPECT_FALSE(undo.canUndo());
}

TEST(TextStorage, EditedTellsCharacterChangesFromAttributeChanges)
{
    TextStorage storage;
    storage.setAttributedText(AttributedText("abc"));
    QSignalSpy spy(&storage, &TextStorage::edited);
    storage.setAttribute(bold, true, {0, 2});
    storage.replace({1, 1}, AttributedText("XY"));
    // The signal carries a range in the new text, the change in length and whether characters
    // changed. Replacing "b" with "XY" makes "aXYc", so it tells {1, 2} and 1, while replace
    // itself returns the range in the old text.
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy[0][2].toBool(), false);
    EXPECT_EQ(spy[1][0].value<TextRange>(), (TextRange{1, 2}));
    EXPECT_EQ(spy[1][1].toInt(), 1);
    EXPECT_EQ(spy[1][2].toBool(), true);
}

// Every character that ends a line comes back as itself, so offsets after
// it stay where the caller put them and attributes stay on their own text.
TEST(TextStorage, LineEndsComeBackExactlyAsGiven)
{
    // A bare QTextDocument would not pass these: QTextCursor::insertText takes "\r\n" as one
    // break, and toPlainText gives "\n" for paragraph ends of whatever origin. U+FDD0 and U+FDD1
    // are here because Qt marks the start and end of frames with them inside its documents.
    const QString cases[] = {
        "one\r\ntwo",
        "one\rtwo",
        "one\u2029two",
        "\r\n\r\n",
        "a\r\r\nb\n\rc",
        "\rlead",
        "trail\r",
        QString::fromUtf8("x\uFDD0y\uFDD1z"),
        QString::fromUtf8("👍\r\n👍\u2028tail"),
    };
    for (const QString& lines : cases) {
        SCOPED_TRACE(lines.toStdString());
        // Each character carries its own position, so a shifted offset shows.
        AttributedText page;
        // Positions go to single units, so the halves of the leading 👍 in the last text carry 0
        // and 1 and must come back with just those values.
        for (int i = 0; i < lines.size(); ++i)
            page.append(lines.mid(i, 1), {{block, i}});
        TextStorage storage;
        storage.setAttributedText(page);
        ASSERT_EQ(storage.length(), lines.size());
        EXPECT_EQ(storage.text(), lines);
        for (int i = 0; i < lines.size(); ++i)
            EXPECT_EQ(storage.attribute(block, i), QVariant(i)) << i;
        EXPECT_EQ(storage.attributedText().text(), lines);

        TextStorage reloaded;
        reloaded.setAttributedText(storage.attributedText());
        EXPECT_EQ(reloaded.text(), lines);
    }
}

TEST(TextStorage, ReplacementsKeepLineEndsAndUndoThem)
{
    TextStorage storage;
    UndoManager undo;
    storage.setUndoManager(&undo);
    // The first carriage return is at 4 with its newline at 5, "body" is 6 to 9, the lone carriage
    // return is at 10 and "foot" starts at 11. The replacements below use these offsets, and the
    // first one puts in as many characters as it takes out, so they still hold for the second.
    storage.setAttributedText(AttributedText("head\r\nbody\rfoot"));
    endTurn();

    ASSERT_TRUE(storage.replace({4, 2}, AttributedText("\u2029\r")));
    endTurn();
    EXPECT_EQ(storage.text(), "head\u2029\rbody\rfoot");
    // One line end becomes three characters at 10, 11 and 12, which moves "foot" to 13. That is
    // why bold is found at 12 and no longer at 13.
    ASSERT_TRUE(storage.replace({10, 1}, AttributedText("\r\n\n", {{bold, true}})));
    endTurn();
    EXPECT_EQ(storage.text(), "head\u2029\rbody\r\n\nfoot");
    EXPECT_EQ(storage.attribute(bold, 12), QVariant(true));
    EXPECT_FALSE(storage.attribute(bold, 13));
    EXPECT_EQ(storage.attributedText({9, 5}).text(), "y\r\n\nf");

    // Attributes over a carriage return touch no line end.
    storage.setAttribute(kind, "text", {0, storage.length()});
    EXPECT_EQ(storage.text(), "head\u2029\rbody\r\n\nfoot");

    // The attribute set just above adds no undo step, so the first undo takes back the second
    // replacement, and the next one the first.
    undo.undo();
    EXPECT_EQ(storage.text(), "head\u2029\rbody\rfoot");
    undo.undo();
    EXPECT_EQ(storage.text(), "head\r\nbody\rfoot");
    undo.redo();
    EXPECT_EQ(storage.text(), "head\u2029\rbody\rfoot");
}

// Random replacements against a plain string: the storage's text, its
// ranges and its length always agree with it.
TEST(TextStorage, RandomReplacementsAgreeWithAPlainString)
{
    // The empty piece, and a count of no pieces at all, make some steps pure deletions. The lone
    // "\r" and "\n" can also land next to each other from separate steps, so a pair of line ends
    // forms or is torn apart by later edits.
    const QString pieces[] = {"a", "bc", "\n", "\r", "\r\n", "\u2029", QString::fromUtf8("é"), QString::fromUtf8("👍"), ""};
    // The fixed seed repeats the same run with a given standard library, so the step number
    // printed on failure can be reached again.
    std::mt19937 random(56);
    TextStorage storage;
    QString model;
    for (int step = 0; step < 400; ++step) {
        const int length = static_cast<int>(model.size());
        const int location = std::uniform_int_distribution<int>(0, length)(random);
        // The range asked for stays within the text, so a refusal by replace is a failure here. An
        // empty range at the very end is among the choices and has to be accepted.
        const int count = std::uniform_int_distribution<int>(0, std::min(4, length - location))(random);
        QString inserted;
        for (int i = std::uniform_int_distribution<int>(0, 3)(random); i > 0; --i)
            inserted += pieces[std::uniform_int_distribution<std::size_t>(0, std::size(pieces) - 1)(random)];
        const auto replaced = storage.replace({location, count}, AttributedText(inserted, {{kind, step}}));
        ASSERT_TRUE(replaced);
        // The model follows the range the storage says it replaced, not the one asked for, because
        // the storage widens a range that would cut a 👍 in two. Using the asked range would leave
        // half a pair in the model.
        model.replace(replaced->location, replaced->length, inserted);
        ASSERT_EQ(storage.text(), model) << step;
        ASSERT_EQ(storage.length(), model.size()) << step;
        // Reading takes the range as it is, even through the middle of a pair, just as mid does,
        // so nothing is widened here.
        const int from = std::uniform_int_distribution<int>(0, static_cast<int>(model.size()))(random);
        const int span = std::uniform_int_distribution<int>(0, static_cast<int>(model.size()) - from)(random);
        ASSERT_EQ(storage.attributedText({from, span}).text(), model.mid(from, span)) << step;
        // With nothing inserted there is no character to hold the step number, and the offset may
        // even lie past the end.
        if (!inserted.isEmpty()) {
            ASSERT_EQ(storage.attribute(kind, replaced->location), QVariant(step)) << step;
        }
    }
}

// The text read once follows every kind of change after it as the blocks
// read afresh have it: typing and deleting as a text view does, line ends
// of each kind written, attributes and looks changed, the text loaded anew.
TEST(TextStorage, TheTextReadFollowsEveryChangeAfterIt)
{
    TextStorage storage;
    UndoManager undo;
    storage.setUndoManager(&undo);
    storage.setAttributedText(AttributedText("first line\nsecond\rthird\u2029last"));
    // Edits the document through a cursor of its own, past the storage's methods, so the storage
    // can learn of the change from the document alone. The selection runs from one offset to the
    // other and is deleted first; an empty text therefore just deletes.
    const auto typed = [&](int from, int to, const QString& text) {
        QTextCursor cursor(storage.document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        cursor.insertText(text);
    };
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    // The steps build on each other, so their offsets hold in this order alone. After "ish" is
    // typed the first newline is at 13, which lets the second step's range from 12 to 16 take it
    // out and join two lines. The later undo takes back "Top" and its newline, as the attribute
    // and the looks in between add no step.
    const Step steps[] = {
        {"typed in a line", [&] { typed(5, 5, "ish"); }},
        {"typed over a line end", [&] { typed(12, 16, "x"); }},
        {"a line break typed", [&] { typed(3, 3, "\n"); }},
        {"deleted across lines", [&] { typed(2, 9, ""); }},
        {"line ends written", [&] { storage.replace({1, 2}, AttributedText("\r\n\u2029")); }},
        {"written at the end", [&] { storage.replace({storage.length(), 0}, AttributedText("\rend")); }},
        {"written at the start", [&] { storage.replace({0, 1}, AttributedText("Top\n")); }},
        {"an attribute", [&] { storage.setAttribute(bold, true, {2, 6}); }},
        {"looks in a batch", [&] {
             // A look and a paragraph style change together while no character does, so the text
             // read before the batch must still be right after it.
             storage.beginAttributeBatch();
             TextDisplay struck;
             struck.strike = true;
             storage.setDisplay({0, 4}, struck);
             storage.setParagraphStyle({0, storage.length()}, {0, 0, 8, 4, 0});
             storage.endAttributeBatch();
         }},
        {"undone", [&] { undo.undo(); }},
        {"loaded anew", [&] { storage.setAttributedText(AttributedText("short\rtext")); }},
        {"everything removed", [&] { storage.replace({0, storage.length()}, AttributedText()); }},
    };
    // The text is read before the change, so there is an earlier reading that could have gone
    // stale by the time it is read again.
    for (const Step& step : steps) {
        (void)storage.text();
        step.change();
        endTurn();
        // Two ways to the same text are compared: text() after an earlier read, and the text put
        // together with its attributes. The length is checked on its own, since equal texts would
        // not show a wrong count.
        EXPECT_EQ(storage.text().toStdString(), storage.attributedText().text().toStdString()) << step.name;
        EXPECT_EQ(storage.text().size(), storage.length()) << step.name;
    }
}

TEST(TextStorage, DisplayIsNoEditNoUndoStepAndNoPartOfTheText)
{
    TextStorage storage;
    UndoManager undo;
    storage.setUndoManager(&undo);
    storage.setAttributedText(samplePage("Heading", "item"));
    const AttributedText before = storage.attributedText();
    endTurn();

    TextDisplay look;
    look.font = QFont(QStringLiteral("DejaVu Sans"));
    look.font.setPixelSize(17);
    look.font.setBold(true);
    look.color = QColor(10, 20, 30);
    look.strike = true;
    look.underline = true;
    look.background = QColor(200, 200, 200);
    look.link = QUrl(QStringLiteral("https://example.com/a"));
    look.baselineOffset = 2;
    QSignalSpy edits(&storage, &TextStorage::edited);
    // The range covers "Heading" and its newline at 7, which is why the look is read back at 0 and
    // at 7: a line end holds a look like any other character.
    storage.setDisplay({0, 8}, look);
    endTurn();

    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(storage.attributedText(), before);
    // A look is still told as an edit so that listeners can follow it, but with the flag for
    // changed characters off.
    ASSERT_EQ(edits.count(), 1);
    EXPECT_FALSE(edits[0][2].toBool()) << "no character changed";
    for (const int at : {0, 7}) {
        const TextDisplay read = storage.display(at);
        EXPECT_EQ(read.font.pixelSize(), 17) << at;
        EXPECT_TRUE(read.font.bold()) << at;
        EXPECT_EQ(read.color, look.color) << at;
        EXPECT_TRUE(read.strike && read.underline) << at;
        EXPECT_EQ(read.background, look.background) << at;
        EXPECT_EQ(read.link, look.link) << at;
        EXPECT_NEAR(read.baselineOffset, 2, 0.01) << at;
    }
    EXPECT_FALSE(storage.display(9).link.isValid()) << "outside the range nothing changed";

    // Setting a look replaces the earlier one as a whole and does not merge with it. Strike,
    // underline, background, link and offset are left unset here, so they have to be gone
    // afterwards.
    TextDisplay plain;
    plain.font = look.font;
    storage.setDisplay({0, 8}, plain);
    const TextDisplay cleared = storage.display(3);
    EXPECT_FALSE(cleared.strike || cleared.underline);
    EXPECT_FALSE(cleared.background.isValid());
    EXPECT_TRUE(cleared.link.isEmpty());
    EXPECT_EQ(cleared.baselineOffset, 0);
}

TEST(TextStorage, DisplayIsWrittenOnlyWhereItDiffers)
{
    TextStorage storage;
    storage.setAttributedText(samplePage("Heading", "item"));
    TextDisplay look;
    look.font.setPixelSize(14);
    look.color = Qt::red;
    storage.setDisplay({0, storage.length()}, look);
    // The spy starts after the first write and so counts just what follows. It watches the
    // document and not the storage, since a write with the same formats would still make the
    // document tell a change and lay out again.
    QSignalSpy writes(storage.document(), &QTextDocument::contentsChange);
    storage.setDisplay({0, storage.length()}, look);
    EXPECT_EQ(writes.count(), 0) << "the same look again writes nothing";

    TextDisplay other = look;
    other.color = Qt::blue;
    storage.setDisplay({2, 3}, other);
    // The document's signal gives the position, the characters removed and those added. Position 2
    // with 3 added shows that the write stayed within the asked range.
    ASSERT_EQ(writes.count(), 1);
    EXPECT_EQ(writes[0][0].toInt(), 2);
    EXPECT_EQ(writes[0][2].toInt(), 3);
}

// Lines written with their looks: each run, line ends included, looks as
// given, so the same looks set again write nothing; text and undo are as
// for a plain replacement.
TEST(TextStorage, AReplacementWithLooksWritesThemWithTheText)
{
    TextStorage storage;
    UndoManager undo;
    storage.setUndoManager(&undo);
    storage.setAttributedText(samplePage("Heading", "item"));
    const AttributedText before = storage.attributedText();
    TextDisplay heading;
    heading.font.setPixelSize(17);
    heading.color = Qt::red;
    TextDisplay other = heading;
    other.font.setPixelSize(14);
    other.color = Qt::blue;
    AttributedText lines("One\n", {{block, "b7"}, {kind, "text"}});
    lines.append("two\n", {{block, "b8"}, {kind, "text"}});
    // The storage calls this with the runs of the inserted text to learn their looks. The lookup
    // with at() throws when a run has no block attribute, so both lines carry one.
    const auto looks = [&](const AttributedText::Run& run) {
        return run.attributes.at(block) == QStringLiteral("b7") ? heading : other;
    };
    ASSERT_TRUE(storage.replace({0, 8}, lines, looks));
    // The old "Heading" and its newline took 8 characters, so the embed, its newline and the item
    // are kept from offset 8 on. They must follow the new lines unchanged.
    AttributedText plainly = before.slice({8, before.length() - 8});
    AttributedText expected = lines;
    expected.append(plainly);
    EXPECT_EQ(storage.attributedText(), expected);
    // Offsets 3 and 7 are the newlines of the two lines. They must look like their own line, or
    // the next setting of looks would have to write them again.
    for (const auto& [at, look] : std::vector<std::pair<int, TextDisplay>>{{0, heading}, {3, heading}, {4, other}, {7, other}})
        EXPECT_EQ(storage.display(at), look) << at;

    QSignalSpy writes(storage.document(), &QTextDocument::contentsChange);
    storage.setDisplay({0, 4}, heading);
    storage.setDisplay({4, 4}, other);
    EXPECT_EQ(writes.count(), 0) << "the looks written with the text are not written again";
    undo.undo();
    EXPECT_EQ(storage.attributedText(), before);
}

// Qt keeps the larger of two neighbouring margins; our paragraphs add their
// spacing up, so the gap between two lines is the first's after plus the
// second's before. The first line starts at the top.
TEST(TextStorage, ParagraphSpacingAddsUpAndLinesKeepTheirFixedHeight)
{
    struct Case {
        ParagraphStyle first;
        ParagraphStyle second;
    };
    // In the second case 4 after and 2 before must give a gap of 6, where the larger margin alone
    // would give 4. The last case has nothing between its lines and 8 at the outer edges, which
    // must not turn up in the gap or above the first line.
    const Case cases[] = {
        {{7, 7, 4, 4, 0, 2, 21}, {7, 7, 4, 4, 0, 2, 21}},
        {{7, 7, 12, 4, 0, 2, 22}, {38, 38, 2, 2, 0, 12, 22}},
        {{29, 29, 2, 2, 0, 2, 21}, {7, 7, 10, 4, 0, 2, 20}},
        {{0, 0, 8, 0, 0, 0, 0}, {0, 0, 0, 8, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        TextStorage storage;
        // The default margin of the document would shift the first line down and make the lines
        // narrower. With 0 and a width of 400, the positions and widths compare directly with the
        // styles.
        storage.document()->setDocumentMargin(0);
        storage.document()->setTextWidth(400);
        AttributedText text;
        text.append("One\n", {{block, "b1"}}, c.first);
        text.append("Two", {{block, "b2"}}, c.second);
        storage.setAttributedText(text);
        // Styles set afterwards settle the neighbours too.
        storage.setParagraphStyle({0, 1}, c.first);
        storage.setParagraphStyle({4, 1}, c.second);
        // The style reads back as it was given, although the margins in the document depend on the
        // neighbouring lines.
        EXPECT_EQ(storage.paragraphStyle(0), c.first);
        EXPECT_EQ(storage.paragraphStyle(4), c.second);
        // Asking for the size makes Qt finish its layout, which it otherwise does lazily. Without
        // it the positions and lines read below might not have been worked out yet.
        storage.document()->documentLayout()->documentSize();
        const QTextBlock one = storage.document()->firstBlock();
        const QTextBlock two = one.next();
        const double top = one.layout()->position().y();
        // The distance from top to top holds the first line's height and the gap. Without a fixed
        // line height the height comes from the laid out line, as it depends on the font.
        const double step = two.layout()->position().y() - top;
        const double line = c.first.lineHeight > 0 ? c.first.lineHeight : one.layout()->lineAt(0).height();
        EXPECT_NEAR(step, line + c.first.spacingAfter + c.second.spacingBefore, 0.01) << c.second.spacingBefore;
        EXPECT_NEAR(top, 0, 0.01) << "no spacing above the first line";
        EXPECT_NEAR(one.layout()->lineAt(0).width(), 400 - c.first.headIndent - c.first.tailIndent, 0.01);
    }
}

// A whole text settles its lines' margins as it styles them; a write of
// part of it styles and settles the lines it covers apart. Both leave every
// line with the same format.
TEST(TextStorage, AWholeTextFormatsItsLinesAsAWriteOfPartOfIt)
{
    const ParagraphStyle plain{7, 7, 4, 4, 0, 2, 21};
    const ParagraphStyle heading{7, 7, 12, 4, 0, 2, 22};
    const ParagraphStyle subtask{38, 38, 2, 2, 0, 12, 22};
    const ParagraphStyle embed{0, 0, 8, 4, 0, 0, 0};
    struct Line {
        QString text;
        ParagraphStyle style;
    };
    struct Case {
        const char* name;
        std::vector<Line> lines;
    };
    const Case cases[] = {
        {"alike lines", {{"one\n", plain}, {"two\n", plain}, {"three", plain}}},
        {"styles changing", {{"Title\n", heading}, {"one\n", plain}, {"two\n", plain}, {"task\n", subtask},
                                {"three", plain}}},
        {"an embed between", {{"one\n", plain}, {QString(QChar::ObjectReplacementCharacter) + "\n", embed},
                                 {"task\r", subtask}, {"task\n", subtask}, {"two", plain}}},
        {"one line", {{"alone", heading}}},
    };
    for (const Case& c : cases) {
        AttributedText text;
        int line = 0;
        for (const Line& l : c.lines)
            text.append(l.text, {{block, QStringLiteral("b%1").arg(line++)}}, l.style);
        TextStorage whole;
        whole.setAttributedText(text);
        TextStorage parts;
        parts.setAttributedText(text);
        // Writes the text over itself without its last character, which makes it a write of part
        // of the text: "alone" has 4 of its 5 characters replaced. The text stays the same, so a
        // difference found below comes from the formatting.
        ASSERT_TRUE(parts.replace({0, text.length() - 1}, text.slice({0, text.length() - 1}))) << c.name;
        ASSERT_EQ(whole.text(), parts.text()) << c.name;
        // The loop below walks both documents in step and ends with the first one, so their block
        // counts have to agree beforehand.
        ASSERT_EQ(whole.document()->blockCount(), parts.document()->blockCount()) << c.name;
        for (QTextBlock a = whole.document()->firstBlock(), b = parts.document()->firstBlock(); a.isValid();
             a = a.next(), b = b.next()) {
            EXPECT_EQ(a.blockFormat(), b.blockFormat()) << c.name << " line " << a.blockNumber();
            // Compared again on its own so that a failure shows the two margins as numbers.
            EXPECT_EQ(a.blockFormat().topMargin(), b.blockFormat().topMargin()) << c.name << " line " << a.blockNumber();
        }
    }
}

// Lines typed or pasted after the last one copy its margins, which are
// worked out from the neighbours: the typed insert settles them in the same
// change, so the document tells it once and its lines sit where a written
// text's would. The undo is the typing's.
TEST(TextStorage, TypedLinesGetTheirMarginsInTheSameChange)
{
    const ParagraphStyle style{7, 7, 4, 4, 0, 2, 21};
    struct Case {
        const char* name;
        int selectionStart;
        int selectionEnd;
        QString typed;
    };
    // The second case turns "Notes" into "Noa", "b" and "tes", so the last new line holds old
    // text; the third gives "Nx" and "ys", with the selection removed in the same change. The last
    // adds no line, and must still be told just once.
    const Case cases[] = {
        {"lines after the last", 5, 5, QStringLiteral(" one\ntwo\nthree")},
        {"lines inside a line", 2, 2, QStringLiteral("a\nb\n")},
        {"lines over a selection", 1, 4, QStringLiteral("x\ny")},
        {"no new line", 5, 5, QStringLiteral(" more")},
    };
    for (const Case& c : cases) {
        TextStorage storage;
        UndoManager undo;
        storage.setUndoManager(&undo);
        storage.setAttributedText(AttributedText("Notes", {{block, "b1"}, {kind, "text"}}, style));
        const AttributedText before = storage.attributedText();
        endTurn();
        QTextCursor cursor(storage.document());
        cursor.setPosition(c.selectionStart);
        cursor.setPosition(c.selectionEnd, QTextCursor::KeepAnchor);
        // Starts after the cursor is placed and counts document changes: removing the selection,
        // inserting the text and settling the margins have to arrive as one, or a layout would run
        // on margins not yet settled.
        QSignalSpy changes(storage.document(), &QTextDocument::contentsChange);
        storage.insertTyped(cursor, c.typed);
        EXPECT_EQ(changes.count(), 1) << c.name;
        const QString expected = QStringLiteral("Notes").replace(c.selectionStart, c.selectionEnd - c.selectionStart, c.typed);
        EXPECT_EQ(storage.text(), expected) << c.name;
        // In the first case the last character is itself typed, so it must have taken the block id
        // from the text before it. Where the typing is further in, it is the old "s" or the end of
        // the old word.
        EXPECT_EQ(storage.attribute(block, storage.length() - 1), QVariant("b1")) << c.name;

        // The result loaded whole into a fresh storage serves as the measure: its margins are
        // worked out for all lines at once, and the typed lines must match them.
        TextStorage written;
        written.setAttributedText(storage.attributedText());
        ASSERT_EQ(written.document()->blockCount(), storage.document()->blockCount()) << c.name;
        for (QTextBlock typed = storage.document()->firstBlock(), set = written.document()->firstBlock(); typed.isValid();
             typed = typed.next(), set = set.next()) {
            EXPECT_EQ(typed.blockFormat().topMargin(), set.blockFormat().topMargin()) << c.name << typed.blockNumber();
            EXPECT_EQ(typed.blockFormat().bottomMargin(), set.blockFormat().bottomMargin())
                << c.name << typed.blockNumber();
        }
        ASSERT_TRUE(undo.canUndo()) << c.name;
        // One undo must bring back text, attributes and paragraph styles together. A separate step
        // for the margins would leave the typed text standing here.
        undo.undo();
        EXPECT_EQ(storage.attributedText(), before) << c.name;
    }
}

// In a batch each look is worked out once per format; a format the batch
// itself made is worked out too, so every run ends as if written alone.
TEST(TextStorage, LooksWrittenInABatchReachEveryRunWhateverItsFormat)
{
    TextStorage storage;
    storage.setAttributedText(samplePage("Heading", "item"));
    TextDisplay look;
    look.font.setPixelSize(14);
    look.color = Qt::red;
    TextDisplay other = look;
    other.color = Qt::blue;
    other.underline = true;
    // The order of the calls matters. After the first two, 0 to 2 have the red look and the rest
    // the blue one; bold then gives 1 and 2 a format made within the batch. The next call turns
    // everything red, those two included, and the last one makes 10 and 11 blue again.
    storage.beginAttributeBatch();
    storage.setDisplay({0, storage.length()}, other);
    storage.setDisplay({0, 3}, look);
    storage.setAttribute(bold, true, {1, 2});
    storage.setDisplay({0, storage.length()}, look);
    storage.setDisplay({10, 2}, other);
    storage.endAttributeBatch();
    for (int at = 0; at < storage.length(); ++at) {
        const TextDisplay& expected = at >= 10 && at < 12 ? other : look;
        const TextDisplay read = storage.display(at);
        EXPECT_EQ(read.color, expected.color) << at;
        EXPECT_EQ(read.underline, expected.underline) << at;
        EXPECT_EQ(read.font.pixelSize(), 14) << at;
    }
    // Setting looks leaves the attributes alone, so bold survives the later call over the whole
    // text. Where it was never set the read gives no value at all, not an invalid QVariant.
    EXPECT_EQ(storage.attribute(bold, 1), QVariant(true));
    EXPECT_EQ(storage.attribute(bold, 0), std::nullopt);

    QSignalSpy writes(storage.document(), &QTextDocument::contentsChange);
    // The two ranges leave out 10 and 11, the characters that look different, so everything
    // covered already looks as asked.
    storage.beginAttributeBatch();
    storage.setDisplay({0, 10}, look);
    storage.setDisplay({12, storage.length() - 12}, look);
    storage.endAttributeBatch();
    EXPECT_EQ(writes.count(), 0) << "what a batch finds in place it does not write";
}

// A reader that kept the text and its runs at a revision rebuilds the
// text of now from them and the change since: outside it nothing moved.
TEST(TextStorage, TheChangeSinceARevisionCoversEverythingThatChanged)
{
    const QString pieces[] = {"a", "bc", "\n", "\r", "\u2029", QString::fromUtf8("👍"), ""};
    std::mt19937 random(91);
    TextStorage storage;
    storage.setAttributedText(AttributedText("one\ntwo\nthree\nfour"));
    for (int read = 0; read < 60; ++read) {
        // The revision and the text are taken together, as the change asked for later is measured
        // against this exact state.
        const quint64 revision = *storage.revision();
        const AttributedText before = storage.attributedText();
        for (int step = std::uniform_int_distribution<int>(1, 4)(random); step > 0; --step) {
            const int length = storage.length();
            const int location = std::uniform_int_distribution<int>(0, length)(random);
            const int count = std::uniform_int_distribution<int>(0, std::min(3, length - location))(random);
            // About a third of the changes touch attributes alone. They move no character, yet the
            // change has to cover them, because the slices compared below include attributes. Odd
            // rounds remove bold and even ones set it.
            if (std::uniform_int_distribution<int>(0, 2)(random) == 0) {
                storage.setAttribute(bold, read % 2 == 0 ? QVariant(true) : QVariant(), {location, count});
                continue;
            }
            const std::size_t piece = std::uniform_int_distribution<std::size_t>(0, std::size(pieces) - 1)(random);
            ASSERT_TRUE(storage.replace({location, count}, AttributedText(pieces[piece], {{kind, read}})));
        }
        const std::optional<TextStorage::Change> change = storage.changeSince(revision);
        ASSERT_TRUE(change) << read;
        const AttributedText now = storage.attributedText();
        // The change says that from start, the removed characters of the old text became the added
        // ones of the new. If "two" in "one\ntwo" became "x", a start of 4 with 3 removed and 1
        // added would fit, and 7 - 3 + 1 gives the new length of 5. It may cover more than that,
        // but what lies outside must be equal.
        ASSERT_LE(change->start + change->removed, before.length()) << read;
        ASSERT_EQ(before.length() - change->removed + change->added, now.length()) << read;
        ASSERT_EQ(before.slice({0, change->start}), now.slice({0, change->start})) << read;
        // The slices ask for a whole text's length from a later start and count on slice to stop
        // at the end. What remains is the tail behind the change in the old and the new text.
        ASSERT_EQ(before.slice({change->start + change->removed, before.length()}),
            now.slice({change->start + change->added, now.length()}))
            << read;
    }
}

TEST(TextStorage, TheChangeSinceIsUnknownWhenNotAllOfItIsKept)
{
    TextStorage storage;
    storage.setAttributedText(AttributedText("one\ntwo"));
    const quint64 start = *storage.revision();
    // No change since the current revision is a known answer, an empty change, and differs from
    // the empty optional that means the storage cannot tell.
    EXPECT_EQ(storage.changeSince(start), TextStorage::Change{}) << "nothing since the current revision";
    EXPECT_FALSE(storage.changeSince(start + 1)) << "a revision still to come";
    // Far more replacements than the storage keeps. A reader whose revision has fallen out of what
    // is kept gets no answer and has to read the whole text again.
    for (int i = 0; i < 40; ++i)
        storage.replace({0, 0}, AttributedText("x"));
    EXPECT_FALSE(storage.changeSince(start)) << "more changes than are kept";
    // A replacement moves the revision on by one, so two back means the last two inserted
    // characters. The difference of the counts is checked and not the counts themselves, since a
    // change may cover more than it has to.
    const std::optional<TextStorage::Change> lastTwo = storage.changeSince(*storage.revision() - 2);
    ASSERT_TRUE(lastTwo) << "the latest changes are kept";
    EXPECT_EQ(lastTwo->start, 0);
    EXPECT_EQ(lastTwo->added - lastTwo->removed, 2);

    const quint64 beforeBatch = *storage.revision();
    storage.beginAttributeBatch();
    storage.setAttribute(bold, true, {1, 2});
    // Until the batch ends its changes are not yet settled, so the storage gives no answer rather
    // than part of one.
    EXPECT_FALSE(storage.changeSince(beforeBatch)) << "a batch still open";
    storage.endAttributeBatch();
    const std::optional<TextStorage::Change> batch = storage.changeSince(beforeBatch);
    ASSERT_TRUE(batch);
    // The attribute covers 1 up to 3, so the change must start at 1 or before and end at 3 or
    // after. A wider one is still right, which is why these are bounds.
    EXPECT_LE(batch->start, 1);
    EXPECT_GE(batch->start + batch->added, 3);
    EXPECT_EQ(batch->added, batch->removed) << "attributes alone";
}

// The walk for one name steps over blocks without it: what it finds is what
// the characters hold, read one by one, whatever the range.
TEST(TextStorage, EnumeratedRunsAgreeWithTheAttributesOfEachCharacter)
{
    std::mt19937 random(17);
    TextStorage storage;
    AttributedText page;
    // The patterns repeat at different intervals: bold on each third line, a line end with its
    // line's attributes on each fifth, a carriage return on each seventh. So runs end before a
    // line end in some places and after it in others.
    for (int line = 0; line < 30; ++line) {
        TextAttributes attributes{{block, QStringLiteral("b%1").arg(line)}};
        if (line % 3 == 0)
            attributes[bold] = true;
        page.append(QStringLiteral("line %1").arg(line), attributes);
        const QString end = line % 7 == 6 ? QStringLiteral("\r") : QStringLiteral("\n");
        page.append(end, line % 5 == 0 ? attributes : TextAttributes());
    }
    storage.setAttributedText(page);
    for (int step = 0; step < 80; ++step) {
        const int length = storage.length();
        const int location = std::uniform_int_distribution<int>(0, length)(random);
        const int count = std::uniform_int_distribution<int>(0, std::min(12, length - location))(random);
        // Bold is set on steps 0, 4, 8 and so on, and removed on 2, 6, 10; the odd steps in
        // between replace text and bring in a new line with kind set and no block.
        if (step % 2 == 0)
            storage.setAttribute(bold, step % 4 == 0 ? QVariant(true) : QVariant(), {location, count});
        else
            storage.replace({location, count}, AttributedText(QStringLiteral("ab\n"), {{kind, step}}));
        // The start may be the end of the text, which leaves an empty range: the walk must then
        // report no run at all.
        const int from = std::uniform_int_distribution<int>(0, storage.length())(random);
        const int span = std::uniform_int_distribution<int>(0, storage.length() - from)(random);
        for (const QString& name : {bold, kind, block}) {
            std::vector<std::pair<QVariant, TextRange>> runs;
            storage.enumerateAttribute(
                name, {from, span}, [&](const QVariant& v, TextRange r) { runs.push_back({v, r}); });
            std::vector<std::pair<QVariant, TextRange>> expected;
            for (int at = from; at < from + span; ++at) {
                // A missing attribute reads as no value, while the walk tells it as an invalid
                // QVariant, so the one is turned into the other before comparing.
                const QVariant value = storage.attribute(name, at).value_or(QVariant());
                // Neighbours with equal values join into one run, line ends included. The walk
                // therefore has to join them as well, even where a block it stepped over meets one
                // it looked into.
                if (!expected.empty() && expected.back().first == value)
                    ++expected.back().second.length;
                else
                    expected.push_back({value, {at, 1}});
            }
            ASSERT_EQ(runs, expected) << step << ' ' << name.toStdString();
        }
    }
}
