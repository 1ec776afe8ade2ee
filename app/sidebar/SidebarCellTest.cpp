// The sidebar's rows drawn for one node at a time: count against add button,
// the invitation dot, the header, the emoji icon, long titles and fonts.

#include "app/shell/ThemeColor.h"
#include "app/sidebar/SidebarCell.h"
#include "core/model/rules/ListTitle.h"
#include "kit/tables/RowFields.h"
#include "kit/text/ElidedLabel.h"
#include "testing/store/RecordMakers.h"

#include <QEvent>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace tf;
using namespace tf::app;
using namespace tf::testing;

namespace {

// Only the font varies. The rest is the default appearance in its light look: the false given to
// make is the same flag the test of looks in turn passes as its dark.
Palette paletteWith(Theme::Font font = Theme::Font::grotesk)
{
    Appearance appearance = Appearance::defaultAppearance();
    appearance.font = font;
    return Palette::make(appearance, false);
}

// The count and the shared mark are set straight on the node and are not derived from the record,
// so a test can ask for 1234 to-dos without storing one.
SidebarNode listNode(const QString& title, std::int64_t count = 0, bool shared = false)
{
    SidebarNode node;
    ListRecord list = makeList(QStringLiteral("l1"));
    list.title = title;
    node.kind = SidebarNode::List{list};
    // The record keeps the full title while the node takes the name alone: "🛒 Groceries" leaves
    // "Groceries" here, and the emoji can then be had only from the record.
    node.title = ListTitle::split(title).name;
    node.count = count;
    node.shared = shared;
    return node;
}

// Both kinds share the id "f1", so going from one to the other changes the kind and the mark but
// not the identity. No lists are made: `lists` is just the number to be shown.
SidebarNode folderNode(bool sharedFolder, std::int64_t lists)
{
    SidebarNode node;
    if (sharedFolder) {
        node.kind = SidebarNode::SharedFolder{makeSharedFolder(QStringLiteral("f1"))};
    } else {
        node.kind = SidebarNode::PrivateFolder{makePrivateFolder(QStringLiteral("f1"), kMe)};
    }
    node.title = QStringLiteral("Folder");
    node.count = lists;
    node.shared = sharedFolder;
    return node;
}

// Each test gets its own cell, never configured before. The pixel positions checked in the tests
// rest on the width of 248 set here.
struct CellFixture : ::testing::Test {
    SidebarCell cell;
    CellFixture()
    {
        cell.resize(248, SidebarCell::rowHeight);
        // Qt counts a child widget as hidden until its parent is first shown, so without this the
        // isHidden() checks would not tell what configure chose.
        cell.show();
    }
};

TEST_F(CellFixture, AnOpenFolderOneMayAddToShowsItsButtonInPlaceOfTheCount)
{
    struct Case {
        const char* name;
        bool shared;
        bool expanded;
        bool canAdd;
        bool button;
        QString count;
        QString icon;
    };
    // The button needs an open folder and the right to add together; either one alone leaves it
    // hidden. An open folder shows no count even when there is no button to replace it. One cell
    // runs through all four, so the second case also proves that the button shown by the first
    // goes away.
    const Case cases[] = {
        {"open, may add", false, true, true, true, "", "chevron.down"},
        {"closed, may add", false, false, true, false, "3", "chevron.right"},
        {"open shared folder without the right", true, true, false, false, "", "chevron.down"},
        {"closed shared folder without the right", true, false, false, false, "3", "chevron.right"},
    };
    for (const Case& c : cases) {
        cell.configure(folderNode(c.shared, 3), paletteWith(), false, c.expanded, c.canAdd);
        EXPECT_EQ(!cell.addButton()->isHidden(), c.button) << c.name;
        // A hidden label reads as empty whatever text it still holds, so a count that is hidden
        // and one that is blank both pass as "no count".
        EXPECT_EQ(cell.count()->isHidden() ? QString() : cell.count()->text(), c.count) << c.name;
        EXPECT_EQ(cell.iconName(), c.icon) << c.name;
        EXPECT_EQ(!cell.sharedMark()->isHidden(), c.shared) << c.name;
    }
    // The button stands where a one-digit count would: both end 20 px in.
    cell.configure(folderNode(false, 3), paletteWith(), false, false, true);
    // Copied before the folder opens, because the second configure takes the count away. The
    // centres may differ by 2 pixels, as a digit's width depends on the font.
    const QRect digit = cell.count()->geometry();
    cell.configure(folderNode(false, 3), paletteWith(), false, true, true);
    EXPECT_NEAR(cell.addButton()->geometry().center().x(), digit.center().x(), 2);
    EXPECT_EQ(cell.addButton()->accessibleName(), QStringLiteral("New List in Folder"));
}

// The same cell goes from a list to an invitation to the header, so each step also has to clear
// what the one before it left behind.
TEST_F(CellFixture, CountsDotsAndTheHeader)
{
    SidebarNode none = listNode(QStringLiteral("Empty"));
    cell.configure(none, paletteWith(), false, false, false);
    // A count of zero is drawn as nothing rather than "0", and the accessible name then carries no
    // comma and number either.
    EXPECT_EQ(cell.count()->text(), QString());
    EXPECT_EQ(cell.accessibleName(), QStringLiteral("Empty"));
    cell.configure(listNode(QStringLiteral("Errands"), 4), paletteWith(), false, false, false);
    EXPECT_EQ(cell.accessibleName(), QStringLiteral("Errands, 4"));

    SidebarNode invite;
    // The invitation puts a dot where the number would be. A dot says nothing when read aloud, so
    // the label and the whole row carry the words "New invitation" instead.
    invite.kind = SidebarNode::Invitation{{QStringLiteral("m1"), QStringLiteral("Trip"), kBob, QStringLiteral("editor"),
        false, QStringLiteral("l2")}};
    invite.title = QStringLiteral("Trip");
    cell.configure(invite, paletteWith(), false, false, false);
    EXPECT_EQ(cell.count()->text(), QString(QChar(0x25CF)));
    EXPECT_EQ(cell.count()->accessibleName(), QStringLiteral("New invitation"));
    EXPECT_EQ(cell.count()->palette().color(QPalette::WindowText), themeColor(paletteWith().colors.link));
    EXPECT_EQ(cell.accessibleName(), QStringLiteral("Trip, New invitation"));

    // No kind is set: a node left at its default kind is drawn as a header. The capitals are the
    // cell's doing, since the node itself says "Lists".
    SidebarNode header;
    header.title = QStringLiteral("Lists");
    cell.configure(header, paletteWith(), false, false, false);
    EXPECT_EQ(cell.title()->text(), QStringLiteral("LISTS"));
    // Compared loosely because QFont keeps the spacing in 64ths of a pixel: 0.6 becomes 38/64,
    // which is 0.59375.
    EXPECT_NEAR(cell.title()->font().letterSpacing(), 0.6, 0.01);
    EXPECT_EQ(cell.title()->font().pixelSize(), 11);
    EXPECT_TRUE(cell.iconName().isEmpty());
    EXPECT_TRUE(cell.sharedMark()->isHidden());
    EXPECT_EQ(cell.count()->text(), QString()) << "the header drops the count it had";
}

TEST_F(CellFixture, ALongTitleEndsBeforeTheSharedMarkAndTheCountKeepsItsWidth)
{
    // Eighty wide letters cannot fit in 248 pixels beside a mark and four digits, so the title is
    // the part that must give way.
    cell.configure(listNode(QString(80, QLatin1Char('W')), 1234, true), paletteWith(), false, false, false);
    EXPECT_TRUE(cell.title()->shownText().endsWith(QChar(0x2026)));
    // QRect's right() is the last pixel inside the rectangle, so this asks for at least five clear
    // pixels between title and mark. The checks below add 1 to get the true edge: the count ends
    // at 248 - 20 = 228.
    EXPECT_LE(cell.title()->geometry().right() + 6, cell.sharedMark()->geometry().left());
    EXPECT_GE(cell.count()->width(), cell.count()->fontMetrics().horizontalAdvance(QStringLiteral("1234")));
    EXPECT_EQ(cell.count()->geometry().right() + 1, cell.width() - 20);
    EXPECT_EQ(cell.sharedMark()->geometry().right() + 1 + 12, cell.count()->geometry().left());
}

TEST_F(CellFixture, TheEmojiIconIgnoresTheThemesFontWhileTitlesFollowIt)
{
    cell.configure(listNode(QStringLiteral("🛒 Groceries")), paletteWith(Theme::Font::grotesk), false, false, false);
    // Taken before the next configure, which may give the label another pixmap. The two images are
    // compared by their pixels.
    const QImage plain = cell.findChild<QLabel*>(QStringLiteral("icon"))->pixmap().toImage();
    const QFont plainTitle = cell.title()->font();
    const QFont plainCount = cell.count()->font();
    cell.configure(listNode(QStringLiteral("🛒 Groceries")), paletteWith(Theme::Font::mono), false, false, false);
    EXPECT_EQ(cell.findChild<QLabel*>(QStringLiteral("icon"))->pixmap().toImage(), plain);
    EXPECT_NE(cell.title()->font().family(), plainTitle.family());
    EXPECT_NE(cell.count()->font().family(), plainCount.family());
    EXPECT_EQ(cell.iconName(), QStringLiteral("🛒"));
    EXPECT_EQ(cell.title()->text(), QStringLiteral("Groceries"));
}

TEST_F(CellFixture, TheSelectedRowIsATintedRoundedBandAndAnOtherRowIsClear)
{
    // The node is configured as selected throughout, yet the band comes and goes below: it follows
    // setRowSelected, not the `selected` given to configure.
    cell.configure(listNode(QStringLiteral("Errands")), paletteWith(), true, false, false);
    cell.setTint(QColor(0x20, 0x60, 0xE0));
    // Each call grabs the cell anew. The grabbed image is in device pixels, so the point is
    // scaled: at a ratio of 2, (124, 18) is read at (248, 36). The title has to stay short, or a
    // letter could lie under the middle point.
    const auto middle = [&] { return cell.grab().toImage().pixelColor(QPoint(124, 18) * cell.devicePixelRatioF()); };
    const auto edge = [&] { return cell.grab().toImage().pixelColor(QPoint(4, 18) * cell.devicePixelRatioF()); };
    cell.setRowSelected(true);
    EXPECT_EQ(middle(), QColor(0x20, 0x60, 0xE0));
    EXPECT_NE(edge(), QColor(0x20, 0x60, 0xE0)) << "the band is inset 10 px";
    cell.setRowSelected(false);
    EXPECT_NE(middle(), QColor(0x20, 0x60, 0xE0));
}

} // namespace

