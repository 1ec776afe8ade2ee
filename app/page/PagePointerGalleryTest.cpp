/*
 * Puts a page into four pointer states and saves a picture of each in a light and a dark look. The
 * test passes saveBoth() a name and an action; saveBoth() opens a new page for a look, runs the
 * action, takes the picture, and only then lets go of the mouse button.
 */
#include "app/page/PageEditor.h"

#include "testing/app/Gallery.h"
#include "testing/app/PagePointerFixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using Editor = app::PageEditor;

// Pictures of what the pointer does to a page, in both looks, for review.
class PagePointerGallery : public PagePointerFixture {
protected:
    const Gallery gallery{QStringLiteral("page-pointer")};

    // The look is set before the page opens, and its name is added to the file name, as in
    // "close-mark-dark".
    void saveBoth(const QString& name, const std::function<void(Editor&)>& act)
    {
        for (const char* mode : {"light", "dark"}) {
            setAppearance(mode);
            Editor* editor = openPage();
            act(*editor);
            EXPECT_TRUE(savePicture(gallery, *editor, name + u'-' + QString::fromLatin1(mode))) << name.toStdString();
            // The drop-line action leaves the button down, because the line shows during a drag.
            // Releasing it only after the picture ends that drag before the editor is deleted.
            QTest::mouseRelease(editor->textView()->viewport(), Qt::LeftButton);
            drainEvents();
            delete editor;
        }
    }
};

TEST_F(PagePointerGallery, TheCloseMarkASelectedCardAndSubtaskAndTheDropLine)
{
    saveBoth(QStringLiteral("close-mark"),
        [](Editor& editor) { hover(*editor.textView(), cardOf(editor, QStringLiteral("b-link")).center()); });
    saveBoth(QStringLiteral("selected-card"),
        [](Editor& editor) { click(*editor.textView(), cardOf(editor, QStringLiteral("b-file")).bottomRight() - QPointF(60, 12)); });
    saveBoth(QStringLiteral("selected-subtask"), [](Editor& editor) {
        // Dropped where it was: the move only selects it.
        const QPointF box = onLine(editor, "milk", 12);
        QTest::mousePress(editor.textView()->viewport(), Qt::LeftButton, {}, box.toPoint());
        QTest::mouseMove(editor.textView()->viewport(), (box + QPointF(0, 6)).toPoint());
        QTest::mouseRelease(editor.textView()->viewport(), Qt::LeftButton, {}, (box + QPointF(0, 6)).toPoint());
        drainEvents();
    });
    saveBoth(QStringLiteral("drop-line"), [](Editor& editor) {
        const QPointF card = cardOf(editor, QStringLiteral("b-file")).center();
        const QRectF divider = cardOf(editor, QStringLiteral("b-div"));
        QTest::mousePress(editor.textView()->viewport(), Qt::LeftButton, {}, card.toPoint());
        // A first move of 10 starts the drag, and the second carries it to 12 below the divider's
        // bottom edge, where the drop line should appear.
        QTest::mouseMove(editor.textView()->viewport(), (card + QPointF(0, 10)).toPoint());
        QTest::mouseMove(editor.textView()->viewport(), QPoint(200, int(divider.bottom()) + 12));
        drainEvents();
        EXPECT_TRUE(editor.dropLineWidget() && editor.dropLineWidget()->isVisible());
    });
}

} // namespace
} // namespace tf::testing
