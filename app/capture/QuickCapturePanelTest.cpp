/*
 * Drives the capture card through its public face and checks what the user sees, what the store
 * holds and what the fixture recorded. A test typically builds an item with webPage or withText,
 * opens a card on it through the fixture, acts on it, and then reads the card, the toasts, the
 * sounds or the programs returned to. Opening a card replaces the one before, so heights and the
 * like are taken as plain values before the next open. Work that finishes later is waited for with
 * runUntil or drainEvents before it is checked.
 */
#include "app/capture/QuickCapturePanel.h"

#include "app/capture/CapturePicture.h"
#include "core/handoff/CapturedItems.h"
#include "core/store/Store.h"
#include "kit/text/LineLimitedLabel.h"
#include "testing/app/Gallery.h"
#include "testing/capture/QuickCaptureFixture.h"
#include "testing/store/FailingDisk.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::CapturePicture;
using app::QuickCapturePanel;

// The address and title go in with no text, so the card has a preview but no quoted line. fromText
// gives an optional that is dereferenced unchecked, so pass values that make an item.
SharedInbox::Item webPage(const QString& address, const QString& title)
{
    return *CapturedItems::fromText(std::nullopt, address, title);
}

// Text alone, with neither address nor title: the title the card shows then comes from the text
// itself.
SharedInbox::Item withText(const QString& text)
{
    return *CapturedItems::fromText(text, std::nullopt, std::nullopt);
}

// Adds two helpers to the fixture: one looks behind the card into the store, the other changes a
// setting as the running program would notice it.
class QuickCaptureTest : public QuickCaptureFixture {
protected:
    // Asks the store and not the card or the model, so a hit proves that the to-do was written.
    // Titles are compared exactly, without trimming; the first match wins, and no match gives
    // none.
    std::optional<TaskRecord> taskTitled(const QString& title) const
    {
        for (const TaskRecord& task : model->store().read([](sql::Handle& h) {
                 return RowCoding::queryAll<TaskRecord>(h, QStringLiteral("SELECT * FROM tasks"), {});
             })) {
            if (task.title == title)
                return task;
        }
        return std::nullopt;
    }
    // The record's id is built from the key, so setting one key twice, as with light and then
    // dark, addresses the same record.
    void putSetting(const QString& key, const QString& value)
    {
        SettingRecord s = makeSetting(QStringLiteral("s-") + key, account.userID);
        s.key = key;
        s.value = value;
        model->store().write([&](sql::Handle& h) {
            // update reports whether there was a row to change; insert runs just when there was
            // none, within the same write.
            if (!RowCoding::update(h, s))
                RowCoding::insert(h, s);
        });
        // The write goes past the model, so it has to be told, and the events drained, before a
        // card opened next can be expected to follow the new value.
        model->noteStoreChange();
        drainEvents();
    }
};

// The list title with tags and an ampersand must come back letter for letter: list names are plain
// text, neither markup nor escaped.
TEST_F(QuickCaptureTest, AnEmptyCardOffersTheInboxAndNothingElse)
{
    addList(*model, QStringLiteral("<b>Bold</b> & co"));
    QuickCapturePanel& card = open(std::nullopt);
    EXPECT_TRUE(card.isVisible());
    EXPECT_EQ(card.field()->text(), QString());
    EXPECT_EQ(card.field()->placeholderText(), QStringLiteral("Capture a to-do…"));
    EXPECT_EQ(card.field()->accessibleName(), QStringLiteral("To-do"));
    // isVisibleTo asks whether the row would show whenever the card does, so the answer doesn't
    // depend on the card itself being on screen.
    EXPECT_FALSE(card.previewRow()->isVisibleTo(&card));
    EXPECT_FALSE(card.detail()->isVisibleTo(&card));
    EXPECT_EQ(card.lists()->currentText(), QStringLiteral("Inbox"));
    EXPECT_EQ(card.lists()->accessibleName(), QStringLiteral("List"));
    QStringList titles;
    for (int i = 0; i < card.lists()->count(); ++i)
        titles << card.lists()->itemText(i);
    EXPECT_TRUE(titles.contains(QStringLiteral("<b>Bold</b> & co")));
    EXPECT_TRUE(titles.contains(QStringLiteral("Errands")));
    EXPECT_EQ(card.width(), QuickCapturePanel::cardWidth);
}

TEST_F(QuickCaptureTest, PresentingAgainReplacesTheCard)
{
    // The first card has a program to return to, which gives the last check its force: replacing
    // it must still leave the returned list empty. QPointer turns null once the card is deleted,
    // which is what the test waits for by draining events.
    QPointer<QuickCapturePanel> first = &open(withText(QStringLiteral("one")), editor());
    QuickCapturePanel& second = open(withText(QStringLiteral("two")));
    drainEvents();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(QuickCapturePanel::current(), &second);
    EXPECT_EQ(second.field()->text(), QStringLiteral("two"));
    EXPECT_TRUE(returned.empty()) << "a replaced card returns nowhere";
}

