// The token editor under real key input: chips made by "," and Return,
// text the reader refuses, whole chips deleted, completions taken and
// missing, a chip edited back into text, pasted lines, and what assistive
// technology reads.
#include "kit/tokens/TokenEdit.h"

#include "kit/tokens/TokenCompletionList.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tf::kit;

namespace {

// A window that notes the keys its children pass on.
class KeyWindow : public QWidget {
public:
    QList<int> passed;

protected:
    // An ignored key event travels from the child to its parent, so a key lands here only when the
    // focused editor left it alone. The base class is not called, so the key ends here.
    void keyPressEvent(QKeyEvent* event) override { passed.append(event->key()); }
};

// A shown, focused editor whose reader makes a chip of any text but
// "plain", and knows Bob Ray by name or by "Bob Ray <bob@x.org>".
struct TokenEditFixture {
    KeyWindow window;
    // The window is the parent, so it deletes the editor and receives the keys the editor ignores.
    TokenEdit* edit = new TokenEdit(&window);
    // The completer keeps this order, and "bo" matches the first two entries, which gives the
    // tests a row to move down to.
    const QStringList known{QStringLiteral("Bob Ray <bob@x.org>"), QStringLiteral("Bobby <bb@x.org>"),
        QStringLiteral("Cy <cy@x.org>")};

    TokenEditFixture()
    {
        edit->setReader([](const QString& text) -> std::optional<TokenEdit::Chip> {
            const QString t = text.trimmed();
            if (t == QStringLiteral("plain"))
                return std::nullopt;
            const qsizetype open = t.indexOf(QLatin1Char('<'));
            const QString name = open > 0 ? t.left(open).trimmed() : t;
            const QString editing = open > 0 ? t : name;
            return TokenEdit::Chip{name.toLower(), name, editing};
        });
        edit->setCompleter([this](const QString& text) {
            QStringList found;
            for (const QString& k : known) {
                // A prefix match that ignores case: "bo" finds two entries, "c" finds only Cy and
                // "zz" none. Blank text trims to an empty prefix, which matches all three.
                if (k.startsWith(text.trimmed(), Qt::CaseInsensitive))
                    found.append(k);
            }
            return found;
        });
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        window.resize(320, 120);
        window.show();
        // Focus takes effect only in an active window, so the window is shown and activated before
        // the editor asks for it.
        QApplication::setActiveWindow(&window);
        edit->setFocus();
    }

