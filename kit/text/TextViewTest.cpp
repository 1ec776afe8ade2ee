#include "kit/text/TextView.h"

#include "kit/text/TextStorage.h"
#include "kit/actions/UndoManager.h"

#include <QCoreApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace tf::kit;

namespace {

const QString kKind = QStringLiteral("tfPageKind");

void deliverPosted()
{
    QCoreApplication::sendPostedEvents();
}

// A shown view over a storage with its own undo manager.
struct ViewFixture {
    TextStorage storage;
    UndoManager undo;
    TextView view{storage};

    explicit ViewFixture(const AttributedText& text = {})
    {
        storage.setUndoManager(&undo);
        storage.setAttributedText(text);
        view.resize(320, 240);
        view.show();
        view.setFocus();
        view.setSelectedRange({storage.length(), 0});
        deliverPosted();
    }

    // One key per turn of the event loop, as a person types.
    void type(const QString& keys)
    {
        for (QChar key : keys) {
            QTest::keyClicks(&view, QString(key));
            deliverPosted();
        }
    }

    QImage render()
    {
        QImage image(view.viewport()->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        view.viewport()->render(&image);
        return image;
    }
};

// Pixels in `rect` that differ from the viewport's background.
int inkIn(const QImage& image, const QRect& rect)
{
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    int ink = 0;
    const QRect within = rect.intersected(image.rect());
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x)
            ink += image.pixel(x, y) != background ? 1 : 0;
    }
    return ink;
}

} // namespace

TEST(TextView, TypedWordsUndoOneStepEachAndKeepTypingAttributes)
{
    ViewFixture f;
    f.view.setTypingAttributes({{kKind, "text"}});
    f.type("abc");
    EXPECT_EQ(f.storage.text(), "abc");
    EXPECT_EQ(f.storage.attribute(kKind, 2), QVariant("text"));
    f.undo.undo();
    EXPECT_EQ(f.storage.text(), "");
    EXPECT_FALSE(f.undo.canUndo());
    f.undo.redo();
    EXPECT_EQ(f.storage.text(), "abc");

    f.type(" def");
    EXPECT_EQ(f.storage.text(), "abc def");
    f.undo.undo();
    EXPECT_EQ(f.storage.text(), "abc ");
    // The space was typed after a redo, not after the word: its own step.
    f.undo.undo();
    EXPECT_EQ(f.storage.text(), "abc");

    ViewFixture words;
    words.type("abc def");
    words.undo.undo();
    EXPECT_EQ(words.storage.text(), "abc ");
    words.undo.undo();
    EXPECT_EQ(words.storage.text(), "");
    EXPECT_FALSE(words.undo.canUndo());
}

// Setting the caret where it is, or typing attributes while text is
// selected, must not touch what typed and selected characters carry.
TEST(TextView, TypingAttributesSurviveTheSameCaretAndLeaveASelectionAlone)
{
    ViewFixture f;
    f.view.setTypingAttributes({{kKind, "text"}});
    f.view.setSelectedRange({0, 0});
    f.type("ab");
    EXPECT_EQ(f.storage.attribute(kKind, 0), QVariant("text"));

    f.storage.setAttribute(QStringLiteral("tfPageBold"), true, {0, 2});
    f.view.setSelectedRange({0, 2});
    f.view.setTypingAttributes({{kKind, "subtask"}});
    EXPECT_EQ(f.storage.attribute(QStringLiteral("tfPageBold"), 1), QVariant(true));
    EXPECT_EQ(f.storage.attribute(kKind, 1), QVariant("text"));
}