namespace {

// Everything a cell shows, part by part.
QString cellFace(SidebarCell& cell)
{
    QStringList parts;
    // Children come in the order they were added, which is the same for two cells built by one
    // constructor, so their texts can be compared line by line.
    for (QWidget* part : cell.findChildren<QWidget*>()) {
        parts << part->objectName() + QLatin1Char('=') + kit::RowFields::value(&cell, part->objectName()) + QLatin1Char(' ')
                + (part->isHidden() ? QStringLiteral("hidden") : QStringLiteral("shown")) + QLatin1Char(' ')
                + part->font().toString() + QLatin1Char(' ') + part->palette().color(QPalette::WindowText).name(QColor::HexArgb);
    }
    return parts.join(QLatin1Char('\n')) + QLatin1Char('\n') + cell.accessibleName() + QLatin1Char(' ')
           + cell.drawnTheme().value_or(QString());
}

} // namespace

// A cell configured again with what it shows is left as drawn; one input
// moved, and it shows what a cell configured afresh with them shows.
TEST_F(CellFixture, ConfiguredAgainACellRedrawsOnlyWhenAnInputMoved)
{
    // The five arguments of configure held as one value, so that a case can copy the base and move
    // a single one.
    struct Inputs {
        SidebarNode node;
        Palette palette;
        bool selected = false;
        bool expanded = false;
        bool canAdd = false;
    };
    const Inputs base{folderNode(false, 3), paletteWith(), false, false, false};
    struct Case {
        const char* name;
        std::function<void(Inputs&)> change;
        bool configured;
    };
    // `configured` is the answer expected from the second configure. The last case opens the
    // folder as well, since the right to add shows only on an open one.
    const Case cases[] = {
        {"nothing", [](Inputs&) {}, false},
        {"the count", [](Inputs& i) { i.node.count = 4; }, true},
        {"the title", [](Inputs& i) { i.node.title = QStringLiteral("Other"); }, true},
        {"the palette", [](Inputs& i) { i.palette = paletteWith(Theme::Font::mono); }, true},
        {"selected", [](Inputs& i) { i.selected = true; }, true},
        {"expanded", [](Inputs& i) { i.expanded = true; }, true},
        {"may add, open", [](Inputs& i) { i.expanded = true; i.canAdd = true; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case: `again` reaches the changed inputs by way of the base, `fresh`
        // gets them directly, and both must end up looking the same.
        SidebarCell again;
        again.resize(248, SidebarCell::rowHeight);
        again.show();
        EXPECT_TRUE(again.configure(base.node, base.palette, base.selected, base.expanded, base.canAdd));
        Inputs next = base;
        c.change(next);
        EXPECT_EQ(again.configure(next.node, next.palette, next.selected, next.expanded, next.canAdd), c.configured);

        SidebarCell fresh;
        fresh.resize(248, SidebarCell::rowHeight);
        fresh.show();
        fresh.configure(next.node, next.palette, next.selected, next.expanded, next.canAdd);
        EXPECT_EQ(cellFace(again), cellFace(fresh));
    }
    // A rename takes the title: the cell is configured anew after it.
    cell.configure(base.node, base.palette, false, false, false);
    // Starting a rename makes the cell forget what it was configured with. The same inputs, which
    // would otherwise answer false, must therefore answer true and bring the title back.
    cell.beginEditing(QStringLiteral("Typed"));
    cell.endEditing();
    EXPECT_TRUE(cell.configure(base.node, base.palette, false, false, false));
}

namespace {

// Counts the palette changes each watched part receives.
struct PaletteChanges : QObject {
    // A part that received nothing has no entry, and value() then reads as 0.
    QHash<QObject*, int> seen;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::PaletteChange) {
            ++seen[watched];
        }
        // Only counted, not consumed: the label still gets the event and repaints in its new ink.
        return false;
    }
};

} // namespace