    // Chips as "[title]", plain pieces as they stand.
    QStringList shown() const
    {
        QStringList out;
        // The brackets tell a chip from typed text, so {"[a]", "b"} is one chip followed by text
        // still being edited.
        for (const TokenEdit::Item& item : edit->items())
            out.append(item.chip ? QStringLiteral("[%1]").arg(item.chip->title) : item.text);
        return out;
    }
    void type(const QString& keys)
    {
        // Sends one key click per character, so that the editor handles each comma at the point
        // where it is typed; '\r' stands for the Return key.
        for (const QChar c : keys) {
            if (c == u'\r')
                QTest::keyClick(edit, Qt::Key_Return);
            else
                QTest::keyClicks(edit, QString(c));
        }
    }
};

TEST(TokenEdit, TypingMakesChipsOnCommaAndReturnThroughTheReader)
{
    struct Case {
        const char* name;
        const char* typed;
        QStringList expected;
    };
    // No expected piece holds a comma: the editor swallows it whether it makes a chip, finds only
    // blanks or is refused by the reader.
    const Case cases[] = {
        {"a comma", "ann@x.org,", {"[ann@x.org]"}},
        {"Return", "ann@x.org\r", {"[ann@x.org]"}},
        {"several, the last still typed", "a,b,c", {"[a]", "[b]", "c"}},
        {"blank text makes nothing and keeps no comma", "  ,", {"  "}},
        {"text the reader refuses stays plain", "plain,", {"plain"}},
        {"text typed after a chip stays text", "a,b", {"[a]", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new editor for each case, so that no chips carry over from the one before.
        TokenEditFixture f;
        f.type(QString::fromUtf8(c.typed));
        // The completion list of the last piece goes away for the comparison.
        QTest::keyClick(f.edit, Qt::Key_Escape);
        EXPECT_EQ(f.shown(), c.expected);
        // In the editor's own text each chip is one placeholder character: "a,b,c" leaves two of
        // them, for [a] and [b].
        EXPECT_EQ(f.edit->editorText().count(QChar(TokenEdit::chipCharacter)), f.edit->chipCount());
    }
}

TEST(TokenEdit, BackspaceAndDeleteTakeAWholeChipAndTheCaretStandsBetweenThem)
{
    TokenEditFixture f;
    f.type(QStringLiteral("alpha,beta,gamma,"));
    ASSERT_EQ(f.shown(), QStringList({"[alpha]", "[beta]", "[gamma]"}));
    QTest::keyClick(f.edit, Qt::Key_Backspace);
    EXPECT_EQ(f.shown(), QStringList({"[alpha]", "[beta]"}));
    // One Left crosses one whole chip. From behind [beta] two presses reach the start, which the
    // "x" then proves by landing before [alpha].
    QTest::keyClick(f.edit, Qt::Key_Left);
    QTest::keyClick(f.edit, Qt::Key_Left);
    f.type(QStringLiteral("x"));
    EXPECT_EQ(f.shown(), QStringList({"x", "[alpha]", "[beta]"}));
    // The caret now stands between "x" and [alpha], so Delete must take the chip after it and
    // leave the text before it.
    QTest::keyClick(f.edit, Qt::Key_Delete);
    EXPECT_EQ(f.shown(), QStringList({"x", "[beta]"}));
}

TEST(TokenEdit, ACompletionTakenBecomesAChipAndNoMatchSelectsNothing)
{
    TokenEditFixture f;
    f.type(QStringLiteral("bo"));
    EXPECT_EQ(f.edit->completions(), QStringList({"Bob Ray <bob@x.org>", "Bobby <bb@x.org>"}));
    // The first match is selected without any arrow key, so Return alone would take Bob Ray.
    EXPECT_EQ(f.edit->selectedCompletion(), 0);
    EXPECT_TRUE(f.edit->completionList()->isVisible());
    QTest::keyClick(f.edit, Qt::Key_Down);
    EXPECT_EQ(f.edit->selectedCompletion(), 1);
    QTest::keyClick(f.edit, Qt::Key_Return);
    EXPECT_EQ(f.shown(), QStringList({"[Bobby]"})) << "the typed text is gone";
    EXPECT_FALSE(f.edit->completionList()->isVisible());

    f.type(QStringLiteral("zz"));
    EXPECT_TRUE(f.edit->completions().isEmpty());
    // -1 means that no row is selected, and it is what lets the next Return read "zz" as typed.
    EXPECT_EQ(f.edit->selectedCompletion(), -1);
    QTest::keyClick(f.edit, Qt::Key_Return);
    EXPECT_EQ(f.shown(), QStringList({"[Bobby]", "[zz]"})) << "Return reads the text itself";

    f.type(QStringLiteral("c"));
    // Asserted because the click below needs a first row to aim at.
    ASSERT_EQ(f.edit->selectedCompletion(), 0);
    // visualItemRect() answers in the viewport's coordinates, so the click is sent to the viewport
    // and not to the list itself.
    QTest::mouseClick(f.edit->completionList()->viewport(), Qt::LeftButton, {},
        f.edit->completionList()->visualItemRect(f.edit->completionList()->item(0)).center());
    EXPECT_EQ(f.shown(), QStringList({"[Bobby]", "[zz]", "[Cy]"})) << "a click takes the row";
}

TEST(TokenEdit, KeysWithNothingToMakeGoToTheWindow)
{
    TokenEditFixture f;
    QTest::keyClick(f.edit, Qt::Key_Return);
    QTest::keyClick(f.edit, Qt::Key_Escape);
    // With no text and no open completions the editor has no use for either key, so both reach the
    // window in the order pressed.
    EXPECT_EQ(f.window.passed, QList<int>({Qt::Key_Return, Qt::Key_Escape}));
    f.type(QStringLiteral("bo"));
    QTest::keyClick(f.edit, Qt::Key_Escape);
    // The count is still 2, so neither the letters typed nor this Escape were passed on.
    EXPECT_EQ(f.window.passed.size(), 2) << "Escape first closes the completions";
    EXPECT_EQ(f.edit->selectedCompletion(), -1);
}

TEST(TokenEdit, ADoubleClickedChipTurnsIntoItsEditingText)
{
    TokenEditFixture f;
    f.type(QStringLiteral("Bob Ray <bob@x.org>,cy,"));
    // The second chip is "[cy]" and not "[Cy]": a comma reads the text as typed even where a
    // completion matches it, unlike Return with a row selected.
    ASSERT_EQ(f.shown(), QStringList({"[Bob Ray]", "[cy]"}));
    const QRect chip = f.edit->chipRect(0);
    ASSERT_FALSE(chip.isEmpty());
    // The chip's rectangle is in the editor's coordinates and the click goes to the viewport, so
    // the viewport's position is taken off.
    QTest::mouseDClick(f.edit->viewport(), Qt::LeftButton, {}, chip.center() - f.edit->viewport()->pos());
    EXPECT_EQ(f.shown(), QStringList({"Bob Ray <bob@x.org>", "[cy]"}));
    // The caret is still in the reopened text, so Return makes the chip again in its old place
    // before [cy].
    QTest::keyClick(f.edit, Qt::Key_Return);
    EXPECT_EQ(f.shown(), QStringList({"[Bob Ray]", "[cy]"})) << "and back";
}

TEST(TokenEdit, PastedLinesAreReadPieceByPieceAndCopiedChipsGiveTheirText)
{
    TokenEditFixture f;
    QString many;
    for (int i = 0; i < 300; ++i)
        many += QStringLiteral("p%1@x.org\n").arg(i);
    // Mixes the separators: "\n", a comma, a blank piece between two commas, and "\r\n", which
    // must count as one break.
    QApplication::clipboard()->setText(QStringLiteral("a@x.org\nb@y.org, ,c") + QStringLiteral("\r\n") + many
        + QStringLiteral("last"));
    f.edit->paste();
    const QStringList shown = f.shown();
    // Three chips from the first lines, 300 from the loop and the trailing text make 304; the
    // blank piece adds nothing.
    ASSERT_EQ(shown.size(), 304);
    EXPECT_EQ(shown.mid(0, 3), QStringList({"[a@x.org]", "[b@y.org]", "[c]"}));
    // Nothing follows "last" to end it, so it stays text, as it would if typed.
    EXPECT_EQ(shown.back(), QStringLiteral("last"));

    // Title and editing text differ here, so the copied text shows which one was used: the editing
    // text, with a comma before the plain text that follows.
    f.edit->setItems({{TokenEdit::Chip{1, QStringLiteral("Bob Ray"), QStringLiteral("Bob Ray <bob@x.org>")}, {}},
        {std::nullopt, QStringLiteral(" cy")}});
    f.edit->selectAll();
    f.edit->copy();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "Bob Ray <bob@x.org>, cy");
}

TEST(TokenEdit, AssistiveTechnologyReadsEachChipByItsTitle)
{
    TokenEditFixture f;
    // The title holds markup characters, which must be read out exactly as they are, neither
    // escaped nor stripped.
    f.edit->setItems({{TokenEdit::Chip{1, QStringLiteral("Tom & <b>Jo</b>"), {}}, {}},
        {TokenEdit::Chip{2, QStringLiteral("cy@x.org"), {}}, {}}, {std::nullopt, QStringLiteral("dan")}});
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(f.edit);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->role(), QAccessible::EditableText);
    // At least two and not exactly two, since the editor's own child widgets are counted after the
    // chips.
    ASSERT_GE(field->childCount(), 2);
    EXPECT_EQ(field->child(0)->text(QAccessible::Name).toStdString(), "Tom & <b>Jo</b>");
    EXPECT_EQ(field->child(1)->text(QAccessible::Name).toStdString(), "cy@x.org");
    EXPECT_EQ(field->child(1)->role(), QAccessible::Button);
    // Asking for the same child again must give an interface that maps back to its index.
    EXPECT_EQ(field->indexOfChild(field->child(1)), 1);
    // The value joins chips and typed text in order with ", ", so text not yet made into a chip is
    // read as well.
    EXPECT_EQ(field->text(QAccessible::Value).toStdString(), "Tom & <b>Jo</b>, cy@x.org, dan");
}

TEST(TokenEdit, HeightGrowsByLinesOfChipsAtTheWidth)
{
    const QFont font = QApplication::font();
    // An empty editor is already one line high, and this height is the measure for the checks
    // below.
    const int one = TokenEdit::heightFor({}, font, 300);
    EXPECT_GT(one, 0);
    EXPECT_EQ(TokenEdit::heightFor({QStringLiteral("ann@x.org")}, font, 300), one);
    QStringList many;
    for (int i = 0; i < 12; ++i)
        many.append(QStringLiteral("someone%1@example.org").arg(i));
    const int narrow = TokenEdit::heightFor(many, font, 200);
    EXPECT_GT(narrow, TokenEdit::heightFor(many, font, 1000));
    // Compared with a multiple of the single line and not with fixed pixels, so the check follows
    // whatever font the application has.
    EXPECT_GT(narrow, 3 * (one - 4));
    const int baseline = TokenEdit::firstBaseline(font);
    EXPECT_GT(baseline, 0);
    EXPECT_LT(baseline, one);
}

} // namespace