TEST(TextView, BackspacesJoinTheWordBeingTypedAndProgrammaticChangesBreakIt)
{
    ViewFixture f(AttributedText("hello"));
    f.type("xy");
    QTest::keyClick(&f.view, Qt::Key_Backspace);
    deliverPosted();
    EXPECT_EQ(f.storage.text(), "hellox");
    f.storage.replace({0, 1}, AttributedText("J"));
    deliverPosted();
    f.view.setSelectedRange({f.storage.length(), 0});
    f.type("z");
    EXPECT_EQ(f.storage.text(), "Jelloxz");

    f.undo.undo();
    EXPECT_EQ(f.storage.text(), "Jellox");
    f.undo.undo();
    EXPECT_EQ(f.storage.text(), "hellox");
    f.undo.undo();
    EXPECT_EQ(f.storage.text(), "hello");
    EXPECT_FALSE(f.undo.canUndo());
}

TEST(TextView, TypingOverASelectionAndPastingUndoWithWhatTheyReplaced)
{
    ViewFixture f(AttributedText("one two", {{kKind, "text"}}));
    const AttributedText before = f.storage.attributedText();
    f.view.setSelectedRange({4, 3});
    f.type("X");
    EXPECT_EQ(f.storage.text(), "one X");
    f.undo.undo();
    EXPECT_EQ(f.storage.attributedText(), before);

    f.view.setSelectedRange({0, 3});
    f.view.insertPlainText(QStringLiteral("1\n2"));
    deliverPosted();
    EXPECT_EQ(f.storage.text(), "1\n2 two");
    f.undo.undo();
    EXPECT_EQ(f.storage.attributedText(), before);
    f.undo.redo();
    EXPECT_EQ(f.storage.text(), "1\n2 two");
}

TEST(TextView, AttributeChangesAreNotTypingSteps)
{
    ViewFixture f(AttributedText("abc"));
    f.storage.setAttribute(kKind, "text", {0, 3});
    f.storage.setParagraphStyle({0, 3}, {10, 10, 0, 0, 1});
    deliverPosted();
    EXPECT_FALSE(f.undo.canUndo());
}

TEST(TextView, PreeditStaysOutOfTheStorageUntilCommitted)
{
    ViewFixture f(AttributedText("ma", {{kKind, "text"}}));
    QSignalSpy edits(&f.storage, &TextStorage::edited);
    const AttributedText before = f.storage.attributedText();

    QInputMethodEvent preedit(QStringLiteral("n\u0303"), {});
    QCoreApplication::sendEvent(&f.view, &preedit);
    deliverPosted();
    EXPECT_TRUE(f.view.isComposing());
    EXPECT_EQ(f.storage.attributedText(), before);
    EXPECT_EQ(edits.count(), 0);
    EXPECT_FALSE(f.undo.canUndo());

    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("ñ"));
    QCoreApplication::sendEvent(&f.view, &commit);
    deliverPosted();
    EXPECT_FALSE(f.view.isComposing());
    EXPECT_EQ(f.storage.text(), QStringLiteral("mañ"));
    ASSERT_EQ(edits.count(), 1);
    EXPECT_EQ(edits[0][0].value<TextRange>(), (TextRange{2, 1}));
    f.undo.undo();
    EXPECT_EQ(f.storage.attributedText(), before);
}

TEST(TextView, KeyHandlerRunsBeforeTheDefault)
{
    ViewFixture f(AttributedText("a"));
    std::vector<int> seen;
    f.view.setKeyHandler([&](QKeyEvent& event) {
        seen.push_back(event.key());
        return event.key() == Qt::Key_Return;
    });
    QTest::keyClick(&f.view, Qt::Key_Return);
    QTest::keyClick(&f.view, Qt::Key_B);
    EXPECT_EQ(seen, std::vector<int>({Qt::Key_Return, Qt::Key_B}));
    EXPECT_EQ(f.storage.text(), "ab");
}

