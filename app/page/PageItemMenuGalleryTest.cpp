// Pictures of the item menus for review, light and dark, in
// gallery/page-item-menu under the build folder.
#include "app/page/PageEditor.h"

#include "core/sync/LinkEdits.h"
#include "kit/desktop/ApplicationPalette.h"
#include "testing/app/Gallery.h"
#include "testing/app/MenuReading.h"
#include "testing/app/PageEditorFixture.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using Kind = PageBlock::Kind;

class PageItemMenuGallery : public PageEditorFixture {
protected:
    const Gallery gallery{QStringLiteral("page-item-menu")};

    // Puts the palette back to light, so that the dark half of the run does not colour later tests
    // in the same process.
    ~PageItemMenuGallery() override { kit::ApplicationPalette::show(false); }
};

TEST_F(PageItemMenuGallery, TheMenusOfASubtaskAFileAndALink)
{
    const QString milk = addSubtask(QStringLiteral("Milk & honey"));
    FileRecord file;
    file.id = UUIDv7::generate(clock.now());
    file.taskID = task;
    file.listID = list;
    file.name = QStringLiteral("fence-plan.pdf");
    file.state = QStringLiteral("ready");
    model->store().write([&](sql::Handle& h) { RowCoding::insert(h, file); });
    // A version 7 UUID starts with its time in milliseconds, so one more millisecond sets this id
    // apart from the file's.
    const QString link = UUIDv7::generate(clock.now().addMSecs(1));
    model->engine().links().addLink(task, QStringLiteral("https://example.com/paint"), {}, link);
    setPage({PageBlock::child(Kind::subtask, milk, QStringLiteral("s1")),
        PageBlock::child(Kind::file, file.id, QStringLiteral("f1"))});
    app::PageEditor* editor = open();
    host.show();

    struct Case {
        const char* name;
        std::optional<QString> block;
        QString key;
        Kind kind;
    };
    // An item key is the kind, a colon and the id in lower case. The link has no block because
    // setPage left it off the page.
    const Case cases[] = {
        {"subtask", QStringLiteral("s1"), QStringLiteral("subtask:") + milk.toLower(), Kind::subtask},
        {"file", QStringLiteral("f1"), QStringLiteral("file:") + file.id.toLower(), Kind::file},
        {"link-not-on-the-page", std::nullopt, QStringLiteral("link:") + link.toLower(), Kind::link},
    };
    for (const char* mode : {"light", "dark"}) {
        setAppearance(mode);
        // Palette and appearance are both switched before the refresh, so the editor and the menus
        // built below see one mode.
        kit::ApplicationPalette::show(QString::fromLatin1(mode) == QStringLiteral("dark"));
        editor->refresh();
        for (const Case& c : cases) {
            const std::unique_ptr<QMenu> menu = editor->itemMenu(c.block, c.key, c.kind);
            // popup returns at once, so the events must run before the picture is taken.
            menu->popup(host.mapToGlobal(QPoint(40, 40)));
            drainEvents();
            // The names join case and mode, as in "subtask-light"; three cases in two modes give
            // six pictures.
            EXPECT_TRUE(gallery.save(*menu, QString::fromLatin1(c.name) + QLatin1Char('-') + QString::fromLatin1(mode)))
                << c.name;
            // Closed before the menu is destroyed and the next one opens.
            menu->hide();
            drainEvents();
        }
    }
    delete editor;
}

} // namespace
} // namespace tf::testing
