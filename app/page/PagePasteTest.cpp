/*
 * Pastes prepared clipboard contents into a page and checks which lines, file records, link
 * records and files on disk come out. A test builds a QMimeData, puts it on the program's
 * pasteboard with offer(), runs a paste command on a text view, and calls settle() before it looks
 * at the result, because pictures are made and written outside the event loop. Table-driven tests
 * open a new editor for a row but keep one model and one task, so rows that leave records behind
 * must end with clearChildren(). The results are compared as described lines such as "text:one" or
 * "file:plan.pdf".
 */
#include "app/page/PageEditor.h"

#include "app/page/PagePasteOffer.h"
#include "app/page/PageTextView.h"
#include "app/shell/ProgramPasteboard.h"
#include "kit/desktop/AppPasteboard.h"
#include "kit/text/TextStorage.h"
#include "platform/async/WorkPool.h"
#include "testing/app/PageEditorFixture.h"

#include <QBuffer>
#include <QClipboard>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <functional>

namespace tf::testing {
namespace {

using Editor = app::PageEditor;
using Data = std::function<std::unique_ptr<QMimeData>()>;

// 12:00:40 UTC on the fixture's clock, in en_US.
const QString pictureName = QStringLiteral("Pasted Image Mar 4, 12.00\u202FPM.png");

// Readable in a failure's message.
std::vector<std::string> words(const std::vector<QString>& lines)
{
    std::vector<std::string> out;
    for (const QString& line : lines)
        out.push_back(line.toStdString());
    return out;
}

// Encodes a plain one-colour picture in the named format and returns the encoded bytes. The
// default size of 40 by 30 is what the upload test expects to read back, so the two must change
// together.
QByteArray imageBytes(const char* format, QSize size = {40, 30})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    QByteArray bytes;
    // The buffer writes straight into bytes, which therefore has to outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
}

class PagePasting : public PageEditorFixture {
protected:
    // Runs before the body of a test, so the pasteboard is already switched over when the first
    // offer() is made.
    PagePasting() { app::ProgramPasteboard::useMemory(); }
    // Removed from disk together with its files when the fixture is destroyed.
    QTemporaryDir folder;

