// Pictures of editing the page for review, light and dark, in
// gallery/page-editing under the build folder: the leftovers under the
// page with the end line, lines converted by typed shortcuts, and the
// placeholder of a blank page.
#include "app/page/PageEditor.h"

#include "testing/app/Gallery.h"
#include "testing/app/PageEditorFixture.h"

#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace tf::testing {
namespace {

class PageEditingGallery : public PageEditorFixture {
protected:
    const Gallery gallery{QStringLiteral("page-editing")};

    // The setting has a fixed id, so a later call updates the row an earlier one inserted; the
    // insert runs only when the update returns false.
    void setMode(const QString& mode)
    {
        SettingRecord s = makeSetting(QStringLiteral("s-appearance"), account.userID);
        s.key = QStringLiteral("appearance");
        s.value = mode;
        model->store().write([&](sql::Handle& h) {
            if (!RowCoding::update(h, s))
                RowCoding::insert(h, s);
        });
        model->noteStoreChange();
        drainEvents();
    }

    // One editor per mode, so that what `write` types starts afresh.
    void saveBoth(const std::vector<PageBlock>& blocks, const QString& name,
        const std::function<void(app::PageEditor&)>& write = {})
    {
        for (const char* mode : {"light", "dark"}) {
            // Set before the editor is opened, so that its first rendering already uses this mode.
            setMode(QString::fromLatin1(mode));
            setPage(blocks);
            app::PageEditor* editor = open();
            host.show();
            // The default `write` is an empty function and tests false: the page is then pictured
            // untouched.
            if (write)
                write(*editor);
            // The mode ends the name, as in "leftovers-dark". A failed save doesn't stop the loop,
            // so the editor is still deleted.
            EXPECT_TRUE(savePicture(gallery, *editor, name + QLatin1Char('-') + QString::fromLatin1(mode)))
                << name.toStdString();
            delete editor;
        }
    }

    static void keys(app::PageEditor& editor, const QString& text)
    {
        editor.textView()->show();
        for (const QChar c : text) {
            if (c == u'\n') {
                QTest::keyClick(editor.textView(), Qt::Key_Return);
            } else {
                // Key code 0 with the character as the event's text: signs such as "#" or "[" need
                // no key of their own.
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QCoreApplication::sendEvent(editor.textView(), &press);
            }
            // The editor puts some work off to the next turn of the event loop, so each key must
            // meet a settled page.
            drainEvents();
        }
    }
};

TEST_F(PageEditingGallery, LeftoversConvertedLinesAndThePlaceholder)
{
    addSubtask(QStringLiteral("Buy rollers"));
    addSubtask(QStringLiteral("Sand the boards"), true);
    saveBoth({PageBlock::textBlock("Start with the gate", std::nullopt, {}, "t1")}, QStringLiteral("leftovers"));
    // The first deletion brings the second subtask to the front. With both gone, the blank pages
    // below have no leftovers.
    model->engine().subtasks().deleteSubtask(model->store().subtasks(task).front().id);
    model->engine().subtasks().deleteSubtask(model->store().subtasks(task).front().id);

    saveBoth({}, QStringLiteral("converted"), [](app::PageEditor& editor) {
        editor.textView()->setSelectedRange({0, 0});
        // No Return follows "---", so the divider has to come from the third dash alone.
        keys(editor, QStringLiteral("# Fence\n- posts\nrails\n\n[ ] Order paint\n\n1. Prime\n\n> Two coats\n\n---"));
    });
    saveBoth({}, QStringLiteral("placeholder"));
}

} // namespace
} // namespace tf::testing
