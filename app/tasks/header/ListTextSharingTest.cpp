/*
 * Checks the shared text from the mail address and the file on disk up to the menu a user sees.
 * The plain tests call the functions directly with awkward text, sizes and names. The fixture's
 * tests build a list in the model, open the share menu through the list menu and follow its items
 * to their results, read back from a memory pasteboard, a recording workspace, a prompter and a
 * temporary folder. Events are drained where a menu or dialog has to appear.
 */
#include "app/tasks/header/ListTextSharing.h"

#include "app/shell/AppModel.h"
#include "app/shell/ProgramPasteboard.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/views/controls/GlassButton.h"
#include "core/net/FileAccessError.h"
#include "core/present/Grouping.h"
#include "kit/actions/ActionRouter.h"
#include "kit/desktop/AppPasteboard.h"
#include "testing/app/TaskListFixture.h"
#include "testing/desktop/RecordingWorkspace.h"
#include "testing/files/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QTemporaryDir>
#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::Selection;
namespace Sharing = app::ListTextSharing;

// Takes the encoded address and undoes the percent encoding once, which leaves the body with its
// CR LF breaks. A wrong prefix fails the test but does not stop it.
QString bodyOf(const QUrl& address)
{
    const QByteArray encoded = address.toEncoded();
    const QByteArray prefix = QByteArrayLiteral("mailto:?body=");
    EXPECT_TRUE(encoded.startsWith(prefix)) << encoded.constData();
    return QUrl::fromPercentEncoding(encoded.mid(prefix.size()));
}

// Addresses are compared in encoded form, where a lost or doubled escape shows: "☐" is the three
// bytes E2 98 90, a space is %20 and not "+", and a line feed becomes %0D%0A.
TEST(ListTextMail, TheWholeTextIsTheBodyWithLineBreaksAsCrLf)
{
    struct Case {
        const char* what;
        QString text;
        QByteArray address;
    };
    const Case cases[] = {
        {"lines", QStringLiteral("Errands\n\u2610 Milk"), "mailto:?body=Errands%0D%0A%E2%98%90%20Milk"},
        {"characters that would end the body or start another field stay in it",
            QStringLiteral("A & B?subject=x#y+z"), "mailto:?body=A%20%26%20B%3Fsubject%3Dx%23y%2Bz"},
        {"a line break already CR LF is not doubled", QStringLiteral("a\r\nb"), "mailto:?body=a%0D%0Ab"},
        {"nothing", QString(), "mailto:?body="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Sharing::mailAddress(c.text).toEncoded(), c.address);
    }
}

// Checks three things about a cut: the address keeps to the limit, what is left is a run of whole
// graphemes from the start of the text, and one more would not have fitted.
TEST(ListTextMail, ALongBodyIsCutAtAGraphemeAndSaysSo)
{
    const int room = Sharing::maxMailAddressLength - int(QByteArrayLiteral("mailto:?body=").size());
    // Each piece is one grapheme of several code units: a family of four
    // joined people, a flag, an "e" with two accents, a CR LF.
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");
    const QString pieces[] = {family, QStringLiteral("\U0001F1F5\U0001F1F9"), QStringLiteral("e\u0301\u0323"),
        QStringLiteral("\n")};
    for (const QString& piece : pieces) {
        // A leading letter encodes as one character, so each round shifts the pieces by one
        // against the limit. A CR LF takes six encoded characters, so twelve rounds try it at each
        // offset twice.
        for (int lead = 0; lead < 12; ++lead) {
            SCOPED_TRACE(QStringLiteral("%1 after %2 letters").arg(piece.toHtmlEscaped()).arg(lead).toStdString());
            QString text = QString(lead, QLatin1Char('a'));
            // Measured after encoding; going 40 past the room makes sure that a cut is needed.
            while (QUrl::toPercentEncoding(text).size() < room + 40) {
                text += piece;
            }
            const QUrl address = Sharing::mailAddress(text);
            EXPECT_LE(address.toEncoded().size(), Sharing::maxMailAddressLength);
            QString body = bodyOf(address);
            ASSERT_TRUE(body.endsWith(QStringLiteral("\u2026")));
            // The ellipsis is one UTF-16 unit, so one is removed. The text holds bare LF only, so
            // a single replacement below gives the body as it was before the cut.
            body.chop(1);
            QString whole = text;
            whole.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
            ASSERT_TRUE(whole.startsWith(body));
            QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, whole);
            graphemes.setPosition(int(body.size()));
            EXPECT_TRUE(graphemes.isAtBoundary()) << "the cut falls between graphemes";
            // Not cut shorter than it had to be.
            const int next = graphemes.toNextBoundary();
            EXPECT_GT(QUrl::toPercentEncoding(whole.left(next)).size() + QUrl::toPercentEncoding(QStringLiteral("\u2026")).size(),
                room);
        }
    }
}

