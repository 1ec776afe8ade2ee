// Pictures of the page for review, light and dark, in
// gallery/page-editor under the build folder.
#include "app/page/PageEditor.h"

#include "app/page/PageEditorTesting.h"
#include "core/media/FileCache.h"
#include "testing/app/Gallery.h"
#include "testing/app/PageEditorFixture.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace tf::testing {
namespace {

// Each word is both the appearance handed to setMode and the ending of the picture's name.
const char* const modes[] = {"light", "dark"};

class PageGallery : public PageEditorFixture {
protected:
    const Gallery gallery{QStringLiteral("page-editor")};

    void setMode(const char* mode) { setAppearance(mode); }

    // Sets the page, opens one editor on it and saves a picture per mode, so "embeds" gives
    // "embeds-light" and "embeds-dark". The same editor serves both modes, so prepare runs twice
    // on it and must cope with what its first run left behind.
    void saveBoth(const std::vector<PageBlock>& blocks, const QString& name,
        const std::function<void(app::PageEditor&)>& prepare = {})
    {
        setPage(blocks);
        app::PageEditor* editor = open();
        host.show();
        for (const char* mode : modes) {
            setMode(mode);
            // Refreshed after the mode changes and before prepare, so that whatever prepare sets
            // is put on the refreshed page and is still there when the picture is taken.
            editor->refresh();
            if (prepare)
                prepare(*editor);
            // An expectation rather than an assertion: a failed light picture doesn't stop the
            // dark one, and the editor below is still deleted.
            EXPECT_TRUE(savePicture(gallery, *editor, name + QLatin1Char('-') + QString::fromLatin1(mode)))
                << name.toStdString();
        }
        // Deleted before returning, so the next call in the same test opens its editor without
        // this one around.
        delete editor;
    }

    // Builds one text block, with the id first for easy reading although textBlock takes it last.
    // A line break in the words keeps them in one block: "One\nTwo" is a single number block of
    // two lines.
    static PageBlock line(const QString& id, const QString& words, std::optional<PageBlock::Style> style = std::nullopt,
        std::vector<PageMark> marks = {})
    {
        return PageBlock::textBlock(words, style, marks, id);
    }
};

TEST_F(PageGallery, EveryStyleMarksSubtasksEmbedsAndAnEmptyPage)
{
    using Style = PageBlock::Style;
    using Name = PageMark::Name;
    // The marks are start and end offsets into the words, with the end left out. "Plain words with
    // " is 17 characters long, so bold covers 17 to 21, and after the comma and space italic
    // covers 23 to 29. Changing the sentence means counting them again.
    saveBoth({line("h", "A heading", Style::heading), line("s", "A subheading", Style::subheading),
                 line("p", "Plain words with bold, italic, code and underline and https://example.com", std::nullopt,
                     {PageMark(Name::bold, 17, 21), PageMark(Name::italic, 23, 29), PageMark(Name::code, 31, 35),
                         PageMark(Name::underline, 40, 49)}),
                 line("b", "First point\nSecond point", Style::bullet), line("n", "One\nTwo", Style::number),
                 line("q", "A quote of someone", Style::quote)},
        QStringLiteral("styles-and-marks"));

    // The subtasks are made first because the page's blocks refer to them by the ids that
    // addSubtask returns.
    const QString open = addSubtask(QStringLiteral("Buy paint"));
    const QString done = addSubtask(QStringLiteral("Sand the boards"), true);
    saveBoth({line("t", "Before we start"), PageBlock::child(PageBlock::Kind::subtask, open, "s1"),
                 PageBlock::child(PageBlock::Kind::subtask, done, "s2")},
        QStringLiteral("subtasks"));

    FileRecord file;
    file.id = QStringLiteral("F-1");
    file.taskID = task;
    file.listID = list;
    file.name = QStringLiteral("fence-plan.pdf");
    file.byteSize = 120000;
    file.state = QStringLiteral("ready");
    LinkRecord link;
    link.id = QStringLiteral("L-1");
    link.taskID = task;
    link.listID = list;
    link.url = QStringLiteral("https://example.com/paint");
    link.title = QStringLiteral("Paint guide");
    // The records are stored before saveBoth opens the editor. The child blocks below carry only
    // the records' ids, so the names and titles to draw have to come from here.
    model->store().write([&](sql::Handle& h) {
        RowCoding::insert(h, file);
        RowCoding::insert(h, link);
    });
    saveBoth({line("t", "Attached"), PageBlock::child(PageBlock::Kind::file, file.id, "f1"), PageBlock::divider("d1"),
                 PageBlock::child(PageBlock::Kind::link, link.id, "l1"), line("e", "The end")},
        QStringLiteral("embeds"));

    saveBoth({}, QStringLiteral("empty"));
}

QImage galleryPicture(QSize size, QColor from, QColor to)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        // The share runs from 0 on the first row to just under 1 on the last, 399/400 for a height
        // of 400. A height of zero never gets here, so there is no division by zero.
        const double t = double(y) / size.height();
        const QColor row = QColor::fromRgbF(float(from.redF() * (1 - t) + to.redF() * t),
            float(from.greenF() * (1 - t) + to.greenF() * t), float(from.blueF() * (1 - t) + to.blueF() * t));
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(x, y, row);
    }
    return image;
}