    // Makes a real file on disk and returns its local URL. The QFile closes when the function
    // returns, so the bytes are flushed before a paste can look at them. Calling it again with the
    // same name overwrites the file.
    QUrl file(const QString& name)
    {
        QFile f(folder.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("some bytes");
        return QUrl::fromLocalFile(f.fileName());
    }

    // Replaces what the program's pasteboard holds and hands the data's ownership over, so a
    // caller builds a new QMimeData for every offer.
    static void offer(std::unique_ptr<QMimeData> data) { app::ProgramPasteboard::shared().write(std::move(data)); }

    // The picture's making and writing beside the event loop, and what
    // they queue on it.
    static void settle()
    {
        // Waiting for the pool lets a worker finish, and draining then runs what it queued on the
        // event loop, which may start more work. Three rounds cover a chain of up to three such
        // steps; a longer chain needs a higher count here.
        for (int i = 0; i < 3; ++i) {
            workPool().waitForDone();
            drainEvents();
        }
    }

    // The names come in the order the store returns the records, and the tests compare that order
    // too.
    std::vector<QString> fileNames() const
    {
        std::vector<QString> names;
        for (const FileRecord& f : model->store().files(task))
            names.push_back(f.name);
        return names;
    }

    std::vector<QString> linkURLs() const
    {
        std::vector<QString> urls;
        for (const LinkRecord& link : model->store().links(task))
            urls.push_back(link.url);
        return urls;
    }

    // The files written under the home's upload folder, relative to it.
    QStringList uploads() const
    {
        // A missing upload folder gives an empty list. The result is sorted because a directory
        // iterator promises no order.
        QStringList found;
        const QDir base(QDir(home).filePath(QStringLiteral("uploads")));
        QDirIterator it(base.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << base.relativeFilePath(it.next());
        found.sort();
        return found;
    }

    // Takes the task's files and links out again between the rows of a table. Without it, the next
    // row's fileNames() and linkURLs() would still list what the last row pasted.
    void clearChildren()
    {
        for (const FileRecord& f : model->store().files(task))
            model->engine().details().deleteFile(f.id);
        for (const LinkRecord& link : model->store().links(task))
            model->engine().links().deleteLink(link.id);
    }

    // The text is three letters and a line break, so position 4 is the empty line after "one". A
    // paste there makes a line of its own and leaves "one" as it was.
    Editor* pageAfterOne() { return openFocused({blockOf("b", "one\n")}, {4, 0}); }
};

// The rows fix the order of precedence when the pasteboard holds several kinds at once. Local
// files win over everything, text wins over a picture unless it is only an address, and a picture
// wins over an address. A picture that cannot be decoded counts as absent.
TEST_F(PagePasting, ThePageViewTakesFilesThenTextThenThePictureThenAnAddress)
{
    const QUrl pdf = file(QStringLiteral("plan.pdf"));
    const QUrl notes = file(QStringLiteral("notes.txt"));
    // The data is a function, not a finished object, because offer() consumes what it is given and
    // building can wait until the row's turn.
    struct Case {
        const char* name;
        Data data;
        std::vector<QString> lines;
        std::vector<QString> files;
        std::vector<QString> links;
    };
    const Case cases[] = {
        {"files with text",
            [&] {
                auto d = std::make_unique<QMimeData>();
                d->setUrls({pdf, notes});
                d->setText(QStringLiteral("Take these"));
                return d;
            },
            {"text:one", "file:plan.pdf", "file:notes.txt"}, {"plan.pdf", "notes.txt"}, {}},
        {"files with a picture and its address",
            [&] {
                auto d = std::make_unique<QMimeData>();
                // The second URL is not a local file. Once one real file is present, both this
                // address and the picture are dropped, so the row expects one file and no link.
                d->setUrls({pdf, QUrl(QStringLiteral("https://example.com/a"))});
                d->setData(QStringLiteral("image/png"), imageBytes("PNG"));
                return d;
            },
            {"text:one", "file:plan.pdf"}, {"plan.pdf"}, {}},
        {"a picture with its address",
            [] {
                auto d = std::make_unique<QMimeData>();
                d->setData(QStringLiteral("image/png"), imageBytes("PNG"));
                // The spaces and the line break around the address are deliberate: the text must
                // still count as nothing but an address, so the picture is chosen over it.
                d->setText(QStringLiteral(" https://example.com/shot.png\n"));
                return d;
            },
            {"text:one", "file:" + pictureName}, {pictureName}, {}},
        {"a picture with other text",
            [] {
                auto d = std::make_unique<QMimeData>();
                d->setData(QStringLiteral("image/png"), imageBytes("PNG"));
                // A caption is more than an address, so the text is pasted and no file record is
                // made for the picture.
                d->setText(QStringLiteral("the caption"));
                return d;
            },
            {"text:one", "text:the caption"}, {}, {}},
        {"text with its spaces",
            [] {
                auto d = std::make_unique<QMimeData>();
                // The surrounding spaces must reach the page unchanged, although they are ignored
                // when deciding whether a text is an address.
                d->setText(QStringLiteral("  two words  "));
                return d;
            },
            {"text:one", "text:  two words  "}, {}, {}},
        {"TIFF alone",
            [] {
                auto d = std::make_unique<QMimeData>();
                d->setData(QStringLiteral("image/tiff"), imageBytes("TIFF"));
                return d;
            },
            {"text:one", "file:" + pictureName}, {pictureName}, {}},
        {"Qt's image alone",
            [] {
                auto d = std::make_unique<QMimeData>();
                QImage image(20, 10, QImage::Format_ARGB32);
                image.fill(Qt::blue);
                // Only a decoded image is set here, with no encoded bytes under a picture type, so
                // the PNG has to be made from the image itself.
                d->setImageData(image);
                return d;
            },
            {"text:one", "file:" + pictureName}, {pictureName}, {}},
        {"an unreadable TIFF with an address",
            [] {
                auto d = std::make_unique<QMimeData>();
                // The length is given because the bytes contain a zero, at which a plain C string
                // would end: 3 letters, the zero and 13 more make 17. The start looks like a TIFF
                // but no picture follows, so decoding fails and the address beside it is used.
                d->setData(QStringLiteral("image/tiff"), QByteArray("II*\0not a picture", 17));
                d->setText(QStringLiteral("https://example.com/x"));
                return d;
            },
            {"text:one", "link:example.com/x"}, {}, {"https://example.com/x"}},
        {"an unreadable TIFF alone",
            [] {
                auto d = std::make_unique<QMimeData>();
                // With neither a readable picture nor text beside it, the paste changes nothing.
                d->setData(QStringLiteral("image/tiff"), QByteArray("II*\0not a picture", 17));
                return d;
            },
            {"text:one"}, {}, {}},
        {"rich text with a picture in it",
            [] {
                auto d = std::make_unique<QMimeData>();
                // A picture embedded in HTML is not taken as a pasted picture. The plain text is
                // used and no file record appears.
                d->setHtml(QStringLiteral("<p>Hi <img src=\"data:image/png;base64,AAAA\"> there</p>"));
                d->setText(QStringLiteral("Hi there"));
                return d;
            },
            {"text:one", "text:Hi there"}, {}, {}},
        {"nothing usable", [] { return std::make_unique<QMimeData>(); }, {"text:one"}, {}, {}},
    };
    for (const Case& c : cases) {
        Editor* editor = pageAfterOne();
        offer(c.data());
        editor->textView()->perform(QStringLiteral("paste:"), nullptr);
        // Must come before the checks, since a picture's line and record appear only after its
        // work off the event loop has finished.
        settle();
        EXPECT_EQ(words(editor->describeLines(editor->textView())), words(c.lines)) << c.name;
        EXPECT_EQ(words(fileNames()), words(c.files)) << c.name;
        EXPECT_EQ(words(linkURLs()), words(c.links)) << c.name;
        // With the embeds' placeholder characters taken out, some text must remain, so a row fails
        // if its paste replaced the whole page with cards.
        EXPECT_FALSE(editor->storage().text().remove(QChar::ObjectReplacementCharacter).isEmpty()) << c.name;
        EXPECT_TRUE(prompter.asked().empty()) << c.name;
        delete editor;
        clearChildren();
    }
}

// Each picture gets a folder of its own, named by a time-ordered id, under
// the application home's upload folder; the file keeps the PNG's bytes, or
// holds the TIFF made PNG, and waits there for its upload.
TEST_F(PagePasting, EachPictureIsAFileInAFolderOfItsOwnUnderTheHomesUploads)
{
    const QByteArray png = imageBytes("PNG");
    Editor* editor = pageAfterOne();
    // Both pastes go into one editor at the same clock time. That gives them the same file name,
    // so only the separate folders keep the second from overwriting the first.
    for (const char* type : {"image/png", "image/tiff"}) {
        auto d = std::make_unique<QMimeData>();
        d->setData(QString::fromLatin1(type), QString::fromLatin1(type) == QStringLiteral("image/png") ? png : imageBytes("TIFF"));
        offer(std::move(d));
        editor->textView()->perform(QStringLiteral("paste:"), nullptr);
        settle();
    }
    const QStringList saved = uploads();
    // An assertion rather than an expectation, because saved[0] and saved[1] are read further
    // down.
    ASSERT_EQ(saved.size(), 2);
    QStringList folders;
    for (const QString& path : saved) {
        // The path is relative to the upload folder, so exactly two parts means one id folder with
        // the file directly inside it.
        const QStringList parts = path.split(u'/');
        ASSERT_EQ(parts.size(), 2) << path.toStdString();
        EXPECT_EQ(parts[1], pictureName) << "the same minute, the same name";
        // The written form of a UUID: 32 hex digits and 4 hyphens.
        EXPECT_EQ(parts[0].size(), 36);
        // The version digit follows groups of 8 and 4 digits with a hyphen after each, which puts
        // it at index 8 + 1 + 4 + 1 = 14. Version 7 is the time-ordered kind.
        EXPECT_EQ(parts[0][14], u'7') << "a time-ordered id";
        folders << parts[0];
    }
    EXPECT_NE(folders[0], folders[1]);
    const auto bytesOf = [&](const QString& path) {
        QFile f(QDir(home).filePath(QStringLiteral("uploads/") + path));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    const std::vector<FileRecord> files = model->store().files(task);
    ASSERT_EQ(files.size(), 2U);
    // Both records say PNG, the one pasted as TIFF included, because the type describes the file
    // that was written and not what the pasteboard offered.
    for (const FileRecord& f : files) {
        EXPECT_EQ(f.name, pictureName);
        EXPECT_EQ(f.contentType, QStringLiteral("image/png"));
        EXPECT_EQ(f.state, QStringLiteral("pending"));
    }
    const QByteArray first = bytesOf(saved[0]);
    const QByteArray second = bytesOf(saved[1]);
    // The list is sorted by folder id, and the test does not rely on which paste sorts first, so
    // either file may be the one with the original bytes.
    EXPECT_TRUE(first == png || second == png) << "PNG bytes are kept as they are";
    for (const QByteArray& bytes : {first, second}) {
        // Naming the format makes the reader accept PNG only, so a TIFF stored under a .png name
        // would give an empty image and the wrong size.
        const QImage read = QImage::fromData(bytes, "PNG");
        EXPECT_EQ(read.size(), QSize(40, 30));
    }
    delete editor;
}

// Once the picture has been chosen, a failure to write it ends the paste. It does not fall back to
// the address that came with it, and no prompt appears.
TEST_F(PagePasting, APictureThatCannotBeWrittenPutsNothingInAndPastesNoText)
{
    // The home folder may not exist yet, and the blocking file can only be created inside an
    // existing folder.
    QDir().mkpath(home);
    QFile blocker(QDir(home).filePath(QStringLiteral("uploads")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)) << "a file where the folder would be";
    blocker.close();
    Editor* editor = pageAfterOne();
    auto d = std::make_unique<QMimeData>();
    d->setData(QStringLiteral("image/png"), imageBytes("PNG"));
    // The same pairing as in the precedence table, where the picture wins. Any other text would be
    // pasted in its own right and the failed write would not be reached.
    d->setText(QStringLiteral("https://example.com/shot.png"));
    offer(std::move(d));
    editor->textView()->perform(QStringLiteral("paste:"), nullptr);
    settle();
    EXPECT_EQ(words(editor->describeLines(editor->textView())), words({"text:one"}));
    EXPECT_TRUE(fileNames().empty());
    EXPECT_TRUE(linkURLs().empty());
    EXPECT_TRUE(prompter.asked().empty()) << "nothing is shown";
    delete editor;
}

TEST_F(PagePasting, PictureNamesFollowTheLocaleWithoutSeparators)
{
    // The fixture's clock stands still, so the expected names can be written out in full.
    const QDateTime now = clock.now();
    struct Case {
        const char* locale;
        const char* zone;
        QString name;
    };
    // The same moment in three zones: 12:00 in UTC is 13:00 in Berlin, one hour ahead in early
    // March, and 21:00 in Tokyo, nine hours ahead. The seconds are left out, and the time's colon
    // becomes a dot.
    const Case dated[] = {
        {"en_US", "UTC", pictureName},
        {"de_DE", "Europe/Berlin", QStringLiteral("Pasted Image 4. M\u00e4rz, 13.00.png")},
        {"en_GB", "Asia/Tokyo", QStringLiteral("Pasted Image 4 Mar, 21.00.png")},
    };
    for (const Case& c : dated)
        EXPECT_EQ(app::PagePasteOffer::pictureName(now, QLocale(QString::fromLatin1(c.locale)),
                      QTimeZone(QByteArray(c.zone))),
            c.name)
            << c.locale;
    // These pass a ready-made date text to the other overload. Slash, backslash, colon and the
    // zero character each become one dot, so "../up" turns into "...up" and can no longer name a
    // parent folder. The third text needs its length of 3 because of the zero in its middle.
    const std::pair<QString, QString> replaced[] = {
        {QStringLiteral("4/3 12:00"), QStringLiteral("Pasted Image 4.3 12.00.png")},
        {QStringLiteral("a\\b"), QStringLiteral("Pasted Image a.b.png")},
        {QString::fromUtf16(u"x\0y", 3), QStringLiteral("Pasted Image x.y.png")},
        {QStringLiteral("../up"), QStringLiteral("Pasted Image ...up.png")},
    };
    for (const auto& [date, name] : replaced)
        EXPECT_EQ(app::PagePasteOffer::pictureName(date), name) << date.toStdString();
}

// The leftovers and the end line, and a view whose editor is gone, paste
// only the text; no picture is written for them.
TEST_F(PagePasting, TheOtherViewsAndAViewWithoutItsEditorPastePlainText)
{
    // The after text is the view's own text, a bar, then the page's text, so one string shows both
    // where the caption landed and where it did not. In the leftovers row neither of the two texts
    // changes.
    struct Case {
        const char* name;
        std::function<app::PageTextView*(Editor&)> view;
        QString before;
        QString after;
    };
    const Case cases[] = {
        {"the end line, whose text moves onto the page", [](Editor& e) { return e.endView(); }, QString(),
            QStringLiteral("|one\nthe caption")},
        {"the leftovers", [](Editor& e) { return e.leftoversView(); }, QString(), QStringLiteral("|one")},
        {"no editor",
            [](Editor& e) {
                // Cuts the view off from its editor. The view still shows the page's storage,
                // which is why this row expects the same text on both sides of the bar.
                e.textView()->editor = nullptr;
                return e.textView();
            },
            QStringLiteral("one"), QStringLiteral("onethe caption|onethe caption")},
    };
    for (const Case& c : cases) {
        Editor* editor = openFocused({blockOf("b", "one")}, {3, 0});
        app::PageTextView* view = c.view(*editor);
        ASSERT_EQ(view->storage().text(), c.before) << c.name;
        view->setFocus();
        // Puts the caret at the end, so in the last row the caption follows "one" directly, giving
        // "onethe caption".
        view->setSelectedRange({view->storage().length(), 0});
        auto d = std::make_unique<QMimeData>();
        d->setData(QStringLiteral("image/png"), imageBytes("PNG"));
        // A picture, a file and a text are offered together. In the page itself the file would
        // win, so a missing file record shows that these views do not go by the page's order.
        d->setUrls({file(QStringLiteral("plan.pdf"))});
        d->setText(QStringLiteral("the caption"));
        offer(std::move(d));
        view->perform(QStringLiteral("paste:"), nullptr);
        settle();
        EXPECT_EQ(view->storage().text().toStdString() + "|" + editor->storage().text().toStdString(), c.after.toStdString()) << c.name;
        EXPECT_TRUE(fileNames().empty()) << c.name;
        EXPECT_TRUE(uploads().isEmpty()) << c.name;
        // Undoes the detached row before the editor is deleted. In the other rows the pointer
        // already has this value.
        editor->textView()->editor = editor;
        delete editor;
    }
}

// Every way to paste reaches the same decision: the menu's three commands
// on the program's pasteboard, the key and Qt's own paste on the desktop's.
TEST_F(PagePasting, TheCommandsTheKeyAndQtsOwnPasteAllDecide)
{
    struct Route {
        const char* name;
        std::function<void(app::PageTextView&)> paste;
    };
    const Route routes[] = {
        {"paste:", [](app::PageTextView& v) { v.perform(QStringLiteral("paste:"), nullptr); }},
        {"pasteAsPlainText:", [](app::PageTextView& v) { v.perform(QStringLiteral("pasteAsPlainText:"), nullptr); }},
        {"pasteAsRichText:", [](app::PageTextView& v) { v.perform(QStringLiteral("pasteAsRichText:"), nullptr); }},
        {"Ctrl+V", [](app::PageTextView& v) { QTest::keyClick(&v, Qt::Key_V, Qt::ControlModifier); }},
        {"Qt's paste", [](app::PageTextView& v) { v.paste(); }},
    };
    const QUrl pdf = file(QStringLiteral("plan.pdf"));
    for (const Route& r : routes) {
        Editor* editor = pageAfterOne();
        auto d = std::make_unique<QMimeData>();
        d->setUrls({pdf});
        // These two routes read the desktop's clipboard, so the file goes there and the program's
        // pasteboard gets an empty offer. If a route read the wrong one, it would find nothing to
        // paste and the row would fail.
        if (QString::fromLatin1(r.name) == QStringLiteral("Qt's paste") || QString::fromLatin1(r.name) == QStringLiteral("Ctrl+V")) {
            // The clipboard takes ownership of the data, hence the release.
            QGuiApplication::clipboard()->setMimeData(d.release());
            offer(std::make_unique<QMimeData>());
        } else {
            offer(std::move(d));
        }
        r.paste(*editor->textView());
        settle();
        EXPECT_EQ(words(editor->describeLines(editor->textView())), words({"text:one", "file:plan.pdf"}))
            << r.name;
        delete editor;
        clearChildren();
    }
    // The clipboard belongs to the whole process, so it is emptied to keep the file from reaching
    // later tests.
    QGuiApplication::clipboard()->clear();
}

TEST_F(PagePasting, PasteIsOfferedWhenTheViewCanTakeWhatThePasteboardHolds)
{
    Editor* editor = openFocused({blockOf("b", "one")}, {3, 0});
    auto picture = [] {
        auto d = std::make_unique<QMimeData>();
        d->setData(QStringLiteral("image/png"), imageBytes("PNG"));
        return d;
    };
    offer(picture());
    // The view itself answers for paste but not for copy, so a command it does not claim is left
    // to others.
    EXPECT_TRUE(editor->textView()->handles(QStringLiteral("paste:")));
    EXPECT_FALSE(editor->textView()->handles(QStringLiteral("copy:"))) << "the text field's own commands stay";
    EXPECT_TRUE(editor->textView()->validate(nullptr)) << "a picture alone, in the page";
    EXPECT_FALSE(editor->endView()->validate(nullptr)) << "a picture alone, at the end line";
    EXPECT_FALSE(editor->leftoversView()->validate(nullptr));
    // Text takes the picture's place on the pasteboard, and now the end line can accept a paste as
    // well.
    app::ProgramPasteboard::shared().setText(QStringLiteral("words"));
    EXPECT_TRUE(editor->endView()->validate(nullptr));
    // An empty pasteboard turns paste off even in the page, which could take a picture a moment
    // ago.
    app::ProgramPasteboard::shared().clear();
    EXPECT_FALSE(editor->textView()->validate(nullptr));
    delete editor;
}

// A paste is one step back and one forward: text, files and a picture
// alike; the change tracking deletes the records of the embeds taken back.
TEST_F(PagePasting, UndoTakesAPasteBackAndRedoBringsItAgain)
{
    const QUrl pdf = file(QStringLiteral("plan.pdf"));
    struct Case {
        const char* name;
        Data data;
        std::vector<QString> lines;
        // How many file records the task should have after the paste and before the undo.
        std::size_t files;
    };
    const Case cases[] = {
        {"text",
            [] {
                auto d = std::make_unique<QMimeData>();
                d->setText(QStringLiteral("two words"));
                return d;
            },
            {"text:one", "text:two words"}, 0},
        {"a file",
            [&] {
                auto d = std::make_unique<QMimeData>();
                d->setUrls({pdf});
                return d;
            },
            {"text:one", "file:plan.pdf"}, 1},
        {"a picture",
            [] {
                auto d = std::make_unique<QMimeData>();
                d->setData(QStringLiteral("image/png"), imageBytes("PNG"));
                return d;
            },
            {"text:one", "file:" + pictureName}, 1},
    };
    const std::vector<QString> before{"text:one"};
    for (const Case& c : cases) {
        Editor* editor = pageAfterOne();
        // As the detail pane does.
        QObject::connect(model.get(), &app::AppModel::storeDidChange, editor, &Editor::refresh);
        offer(c.data());
        editor->textView()->perform(QStringLiteral("paste:"), nullptr);
        settle();
        ASSERT_EQ(words(editor->describeLines(editor->textView())), words(c.lines)) << c.name;
        EXPECT_EQ(fileNames().size(), c.files) << c.name;
        editor->undoManager().undo();
        // Lets the store's change notice and the editor's refresh run before the records are
        // counted.
        drainEvents();
        EXPECT_EQ(words(editor->describeLines(editor->textView())), words(before)) << c.name;
        EXPECT_TRUE(fileNames().empty()) << c.name;
        editor->undoManager().redo();
        // Read without draining events first, so the redo must bring the lines back by itself and
        // not by a later refresh.
        EXPECT_EQ(words(editor->describeLines(editor->textView())), words(c.lines)) << c.name;
        delete editor;
        clearChildren();
    }
}

// The paste lands after the text being composed, which is committed first.
TEST_F(PagePasting, APasteWhileComposingLandsAfterTheCommittedText)
{
    Editor* editor = openFocused({blockOf("b", "one")}, {3, 0});
    // The first argument is text still being composed, so "ka" is shown but not yet committed.
    QInputMethodEvent composing(QStringLiteral("ka"), {});
    QCoreApplication::sendEvent(editor->textView(), &composing);
    ASSERT_TRUE(editor->textView()->isComposing());
    app::ProgramPasteboard::shared().setText(QStringLiteral(" and more"));
    editor->textView()->perform(QStringLiteral("paste:"), nullptr);
    settle();
    EXPECT_FALSE(editor->textView()->isComposing());
    // The parts in order: "one" from the page, "ka" committed from the composition, then the
    // pasted " and more". Had the paste dropped the composition, "ka" would be missing.
    EXPECT_EQ(editor->storage().text(), QStringLiteral("oneka and more"));
    delete editor;
}

} // namespace
} // namespace tf::testing