// Every way the view edits asks first, with line feeds for line ends;
// a refusal leaves the text as it was.
TEST(TextView, EveryEditAsksBeforeItChangesTheText)
{
    struct Asked {
        TextRange range;
        QString text;
        bool operator==(const Asked&) const = default;
    };
    enum class Way { key, returnKey, shiftReturn, backspace, deleteKey, commit, paste };
    struct Case {
        const char* name;
        Way way;
        QString input;
        TextRange selection;
        Asked asked;
        QString allowed;
    };
    const Case cases[] = {
        {"a typed letter", Way::key, "x", {1, 0}, {{1, 0}, "x"}, "axb"},
        {"a typed letter over a selection", Way::key, "x", {0, 2}, {{0, 2}, "x"}, "x"},
        {"return", Way::returnKey, "", {1, 0}, {{1, 0}, "\n"}, "a\nb"},
        {"shift and return: a line feed, not a line separator", Way::shiftReturn, "", {1, 0}, {{1, 0}, "\n"},
            "a\nb"},
        {"backspace", Way::backspace, "", {1, 0}, {{0, 1}, ""}, "b"},
        {"delete", Way::deleteKey, "", {1, 0}, {{1, 1}, ""}, "a"},
        {"a committed input", Way::commit, "\u00f1", {1, 0}, {{1, 0}, "\u00f1"}, "a\u00f1b"},
        {"a committed carriage return", Way::commit, "1\r2", {1, 0}, {{1, 0}, "1\n2"}, "a1\n2b"},
        {"a paste with carriage returns", Way::paste, "p\r\nq\rr", {2, 0}, {{2, 0}, "p\nq\nr"}, "abp\nq\nr"},
    };
    for (const bool allow : {true, false}) {
        for (const Case& c : cases) {
            ViewFixture f(AttributedText("ab"));
            std::vector<Asked> asked;
            f.view.setShouldChange([&](TextRange range, const QString& text) {
                asked.push_back({range, text});
                return allow;
            });
            f.view.setSelectedRange(c.selection);
            switch (c.way) {
            case Way::key: QTest::keyClicks(&f.view, c.input); break;
            case Way::returnKey: QTest::keyClick(&f.view, Qt::Key_Return); break;
            case Way::shiftReturn: QTest::keyClick(&f.view, Qt::Key_Return, Qt::ShiftModifier); break;
            case Way::backspace: QTest::keyClick(&f.view, Qt::Key_Backspace); break;
            case Way::deleteKey: QTest::keyClick(&f.view, Qt::Key_Delete); break;
            case Way::commit: {
                QInputMethodEvent commit;
                commit.setCommitString(c.input);
                QCoreApplication::sendEvent(&f.view, &commit);
                break;
            }
            case Way::paste:
                QGuiApplication::clipboard()->setText(c.input);
                QTest::keyClick(&f.view, Qt::Key_V, Qt::ControlModifier);
                break;
            }
            deliverPosted();
            EXPECT_EQ(asked, std::vector<Asked>{c.asked}) << c.name;
            EXPECT_EQ(f.storage.text(), allow ? c.allowed : QStringLiteral("ab")) << c.name << " allowed " << allow;
            EXPECT_EQ(f.undo.canUndo(), allow) << c.name << " allowed " << allow;
        }
    }
}

TEST(TextView, APreeditNeverAsks)
{
    ViewFixture f(AttributedText("a"));
    int asked = 0;
    f.view.setShouldChange([&](TextRange, const QString&) {
        ++asked;
        return true;
    });
    QInputMethodEvent preedit(QStringLiteral("-"), {});
    QCoreApplication::sendEvent(&f.view, &preedit);
    deliverPosted();
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(f.view.isComposing());
}

TEST(TextView, SelectionChangesReportStorageRanges)
{
    ViewFixture f(AttributedText(QString::fromUtf8("a👍b")));
    QSignalSpy spy(&f.view, &TextView::selectionDidChange);
    f.view.setSelectedRange({1, 2});
    f.view.setSelectedRange({1, 2});
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.last()[0].value<TextRange>(), (TextRange{1, 2}));
    EXPECT_EQ(f.view.textCursor().selectedText(), QString::fromUtf8("👍"));
}

