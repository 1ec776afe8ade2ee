// Pictures of a page while files are dragged over it, light and dark, in
// gallery/page-drop under the build folder: the drop caret shows where the
// files will land.
#include "app/page/PageEditor.h"

#include "kit/desktop/ApplicationPalette.h"
#include "testing/app/DragData.h"
#include "testing/app/Gallery.h"
#include "testing/app/PageDragOver.h"
#include "testing/app/PageEditorFixture.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// Saves one picture for each appearance and checks by comparing pixels that the caret is really in
// it.
class PageDropGallery : public PageEditorFixture {
protected:
    const Gallery gallery{QStringLiteral("page-drop")};

    // The palette belongs to the whole application and the last pass leaves it dark, so it is set
    // back to light for the tests that follow.
    ~PageDropGallery() override { kit::ApplicationPalette::show(false); }
};

TEST_F(PageDropGallery, ThePageUnderADragOfFiles)
{
    setPage({blockOf("b1", "Fence plan", PageBlock::Style::heading), blockOf("b2", "Sand the boards first."),
        blockOf("b3", "Two coats of paint.")});
    app::PageEditor* editor = open();
    host.show();
    // A blinking text caret could make the two grabs below differ by itself.
    editor->textView()->clearFocus();
    const std::unique_ptr<QMimeData> files = dragData({}, {QUrl::fromLocalFile(QStringLiteral("/tmp/fence.pdf")),
        QUrl::fromLocalFile(QStringLiteral("/tmp/boards.jpg"))});
    for (const char* mode : {"light", "dark"}) {
        setAppearance(mode);
        // The palette, the backdrop and the editor each take the new appearance separately, and
        // all three must have it before the picture is saved.
        kit::ApplicationPalette::show(QString::fromLatin1(mode) == QStringLiteral("dark"));
        fillBackdrop(host, app::themeColor(model->palette().colors.bgRaised));
        editor->refresh();
        drainEvents();
        const DragOver drag{*editor->textView()};
        // Offset 11 is the start of the second block: ten characters of "Fence plan" and one
        // paragraph break.
        EXPECT_EQ(drag.offer(*files, drag.at(11)), Qt::CopyAction);
        drainEvents();
        EXPECT_TRUE(gallery.save(host, QStringLiteral("files-over-the-page-") + QString::fromLatin1(mode))) << mode;
        // Grabbed while the drag is still over the page, to compare with the view after the drag
        // has left.
        const QImage under = editor->textView()->grab().toImage();
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(editor->textView()->viewport(), &leave);
        drainEvents();
        EXPECT_NE(editor->textView()->grab().toImage(), under) << mode << ": the drop caret shows under the drag";
    }
    EXPECT_EQ(shape(*editor), (std::vector<QString>{"text/heading:Fence plan", "text:Sand the boards first.",
                                  "text:Two coats of paint."}))
        << "a drag that leaves drops nothing";
    delete editor;
}

} // namespace
} // namespace tf::testing