// One cell taken through looks and selections in turn draws at each step
// what a cell configured afresh draws, and a part whose ink stayed is not
// given it again.
TEST_F(CellFixture, EachLookInTurnDrawsAsAFreshCellAndAnUnchangedInkIsLeftAlone)
{
    struct Step {
        bool dark;
        bool selected;
    };
    // Starting from light and unselected, each step moves either the look or the selection, never
    // both. The steps that move only the selection must leave the count's ink alone, and the last
    // ones return to looks seen before, where a wrongly remembered ink would show.
    const Step steps[] = {{true, false}, {true, true}, {false, true}, {false, false}, {true, false}, {false, false}};
    const SidebarNode node = listNode(QStringLiteral("Errands"), 4, true);
    Appearance appearance = Appearance::defaultAppearance();
    cell.configure(node, Palette::make(appearance, false), false, false, false);
    PaletteChanges changes;
    // Watched only after the first configure, whose own palette changes are not part of any step.
    cell.title()->installEventFilter(&changes);
    cell.count()->installEventFilter(&changes);
    QColor titleInk = cell.title()->palette().color(QPalette::WindowText);
    QColor countInk = cell.count()->palette().color(QPalette::WindowText);
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.dark ? "dark" : "light") + (step.selected ? ", selected" : ""));
        const Palette palette = Palette::make(appearance, step.dark);
        // Cleared before configure, so that the numbers cover this step alone.
        changes.seen.clear();
        cell.configure(node, palette, step.selected, false, false);
        SidebarCell fresh;
        fresh.resize(cell.size());
        fresh.show();
        fresh.configure(node, palette, step.selected, false, false);
        EXPECT_EQ(cell.grab().toImage(), fresh.grab().toImage());
        EXPECT_EQ(cellFace(cell), cellFace(fresh));

        // Selection changes the title's ink only; the count has the secondary ink either way.
        const QColor title = themeColor(step.selected ? palette.colors.navActive : palette.colors.fgPrimary);
        const QColor count = themeColor(palette.colors.fgSecondary);
        EXPECT_EQ(cell.title()->palette().color(QPalette::WindowText), title);
        EXPECT_EQ(cell.count()->palette().color(QPalette::WindowText), count);
        // Checked in both directions: a changed ink must arrive, and an unchanged one must not be
        // set again.
        EXPECT_EQ(changes.seen.value(cell.title()) > 0, title != titleInk);
        EXPECT_EQ(changes.seen.value(cell.count()) > 0, count != countInk);
        titleInk = title;
        countInk = count;
    }
}