TEST(TextView, CharacterRectsAndLinesAgreeWithWhatIsDrawn)
{
    const QString text = QStringLiteral("one two three four five six seven eight nine ten eleven twelve\nl");
    ViewFixture f{AttributedText(text)};
    f.view.setSelectedRange({0, 0});
    f.view.setCursorWidth(0);
    const QImage image = f.render();

    // Every letter has ink inside its rect; the space after "one" has none.
    for (int position : {0, 4, 8, static_cast<int>(text.size()) - 1}) {
        const QRectF rect = f.view.characterRect(position);
        ASSERT_FALSE(rect.isEmpty()) << position;
        EXPECT_GT(inkIn(image, rect.toAlignedRect()), 0) << position;
    }
    EXPECT_EQ(inkIn(image, f.view.characterRect(3).toRect().adjusted(1, 0, -1, 0)), 0);

    // The text wraps: the line at each character's centre holds it.
    const std::vector<TextView::LineFragment> lines = f.view.lineFragments({0, static_cast<int>(text.size())});
    ASSERT_GE(lines.size(), 3U);
    for (int position = 0; position < text.size(); position += 7) {
        const auto line = f.view.lineAt(f.view.characterRect(position).center());
        ASSERT_TRUE(line) << position;
        EXPECT_TRUE(line->range.contains(position) || (line->range.end() == position)) << position;
        EXPECT_TRUE(line->rect.contains(f.view.characterRect(position).center())) << position;
    }
    // Below the text: the last line.
    const auto below = f.view.lineAt({5, 230});
    ASSERT_TRUE(below);
    EXPECT_EQ(below->range.location, text.size() - 1);
    EXPECT_TRUE(f.view.characterRect(static_cast<int>(text.size())).isEmpty());
}

TEST(TextView, BackgroundsArePaintedBehindRanges)
{
    ViewFixture f(AttributedText("quote\nplain"));
    f.view.setCursorWidth(0);
    f.view.setBackgroundPainter([&](QPainter& painter, const QRect&) {
        for (const auto& line : f.view.lineFragments({0, 5}))
            painter.fillRect(QRectF(0, line.rect.top(), 4, line.rect.height()), Qt::red);
    });
    const QImage image = f.render();
    const QRectF quote = f.view.characterRect(0);
    const QRectF plain = f.view.characterRect(6);
    EXPECT_EQ(QColor(image.pixel(1, static_cast<int>(quote.center().y()))), QColor(Qt::red));
    EXPECT_NE(QColor(image.pixel(1, static_cast<int>(plain.center().y()))), QColor(Qt::red));
}

TEST(TextView, EmbedsShowTheirWidgetOrAPlaceholderWhenItFails)
{
    auto card = std::make_shared<TextAttachment>("file", std::map<QString, QVariant>{{"ref", "ok"}}, QSizeF(120, 30));
    auto broken = std::make_shared<TextAttachment>("file", std::map<QString, QVariant>{{"ref", "bad"}}, QSizeF(120, 30));
    AttributedText text = AttributedText::attachment(card);
    text.append("\n");
    text.append(AttributedText::attachment(broken));
    ViewFixture f;
    f.view.setEmbedProvider([](const TextAttachment& a, QWidget* parent) -> QWidget* {
        if (a.property("ref") == "bad")
            throw tf::TfError("no such file");
        return new QLabel(QStringLiteral("card"), parent);
    });
    f.storage.setAttributedText(text);
    f.view.layoutEmbeds();
    f.view.setCursorWidth(0);

    QWidget* widget = f.view.embedWidget(*card);
    ASSERT_TRUE(widget);
    EXPECT_EQ(widget->geometry(), f.view.characterRect(0).toAlignedRect());
    EXPECT_FALSE(f.view.embedWidget(*broken));
    const QRectF placeholder = f.view.characterRect(2);
    EXPECT_EQ(placeholder.size(), QSizeF(120, 30));
    EXPECT_GT(inkIn(f.render(), placeholder.toAlignedRect()), 0);

    f.storage.replace({0, 2}, AttributedText());
    f.view.layoutEmbeds();
    EXPECT_FALSE(f.view.embedWidget(*card));
}