// Each way of ending the card must clear current(), go back to the editor exactly once and delete
// the card, whether or not it adds. Adding shows in one stored to-do and one toast.
TEST_F(QuickCaptureTest, KeysAndButtonsAddOrDismiss)
{
    struct Case {
        const char* name;
        QString typed;
        std::function<void(QuickCapturePanel&)> act;
        bool adds;
    };
    // The blank case presses Add but expects no to-do: spaces and a tab trim to nothing, and the
    // card closes as if dismissed.
    const std::vector<Case> cases{
        {"Return in the field adds", QStringLiteral("Buy milk"),
            [](QuickCapturePanel& c) { QTest::keyClick(c.field(), Qt::Key_Return); }, true},
        {"the Add button adds", QStringLiteral("Call Bob"), [](QuickCapturePanel& c) { c.addButton()->click(); },
            true},
        {"Escape in the field dismisses", QStringLiteral("Not this"),
            [](QuickCapturePanel& c) { QTest::keyClick(c.field(), Qt::Key_Escape); }, false},
        {"Cancel dismisses", QStringLiteral("Nor this"), [](QuickCapturePanel& c) { c.cancelButton()->click(); },
            false},
        {"blank Add adds nothing", QStringLiteral("  \t "), [](QuickCapturePanel& c) { c.addButton()->click(); },
            false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so what the previous one recorded is cleared before the
        // counts below mean anything.
        returned.clear();
        seen->toasts.clear();
        QPointer<QuickCapturePanel> card = &open(std::nullopt, editor());
        card->field()->setText(c.typed);
        c.act(*card);
        EXPECT_EQ(QuickCapturePanel::current(), nullptr);
        ASSERT_EQ(returned.size(), 1u);
        EXPECT_EQ(returned[0], editor());
        // The card is deleted by a posted event, which has to be delivered by hand here because
        // the test never returns to an event loop between cases.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(card.isNull());
        EXPECT_EQ(taskTitled(c.typed.trimmed()).has_value(), c.adds);
        EXPECT_EQ(seen->toasts.size(), c.adds ? 1u : 0u);
    }
}

// The title is trimmed first and cut to titleLength afterwards. From two spaces, 300 letters and a
// line break, 250 letters must remain; cutting before trimming would leave 248.
TEST_F(QuickCaptureTest, AddTakesTheTitleAndTheChosenList)
{
    SharedInbox::Item captured = webPage(QStringLiteral("https://example.com/long"), QStringLiteral("Long"));
    QuickCapturePanel& card = open(captured);
    card.field()->setText(QStringLiteral("  ") + QString(300, QLatin1Char('t')) + QStringLiteral("\n"));
    card.lists()->setCurrentIndex(card.lists()->findText(QStringLiteral("Errands")));
    card.add();
    const QString cut(250, QLatin1Char('t'));
    ASSERT_TRUE(runUntil([&] { return taskTitled(cut).has_value(); }));
    EXPECT_EQ(taskTitled(cut)->listID, errands);
    // The to-do takes over the id of the captured item, though its title and list were changed in
    // the card.
    EXPECT_EQ(taskTitled(cut)->id, captured.id) << "the captured item keeps its other fields";
    EXPECT_EQ(seen->toasts, std::vector<QString>{QStringLiteral("Added “") + cut + QStringLiteral("” to Errands")});
}

// FailingDisk comes first in the base list, so it is constructed before the fixture and destroyed
// after it.
class QuickCaptureOnAFullDisk : public FailingDisk, public QuickCaptureTest {};

// The to-do cannot be stored: the card stays with what was typed, and the
// next try stores it.
TEST_F(QuickCaptureOnAFullDisk, TheCardKeepsItsTextUntilTheToDoIsStored)
{
    QuickCapturePanel& card = open(std::nullopt);
    card.field()->setText(QStringLiteral("Book the dentist"));
    // The disk fills up after the card is open and typed into, so it is the add that meets the
    // failure. The prompt's answer is set before add, ready for when the message appears.
    turn(FailingDisk::State::full);
    prompter.answer(QStringLiteral("OK"));
    card.add();
    ASSERT_TRUE(runUntil([&] { return !prompter.asked().empty(); }));
    drainEvents();
    EXPECT_EQ(prompter.asked().back().informative,
        QStringLiteral("There's no space left on the disk, so this wasn't saved. Free some space and try again."));
    // ASSERT and not EXPECT: had the card been closed, the reference used in the next checks could
    // point to a deleted widget.
    ASSERT_EQ(QuickCapturePanel::current(), &card);
    EXPECT_EQ(card.field()->text(), QStringLiteral("Book the dentist"));
    EXPECT_FALSE(taskTitled(QStringLiteral("Book the dentist")).has_value());

    turn(FailingDisk::State::working);
    card.add();
    ASSERT_TRUE(runUntil([&] { return taskTitled(QStringLiteral("Book the dentist")).has_value(); }));
    EXPECT_EQ(QuickCapturePanel::current(), nullptr);
}

// The list of played sounds keeps growing through the test, so a size still at 1 after the second
// add means that this add was silent.
TEST_F(QuickCaptureTest, AdditionsPopOnlyWithSoundsOn)
{
    open(std::nullopt).field()->setText(QStringLiteral("first"));
    QuickCapturePanel::current()->add();
    EXPECT_EQ(sounds.played(), std::vector<QString>{QStringLiteral("Pop")});
    putSetting(QStringLiteral("sounds"), QStringLiteral("false"));
    open(std::nullopt).field()->setText(QStringLiteral("second"));
    QuickCapturePanel::current()->add();
    EXPECT_EQ(sounds.played().size(), 1u);
}

// The top edge stays put while the height changes. 224 is 28 % of a height of 800, and the x of
// 240 leaves equal margins beside a card of 520 in a width of 1000.
TEST_F(QuickCaptureTest, TheCardSitsHighAndItsHeightFollowsItsContent)
{
    const int empty = open(std::nullopt).height();
    EXPECT_EQ(QuickCapturePanel::current()->x(), (1000 - 520) / 2);
    EXPECT_EQ(QuickCapturePanel::current()->y(), 224);

    SharedInbox::Item page = webPage(QStringLiteral("https://example.com/a"), QStringLiteral("A"));
    // Two lines of text, so that the detail line shows as well as the preview row.
    page.text = QStringLiteral("Words of the page\nand more");
    QuickCapturePanel& card = open(page);
    const int withPreview = card.height();
    EXPECT_GT(withPreview, empty) << "the preview row and the detail line add to the card";
    LinkPreview described;
    // Makes a long run of short words with spaces between them, so the description can wrap and
    // has too much text for two lines.
    described.description = QString(40, QLatin1Char('w')).split(QString()).join(QStringLiteral("ord "));
    card.updatePreview(described);
    EXPECT_EQ(card.y(), 224);
    // The count is asserted because last() on an empty list is not allowed.
    ASSERT_EQ(card.about()->shownLines().size(), 2);
    EXPECT_TRUE(card.about()->shownLines().last().endsWith(QStringLiteral("…")));
    EXPECT_GE(card.height(), withPreview);
    EXPECT_EQ(card.height(), card.sizeHint().height());
    card.updatePreview(std::nullopt);
    EXPECT_EQ(card.y(), 224);
}

// A page image wins over an icon, and an icon over the symbol. Images are scaled up or down to a
// square of 56, keeping their shape: 200 by 100 becomes 56 by 28. Icons are scaled down but never
// up, so 16 by 16 stays as it is while 128 by 64 becomes 56 by 28.
TEST_F(QuickCaptureTest, ThePictureFollowsWhatIsCached)
{
    struct Case {
        const char* name;
        std::optional<QSize> image;
        std::optional<QSize> icon;
        CapturePicture::Shows shows;
        QSize drawn;
    };
    const std::vector<Case> cases{
        {"a wide page image fits the well", QSize(200, 100), QSize(16, 16), CapturePicture::Shows::pageImage,
            QSize(56, 28)},
        {"a small page image is enlarged", QSize(20, 20), std::nullopt, CapturePicture::Shows::pageImage,
            QSize(56, 56)},
        {"an icon alone is not enlarged", std::nullopt, QSize(16, 16), CapturePicture::Shows::siteIcon,
            QSize(16, 16)},
        {"a large icon is shrunk", std::nullopt, QSize(128, 64), CapturePicture::Shows::siteIcon, QSize(56, 28)},
        {"nothing cached: the link symbol", std::nullopt, std::nullopt, CapturePicture::Shows::symbol,
            QSize(CapturePicture::symbolSide, CapturePicture::symbolSide)},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own address, p1 to p5, so that a picture cached for one is not found
        // by the next.
        const QString address = QStringLiteral("https://example.com/p%1").arg(++n);
        if (c.image)
            cachePicture(address, *c.image, ".img");
        if (c.icon)
            cachePicture(address, *c.icon, ".ico");
        QuickCapturePanel& card = open(webPage(address, QStringLiteral("P")));
        EXPECT_TRUE(card.previewRow()->isVisibleTo(&card));
        EXPECT_EQ(card.picture()->shows(), c.shows);
        EXPECT_EQ(card.picture()->drawnRect().size(), c.drawn);
        if (c.shows == CapturePicture::Shows::symbol) {
            EXPECT_EQ(card.picture()->symbol(), QStringLiteral("link"));
        }
        EXPECT_EQ(card.picture()->accessibleName(), QStringLiteral("Link preview"));
    }
    QuickCapturePanel& mail = open(CapturedItems::email(QStringLiteral("Lunch"), QStringLiteral("Ann"),
        QStringLiteral("m-1@example.org")));
    EXPECT_EQ(mail.picture()->symbol(), QStringLiteral("envelope"));
    EXPECT_TRUE(mail.site()->text().startsWith(QStringLiteral("✉")));
}

// The static detailLine and the label of a real card must agree, and an empty line hides the
// label.
TEST_F(QuickCaptureTest, TheDetailLineQuotesTheFirstLineOfTheText)
{
    struct Case {
        const char* name;
        std::optional<SharedInbox::Item> item;
        QString line;
    };
    const QString hundred(100, QLatin1Char('h'));
    const std::vector<Case> cases{
        {"no item", std::nullopt, QString()},
        {"no note", webPage(QStringLiteral("https://example.com/n"), QStringLiteral("N")), QString()},
        {"first of several lines, cut", withText(QStringLiteral("Title\n\n") + hundred + QStringLiteral("\r\nmore")),
            QStringLiteral("“Title”")},
        {"a long first line is cut to 80", [&] {
             SharedInbox::Item item = webPage(QStringLiteral("https://example.com/m"), QStringLiteral("M"));
             // The text begins with a Unicode line separator, so the empty line before it must be
             // skipped. The limit of 80 counts the quoted letters; the quotation marks come on
             // top.
             item.text = QStringLiteral("\u2028") + hundred;
             return std::optional(item);
         }(),
            QStringLiteral("“") + QString(80, QLatin1Char('h')) + QStringLiteral("”")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QuickCapturePanel::detailLine(c.item), c.line);
        QuickCapturePanel& card = open(c.item);
        EXPECT_EQ(card.detail()->text(), c.line);
        EXPECT_EQ(card.detail()->isVisibleTo(&card), !c.line.isEmpty());
    }
}

// Hiding is not dismissing: the card stays current and nothing is returned to, since the user has
// already chosen another window.
TEST_F(QuickCaptureTest, LosingActivationOnlyHidesTheCard)
{
    QuickCapturePanel& card = open(std::nullopt, editor());
    // The card must really have been active first, or there would be no loss of activation to
    // react to.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&card));
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(card.isVisible());
    EXPECT_EQ(QuickCapturePanel::current(), &card);
    EXPECT_TRUE(returned.empty());
}

// The load outlives the card and holds it through a QPointer, which is null by the time the result
// arrives.
TEST_F(QuickCaptureTest, ACardGoneWhileItsPreviewLoadsIsLeftAlone)
{
    const QString address = QStringLiteral("https://example.com/slow");
    open(webPage(address, QStringLiteral("Slow")));
    ASSERT_TRUE(previews->isLoading(address));
    // Deleted directly, without dismiss, while the load is held at the gate; current() must be
    // empty afterwards all the same.
    delete QuickCapturePanel::current();
    gate.reportFinished();
    EXPECT_TRUE(runUntil([&] { return !previews->isLoading(address); }));
    EXPECT_EQ(QuickCapturePanel::current(), nullptr);
}

// Saves four cards in two appearances, eight pictures with names such as mail-dark. The test
// checks that each is saved, not how it looks.
TEST_F(QuickCaptureTest, ReviewPictures)
{
    Gallery gallery(QStringLiteral("quick-capture"));
    const QString imaged = QStringLiteral("https://example.com/with-image");
    cachePicture(imaged, QSize(120, 80), ".img");
    SharedInbox::Item described = webPage(QStringLiteral("https://example.com/long"), QStringLiteral("A long read"));
    described.linkDescription = QStringLiteral("A description that runs on and on, far longer than two lines of "
                                               "the card can hold, so the card cuts it after its second line.");
    struct Shot {
        const char* name;
        std::optional<SharedInbox::Item> item;
    };
    const std::vector<Shot> shots{
        {"empty", std::nullopt},
        {"page-with-image", webPage(imaged, QStringLiteral("A page with a picture"))},
        {"mail", CapturedItems::email(QStringLiteral("Quarterly numbers"), QStringLiteral("Bob <bob@example.org>"),
                     QStringLiteral("q-1@example.org"))},
        {"long-description", described},
    };
    for (const char* mode : {"light", "dark"}) {
        // Set before the cards are opened, so each is built in the appearance its file name
        // states.
        putSetting(QStringLiteral("appearance"), QString::fromLatin1(mode));
        for (const Shot& shot : shots) {
            QuickCapturePanel& card = open(shot.item);
            EXPECT_TRUE(gallery.save(card, QString::fromLatin1(shot.name) + QLatin1Char('-') + QLatin1String(mode)));
        }
    }
}

} // namespace
} // namespace tf::testing