// A letter encodes to itself, so 1987 of them fill the room exactly. One more forces a cut to 1978
// letters, as the ellipsis takes nine.
TEST(ListTextMail, ABodyThatJustFitsIsNotCut)
{
    const int room = Sharing::maxMailAddressLength - int(QByteArrayLiteral("mailto:?body=").size());
    const QString fits(room, QLatin1Char('a'));
    EXPECT_EQ(bodyOf(Sharing::mailAddress(fits)), fits);
    EXPECT_TRUE(bodyOf(Sharing::mailAddress(fits + QLatin1Char('a'))).endsWith(QStringLiteral("a\u2026")));
}

TEST(ListTextFile, TheOfferedNameComesFromTheTitle)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Groceries"), QStringLiteral("Groceries.txt")},
        {QStringLiteral("Home/Garden"), QStringLiteral("Home-Garden.txt")},
        {QStringLiteral(" Trip "), QStringLiteral("Trip.txt")},
        {QStringLiteral(".."), QStringLiteral("List.txt")},
        {QStringLiteral(".hidden"), QStringLiteral("hidden.txt")},
        {QString(), QStringLiteral("List.txt")},
    };
    for (const auto& [title, name] : cases) {
        EXPECT_EQ(Sharing::fileName(title), name) << title.toStdString();
    }
}

// A file that cannot be opened gives "(missing)", which tells it apart from an empty one.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

TEST(ListTextFile, ASaveReplacesTheFileWholeOrLeavesItAsItWas)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Errands.txt"));
    Sharing::save(path, QStringLiteral("Errands\n\u2610 Milk \u2605"));
    EXPECT_EQ(contents(path), QStringLiteral("Errands\n\u2610 Milk \u2605\n").toUtf8()) << "UTF-8, ending in a line feed";
    Sharing::save(path, QStringLiteral("Errands"));
    EXPECT_EQ(contents(path), QByteArray("Errands\n")) << "a shorter text leaves nothing of the longer one";

    // With the final line feed this makes 8009 bytes, far over the limit of 64. The limit object
    // goes with its block, before the file is read back.
    const QString longer = QStringLiteral("Errands\n") + QString(8000, QLatin1Char('x'));
    {
        tf::testing::FileSizeLimit limit(64);
        EXPECT_THROW(Sharing::save(path, longer), FileAccessError);
    }
    EXPECT_EQ(contents(path), QByteArray("Errands\n")) << "the failed save left the old file whole";
    // Hidden files are listed too, so a leftover with a leading dot would be noticed.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Errands.txt"})
        << "and no part of the new one";

    // The folder "gone" does not exist, and saving does not create it.
    EXPECT_THROW(Sharing::save(folder.filePath(QStringLiteral("gone/Errands.txt")), longer), FileAccessError);
}

// A pane showing one list with a star, a due date, subtasks, tags and a completed to-do, so a
// single text covers them together.
class ShareListAsText : public TaskListFixture {
protected:
    QString errands;
    RecordingWorkspace workspace;
    QTemporaryDir folder;
    // "Stamps" is missing because it is completed, while the completed subtask "Oat" stays with
    // its tick. Tags and markup characters appear as typed. There is no final line feed; saving
    // adds it.
    const QString expected = QStringLiteral(
        "Errands\n"
        "\u2610 Milk #shop (due 2030-01-05) \u2605\n"
        "    \u2611 Oat\n"
        "    \u2610 Whole\n"
        "\u2610 Bread #shop\n"
        "\u2610 Call <b>mum</b> & dad #home");

    ShareListAsText()
    {
        // Switched to memory before the pasteboard is first used here. It is shared by the whole
        // program, so it is also cleared of what an earlier test copied.
        app::ProgramPasteboard::useMemory();
        app::ProgramPasteboard::shared().clear();
        addInbox(*model);
        errands = list(QStringLiteral("Errands"));
        const QString milk = task(errands, QStringLiteral("Milk #shop"), true);
        model->engine().tasks().updateTask(milk, [](TaskRecord& t) { t.dueDate = QStringLiteral("2030-01-05"); });
        model->engine().subtasks().addSubtask(milk, QStringLiteral("Oat"), true, Placement::bottom(), QStringLiteral("s-1"));
        model->engine().subtasks().addSubtask(milk, QStringLiteral("Whole"), false, Placement::bottom(), QStringLiteral("s-2"));
        task(errands, QStringLiteral("Bread #shop"));
        complete(task(errands, QStringLiteral("Stamps")));
        task(errands, QStringLiteral("Call <b>mum</b> & dad #home"));
        // The list shows in sections by tag: the text keeps the list's order.
        model->setGroupings({{QStringLiteral("list:") + errands, Grouping::tag}});
        show(Selection::list(errands));
    }