TEST_F(PageGallery, EveryEmbedKindListsQuotesSubtasksAHoveredCardAndAPreedit)
{
    // Declared before the shared cache is set, so the folder is removed at the end of the test,
    // after the cache has been unset on the last line.
    QTemporaryDir cache;
    FileCache::setShared(FileCache::create(cache.path()));
    // The files differ only in id, name, type and state; the owner and the size are the same for
    // all of them.
    const auto fileOf = [&](const char* id, const char* name, const char* type, const char* state) {
        FileRecord f;
        f.id = id;
        f.taskID = task;
        f.listID = list;
        f.name = name;
        f.contentType = type;
        f.byteSize = 420000;
        f.state = state;
        return f;
    };
    // A link made with no title keeps it unset rather than empty, which lets the gallery show
    // links that have only an address.
    const auto linkOf = [&](const char* id, const char* url, std::optional<QString> title) {
        LinkRecord l;
        l.id = id;
        l.taskID = task;
        l.listID = list;
        l.url = url;
        l.title = std::move(title);
        return l;
    };
    // One file still uploading, then a ready document, a ready image and a ready video, so each
    // case gets a card of its own.
    const std::vector<FileRecord> files{fileOf("F-U", "sketch.pdf", "application/pdf", "uploading"),
        fileOf("F-R", "quote.pdf", "application/pdf", "ready"), fileOf("F-I", "fence.jpg", "image/jpeg", "ready"),
        fileOf("F-V", "walkthrough.mp4", "video/mp4", "ready")};
    const std::vector<LinkRecord> links{linkOf("L-M", "mailto:bo@example.com", std::nullopt),
        linkOf("L-W", "https://example.com/stain", QStringLiteral("Choosing a stain")),
        linkOf("L-E", "message:%3C1234@mail.example.com%3E", QStringLiteral("Delivery on Friday")),
        linkOf("L-B", "https://example.com/bare", std::nullopt)};
    model->store().write([&](sql::Handle& h) {
        for (const FileRecord& f : files)
            RowCoding::insert(h, f);
        for (const LinkRecord& l : links)
            RowCoding::insert(h, l);
    });
    // Hands pictures straight to the editor under its keys, which are the kind, a colon and the id
    // in lower case: the file "F-I" is "file:f-i". F-U, F-R and the other links get none, so their
    // cards are drawn without a picture from here.
    const auto withPictures = [](app::PageEditor& editor) {
        app::PageEditorTesting::setPicture(editor, "file:f-i", galleryPicture({640, 400}, QColor(214, 170, 120), QColor(120, 80, 50)));
        app::PageEditorTesting::setPicture(editor, "file:f-v", galleryPicture({640, 360}, QColor(60, 110, 160), QColor(20, 30, 40)));
        app::PageEditorTesting::setVideoLength(editor, "file:f-v", "1:05");
        app::PageEditorTesting::setPicture(editor, "link:l-w", galleryPicture({800, 420}, QColor(90, 150, 90), QColor(30, 60, 30)));
    };
    saveBoth({line("t", "Everything we need"), PageBlock::divider("d1"), PageBlock::child(PageBlock::Kind::file, "F-U", "f1"),
                 PageBlock::child(PageBlock::Kind::file, "F-R", "f2"), PageBlock::child(PageBlock::Kind::file, "F-I", "f3"),
                 PageBlock::child(PageBlock::Kind::file, "F-V", "f4"), PageBlock::child(PageBlock::Kind::link, "L-M", "l1"),
                 PageBlock::child(PageBlock::Kind::link, "L-W", "l2"), PageBlock::child(PageBlock::Kind::link, "L-B", "l4"),
                 PageBlock::child(PageBlock::Kind::link, "L-E", "l3")},
        QStringLiteral("embed-kinds"), withPictures);

    const QString open = addSubtask(QStringLiteral("Buy two tins of stain"));
    const QString done = addSubtask(QStringLiteral("Sand the boards"), true);
    const QString chosen = addSubtask(QStringLiteral("Ask Bo about the gate, which sticks in wet weather and needs a new hinge"));
    using Style = PageBlock::Style;
    // The last argument selects the block s3 after each refresh, so the subtask with the long
    // title is shown selected in both modes.
    saveBoth({line("b", "Brushes\nRollers\nTape", Style::bullet), line("n", "Sand\nPrime\nPaint", Style::number),
                 line("q", "Measure twice,\ncut once.", Style::quote), PageBlock::child(PageBlock::Kind::subtask, open, "s1"),
                 PageBlock::child(PageBlock::Kind::subtask, done, "s2"), PageBlock::child(PageBlock::Kind::subtask, chosen, "s3"),
                 line("c", "Mix with thinner 1:4 first", std::nullopt, {PageMark(PageMark::Name::code, 10, 20)}),
                 line("e", "1.", Style::number)},
        QStringLiteral("lists-quotes-subtasks"),
        [](app::PageEditor& editor) { app::PageEditorTesting::setSelectedBlock(editor, QStringLiteral("s3")); });

    // Sets the hover by block id instead of moving a pointer. Both cards are files, but only f3 is
    // hovered, which puts a card with the mark beside one without it.
    saveBoth({line("t", "Hover shows the close mark"), PageBlock::child(PageBlock::Kind::file, "F-R", "f2"),
                 PageBlock::child(PageBlock::Kind::file, "F-I", "f3")},
        QStringLiteral("hovered-card"), [&](app::PageEditor& editor) {
            withPictures(editor);
            app::PageEditorTesting::setHoveredBlock(editor, QStringLiteral("f3"));
        });

    saveBoth({line("n", "First\nSecond", Style::number), PageBlock::child(PageBlock::Kind::file, "F-R", "f2"),
                 line("t", "After the card")},
        QStringLiteral("preedit"), [](app::PageEditor& editor) {
            app::PageTextView* view = editor.textView();
            // An event with no text ends any composition. This matters in the second mode, where
            // the text composed for the first would otherwise still be in the view during the
            // refresh.
            QInputMethodEvent ended;
            QCoreApplication::sendEvent(view, &ended);
            editor.refresh();
            view->setFocus();
            // Offset 5 is the length of "First", so the caret stands at the end of the first list
            // line with the second line and the card below it.
            view->setSelectedRange({5, 0});
            // Preedit text is shown at the caret but not committed, so the page's own words stay
            // the same. It is made long to push the following lines down.
            QInputMethodEvent preedit(QStringLiteral(" being composed by an input method, long enough to wrap"), {});
            QCoreApplication::sendEvent(view, &preedit);
        });
    // Unset while the temporary folder still exists, so that later tests don't find a shared cache
    // whose folder is gone.
    FileCache::setShared(nullptr);
}

} // namespace
} // namespace tf::testing
