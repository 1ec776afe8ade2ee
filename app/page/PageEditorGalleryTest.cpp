// Pictures of the page for review, light and dark, in
// gallery/page-editor under the build folder.
#include "app/page/PageEditor.h"

#include "app/shell/ThemeColor.h"
#include "testing/app/Gallery.h"
#include "testing/app/PageEditorFixture.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

const char* const modes[] = {"light", "dark"};

class PageGallery : public PageEditorFixture {
protected:
    const Gallery gallery{QStringLiteral("page-editor")};

    void setMode(const char* mode)
    {
        SettingRecord s = makeSetting(QStringLiteral("s-appearance"), account.userID);
        s.key = QStringLiteral("appearance");
        s.value = QString::fromLatin1(mode);
        model->store().write([&](sql::Handle& h) {
            if (!RowCoding::update(h, s))
                RowCoding::insert(h, s);
        });
        model->noteStoreChange();
        drainEvents();
    }

    void saveBoth(const std::vector<PageBlock>& blocks, const QString& name)
    {
        setPage(blocks);
        app::PageEditor* editor = open();
        host.show();
        for (const char* mode : modes) {
            setMode(mode);
            editor->refresh();
            fillBackdrop(host, app::themeColor(model->palette().colors.bgRaised));
            drainEvents();
            editor->resize(400, editor->heightForWidth(400));
            host.resize(editor->size());
            drainEvents();
            EXPECT_TRUE(gallery.save(host, name + QLatin1Char('-') + QString::fromLatin1(mode))) << name.toStdString();
        }
        delete editor;
    }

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
    saveBoth({line("h", "A heading", Style::heading), line("s", "A subheading", Style::subheading),
                 line("p", "Plain words with bold, italic, code and underline and https://example.com", std::nullopt,
                     {PageMark(Name::bold, 17, 21), PageMark(Name::italic, 23, 29), PageMark(Name::code, 31, 35),
                         PageMark(Name::underline, 40, 49)}),
                 line("b", "First point\nSecond point", Style::bullet), line("n", "One\nTwo", Style::number),
                 line("q", "A quote of someone", Style::quote)},
        QStringLiteral("styles-and-marks"));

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
    model->store().write([&](sql::Handle& h) {
        RowCoding::insert(h, file);
        RowCoding::insert(h, link);
    });
    saveBoth({line("t", "Attached"), PageBlock::child(PageBlock::Kind::file, file.id, "f1"), PageBlock::divider("d1"),
                 PageBlock::child(PageBlock::Kind::link, link.id, "l1"), line("e", "The end")},
        QStringLiteral("embeds"));

    saveBoth({}, QStringLiteral("empty"));
}

} // namespace
} // namespace tf::testing
