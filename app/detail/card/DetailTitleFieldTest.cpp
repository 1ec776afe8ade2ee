/*
 * Drives a title field in an active window with simulated mouse and key events, and checks what it
 * reports, shows and keeps as text. The fixture puts the focus in a neighbouring line edit first,
 * so the tags are live targets until a test focuses the title. Tag clicks arrive through onTag and
 * collect in `tags`, which lets a test tell a reported tag from a press that started an edit.
 */
#include "app/detail/card/DetailTitleField.h"

#include "app/detail/card/DetailText.h"
#include "app/shell/ThemeColor.h"
#include "testing/app/Gallery.h"
#include "testing/app/WidgetPixels.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tf;
using namespace tf::app;
using namespace tf::app::detail;

namespace {

struct TitleFieldFixture : ::testing::Test {
    QWidget window;
    // Created without a parent; adding them to the window's layout makes the window their parent,
    // and it deletes them.
    DetailTitleField* field = new DetailTitleField;
    QLineEdit* elsewhere = new QLineEdit;
    std::vector<QString> tags;

    TitleFieldFixture()
    {
        auto* column = new QVBoxLayout(&window);
        column->addWidget(field);
        column->addWidget(elsewhere);
        window.resize(420, 160);
        field->onTag = [this](const QString& tag) { tags.push_back(tag); };
        field->setTitle(QStringLiteral("Buy milk #errand #home-2"));
        EXPECT_TRUE(tf::testing::activate(window));
        elsewhere->setFocus();
    }

    // Tag rectangles are in field coordinates, while the simulated mouse events go to the viewport
    // and need its coordinates.
    QPoint inViewport(const QPointF& fieldPoint) const
    {
        return field->viewport()->mapFrom(field, fieldPoint.toPoint());
    }
};

} // namespace

TEST_F(TitleFieldFixture, TwoTagsGiveTwoTargetsAndAClickOnOneStartsNoEdit)
{
    const std::vector<TagHit> targets = field->tagTargets();
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0].tag, QStringLiteral("#errand"));
    // The hyphen and the digit belong to the tag, so the target does not end at "#home".
    EXPECT_EQ(targets[1].tag, QStringLiteral("#home-2"));

    // "#errand" starts at position 9, so a press passed on to QTextEdit would move the caret to
    // somewhere inside the tag. An unchanged position shows that the press stopped at the tag.
    const int caret = field->textCursor().position();
    QTest::mouseMove(field->viewport(), inViewport(targets[0].rect.center()));
    EXPECT_EQ(field->viewport()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(field->viewport(), Qt::LeftButton, {}, inViewport(targets[0].rect.center()));
    EXPECT_EQ(tags, std::vector<QString>{QStringLiteral("#errand")});
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(field->textCursor().position(), caret);
}

TEST_F(TitleFieldFixture, AClickBesideTheTagsEditsAndEditingHasNoTargets)
{
    // x = 8 lies in the first word, left of both tags.
    QTest::mouseMove(field->viewport(), inViewport(QPointF(8, field->height() / 2.0)));
    EXPECT_EQ(field->viewport()->cursor().shape(), Qt::IBeamCursor);
    QTest::mouseClick(field->viewport(), Qt::LeftButton, {}, inViewport(QPointF(8, field->height() / 2.0)));
    EXPECT_TRUE(tags.empty());
    EXPECT_TRUE(field->isEditing());
    EXPECT_TRUE(field->tagTargets().empty());

    // While editing a press on a tag's place is an ordinary press.
    field->setTitle(QStringLiteral("#first"));
    // The new title begins with its tag, so x = 12 lands on it, just past the document margin of
    // 2. The field still has the focus, so no tag is reported.
    QTest::mouseClick(field->viewport(), Qt::LeftButton, {}, inViewport(QPointF(12, field->height() / 2.0)));
    EXPECT_TRUE(tags.empty());
}

TEST_F(TitleFieldFixture, FieldCommandsReachTheOwner)
{
    std::vector<kit::FieldCommand> seen;
    field->onCommand = [&](kit::FieldCommand command) {
        seen.push_back(command);
        // True claims the command. Tab alone is refused, to show that a refused key goes on to the
        // text edit.
        return command != kit::FieldCommand::insertTab;
    };
    field->setFocus();
    // Puts the refused Tab after "#home-2", where the last check looks for it.
    field->moveCursor(QTextCursor::End);
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Escape);
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(field, Qt::Key_Return, Qt::AltModifier);
    QTest::keyClick(field, Qt::Key_Tab);
    const std::vector<kit::FieldCommand> expected{
        kit::FieldCommand::insertNewline, kit::FieldCommand::cancelOperation, kit::FieldCommand::insertLineBreak,
        kit::FieldCommand::insertNewlineIgnoringFieldEditor, kit::FieldCommand::insertTab};
    EXPECT_EQ(seen, expected);
    // Handled commands changed nothing; the unhandled Tab was typed.
    EXPECT_EQ(field->title(), QStringLiteral("Buy milk #errand #home-2\t"));
}

TEST_F(TitleFieldFixture, GrowsWithItsTextAndKeepsMarkupPlain)
{
    const int oneLine = field->height();
    field->setTitle(QStringLiteral("A much longer title that surely wraps onto a few lines in a field this wide, "
                                   "with <b>markup</b> & more words"));
    EXPECT_GT(field->height(), oneLine);
    EXPECT_TRUE(field->title().contains(QStringLiteral("<b>markup</b> &")));
    EXPECT_EQ(field->verticalScrollBar()->isVisible(), false);
}

TEST_F(TitleFieldFixture, EditingTakesTheTitleLook)
{
    const Palette palette = Palette::make(Appearance::defaultAppearance(), false);
    // Set before the focus, because focusInEvent is what applies these attributes. They are shared
    // beyond this field, so the test resets them at its end.
    titleTypingAttributes() = titleAttributes(palette);
    field->setFocus();
    QTextCursor cursor(field->document());
    // A cursor's format is that of the character before it, so position 1 reads the first letter.
    // This covers text that was there before the edit, while currentCharFormat covers what is
    // typed next.
    cursor.setPosition(1);
    EXPECT_EQ(cursor.charFormat().font().pixelSize(), 18);
    EXPECT_EQ(field->currentCharFormat().font().pixelSize(), 18);
    titleTypingAttributes().reset();
}

TEST_F(TitleFieldFixture, Pictures)
{
    const tf::testing::Gallery gallery(QStringLiteral("detail-title"));
    for (const bool dark : {false, true}) {
        const Palette palette = Palette::make(Appearance::defaultAppearance(), dark);
        // The dark round passes the same title, which setTitle ignores; the look, the tag colour
        // and the background are what change.
        field->setTitle(QStringLiteral("Plan the #trip with #family-2 before spring"));
        applyLook(*field->document(), titleAttributes(palette));
        markHashtags(*field->document(), themeColor(palette.colors.link));
        QPalette colours = field->palette();
        colours.setColor(QPalette::Base, themeColor(palette.colors.bgBase));
        field->setPalette(colours);
        EXPECT_TRUE(gallery.save(*field, dark ? QStringLiteral("title-tags-dark") : QStringLiteral("title-tags-light")));
    }
}