// Two views of two texts, each sizing its attachments by its own width and
// drawing those it knows; the others keep their fixed size and drawing.
TEST(TextView, AttachmentsFollowTheTextWidthAndAreDrawnByTheirView)
{
    auto card = std::make_shared<TextAttachment>("card", std::map<QString, QVariant>{}, QSizeF(60, 20));
    auto other = std::make_shared<TextAttachment>("other", std::map<QString, QVariant>{}, QSizeF(50, 20));
    AttributedText text = AttributedText::attachment(card);
    text.append("\n");
    text.append(AttributedText::attachment(other));
    ViewFixture f(text);
    f.view.setCursorWidth(0);
    std::vector<QRectF> drawn;
    f.view.setAttachmentSizer([](const TextAttachment& a, double width) -> std::optional<QSizeF> {
        if (a.type() != "card")
            return std::nullopt;
        return QSizeF(width - 10, 40);
    });
    f.view.setAttachmentPainter([&](QPainter& painter, const QRectF& rect, const TextAttachment& a) {
        if (a.type() != "card")
            return false;
        drawn.push_back(rect);
        painter.fillRect(rect, Qt::red);
        return true;
    });
    const QImage image = f.render();
    const double margins = 2 * f.view.document()->documentMargin();
    const double width = f.view.viewport()->width() - margins;
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].size(), QSizeF(width - 10, 40));
    EXPECT_EQ(QColor(image.pixel(int(drawn[0].center().x()), int(drawn[0].center().y()))), QColor(Qt::red));
    EXPECT_EQ(f.view.characterRect(2).size(), QSizeF(50, 20)) << "an attachment the sizer leaves keeps its size";
    EXPECT_GT(inkIn(image, f.view.characterRect(2).toAlignedRect()), 0) << "and its placeholder";

    f.view.resize(220, 240);
    drawn.clear();
    f.render();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].width(), f.view.viewport()->width() - margins - 10) << "the size follows a narrower view";
}

// A view made over a storage that already holds a page: the page is not
// typing, so one typed word undoes back to the page.
TEST(TextView, AViewOverAFilledStorageUndoesOnlyWhatWasTyped)
{
    const AttributedText page("line one\r\nline two\rthree\u2029four", {{kKind, "text"}});
    TextStorage storage;
    UndoManager undo;
    storage.setUndoManager(&undo);
    storage.setAttributedText(page);
    deliverPosted();
    TextView view(storage);
    view.resize(320, 240);
    view.show();
    view.setFocus();
    view.setSelectedRange({8, 0});
    deliverPosted();
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(storage.attributedText(), page);

    QTest::keyClicks(&view, QStringLiteral("s"));
    deliverPosted();
    EXPECT_EQ(storage.text(), "line ones\r\nline two\rthree\u2029four");
    undo.undo();
    EXPECT_EQ(storage.attributedText(), page);
    EXPECT_FALSE(undo.canUndo());
    undo.redo();
    EXPECT_EQ(storage.text(), "line ones\r\nline two\rthree\u2029four");
}

// Editing next to a carriage return: what a person types is a line feed,
// what was there stays itself, and undo gives it back.
TEST(TextView, EditsBesideCarriageReturnsKeepThem)
{
    ViewFixture f(AttributedText("ab\rcd\r\nef", {{kKind, "text"}}));
    const AttributedText before = f.storage.attributedText();

    f.view.setSelectedRange({3, 0});
    QTest::keyClick(&f.view, Qt::Key_Backspace);
    deliverPosted();
    EXPECT_EQ(f.storage.text(), "abcd\r\nef");
    f.view.setSelectedRange({1, 0});
    QTest::keyClick(&f.view, Qt::Key_Return);
    deliverPosted();
    EXPECT_EQ(f.storage.text(), "a\nbcd\r\nef");
    f.view.setSelectedRange({f.storage.length(), 0});
    f.type("g");
    EXPECT_EQ(f.storage.text(), "a\nbcd\r\nefg");
    EXPECT_EQ(f.storage.attribute(kKind, 9), QVariant("text"));

    while (f.undo.canUndo())
        f.undo.undo();
    EXPECT_EQ(f.storage.attributedText(), before);
}