    // The menu's item, triggered as a click would.
    static void choose(QMenu& menu, const QString& title)
    {
        for (QAction* item : menu.actions()) {
            if (item->text() == title) {
                item->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no item " << title.toStdString();
    }
    // The list menu is deleted on return, but the share menu it opened stays and is fetched from
    // the pane. Callers check the result for null.
    QMenu* shareMenu()
    {
        const std::unique_ptr<QMenu> listMenu(pane->makeListMenu());
        choose(*listMenu, QStringLiteral("Share as Text\u2026"));
        drainEvents();
        return pane->openShareMenu();
    }
    // Save As… chosen in the menu: the dialog it opens.
    QFileDialog* openSaveDialog()
    {
        QMenu* menu = shareMenu();
        if (!menu) {
            return nullptr;
        }
        choose(*menu, QStringLiteral("Save As\u2026"));
        menu->close();
        drainEvents();
        // Searched from the window, as the dialog is its child; null when none was opened.
        return window.findChild<QFileDialog*>(QStringLiteral("save-list-text"));
    }
};

TEST_F(ShareListAsText, TheListMenuOffersCopySaveAndMailUnderTheMenuButton)
{
    QMenu* menu = shareMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    QStringList items;
    for (const QAction* item : menu->actions()) {
        items << item->text();
    }
    EXPECT_EQ(items, (QStringList{"Copy", "Save As\u2026", "E-mail"}));
    // Both positions are in screen coordinates: the menu's top may not lie above the button's
    // lower edge.
    const QPoint under = pane->menuButton()->mapToGlobal(QPoint(0, pane->menuButton()->height()));
    EXPECT_GE(menu->geometry().top(), under.y());

    choose(*menu, QStringLiteral("Copy"));
    EXPECT_EQ(app::ProgramPasteboard::shared().text(), expected)
        << "open to-dos in the list's order with due dates, stars and subtasks; completed ones left out";
    menu->close();
}

TEST_F(ShareListAsText, EmailOpensANewMessageWithTheText)
{
    QMenu* menu = shareMenu();
    ASSERT_NE(menu, nullptr);
    choose(*menu, QStringLiteral("E-mail"));
    // Checked without draining events, as the address is opened while the item is being triggered.
    ASSERT_EQ(workspace.opened.size(), 1u);
    EXPECT_EQ(workspace.opened[0].scheme(), QStringLiteral("mailto"));
    QString crlf = expected;
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    EXPECT_EQ(bodyOf(workspace.opened[0]), crlf);
    menu->close();
}

TEST_F(ShareListAsText, SaveAsAsksInTheWindowAndWritesTheFile)
{
    QFileDialog* dialog = openSaveDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    ASSERT_FALSE(dialog->selectedFiles().isEmpty());
    EXPECT_TRUE(dialog->selectedFiles().first().endsWith(QStringLiteral("/Errands.txt")));

    const QString path = folder.filePath(QStringLiteral("Errands.txt"));
    // Emitting the signal acts as the user's choice of file and runs the save before the next
    // line.
    emit dialog->fileSelected(path);
    dialog->close();
    drainEvents();
    EXPECT_EQ(contents(path), (expected + QLatin1Char('\n')).toUtf8());
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(ShareListAsText, AFailedSaveSaysSoAndLeavesTheOldFile)
{
    const QString path = folder.filePath(QStringLiteral("Errands.txt"));
    Sharing::save(path, QStringLiteral("old"));
    QFileDialog* dialog = openSaveDialog();
    ASSERT_NE(dialog, nullptr);
    // The answer is given before the failure, so that the alert finds it ready.
    prompter.answer(QStringLiteral("OK"));
    {
        tf::testing::FileSizeLimit limit(2);
        emit dialog->fileSelected(path);
    }
    dialog->close();
    drainEvents();
    EXPECT_EQ(contents(path), QByteArray("old\n"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Errands.txt"});
    ASSERT_EQ(prompter.asked().size(), 1u) << "one alert";
    EXPECT_EQ(prompter.asked()[0].window, &window);
}

TEST_F(ShareListAsText, TheSaveEndsWellWhenThePaneIsGone)
{
    QPointer<QFileDialog> dialog = openSaveDialog();
    ASSERT_NE(dialog, nullptr);
    // The dialog's handler holds the text, so the save must work without the pane. The fixture's
    // pointer is cleared because it would otherwise dangle.
    delete pane;
    pane = nullptr;
    drainEvents();
    ASSERT_NE(dialog, nullptr) << "the dialog belongs to the window";
    const QString path = folder.filePath(QStringLiteral("later.txt"));
    emit dialog->fileSelected(path);
    dialog->close();
    drainEvents();
    EXPECT_EQ(contents(path), (expected + QLatin1Char('\n')).toUtf8());
}

// Neither selection is a list, so no menu comes back. `nullopt` shows that nothing reached the
// pasteboard since the fixture cleared it.
TEST_F(ShareListAsText, NothingToShareWithoutAList)
{
    for (const Selection& selection : {Selection::smart(SmartList::Today), Selection::search(QStringLiteral("milk"))}) {
        show(selection);
        EXPECT_EQ(pane->shareListAsText(), nullptr);
    }
    EXPECT_EQ(app::ProgramPasteboard::shared().text(), std::nullopt);
}

} // namespace
} // namespace tf::testing
