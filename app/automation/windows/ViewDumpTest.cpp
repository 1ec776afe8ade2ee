/*
 * Builds real widgets with fixed geometry and compares the dump's text with expected words. The
 * largest test shows six windows together and checks the whole output against a golden text, then
 * closes them and checks that they leave the dump. The others call `describeView()`,
 * `withoutTimes()`, `viewDumpOrder()` and `dumpView()` directly. Small widget classes implement
 * the interfaces the dump looks for, and helpers place views explicitly because order and clipping
 * depend on position.
 */
#include "app/automation/windows/ViewDump.h"

#include "app/shell/DumpLeaf.h"
#include "app/automation/windows/WindowRegistry.h"
#include "app/views/controls/ThemeDrawn.h"
#include "app/window/commandbar/CommandCheckbox.h"
#include "app/window/commandbar/KeyCap.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::ViewDump::dumpWindows;

// Q_OBJECT gives the class its own run-time name, which holds the word "Popover"; without it the
// window would be reported as a plain QWidget and headed "window". It is also why the moc file is
// included at the end.
class FixturePopover : public QWidget {
    Q_OBJECT
};

class Described : public QWidget, public app::DumpDescribed {
public:
    using QWidget::QWidget;
    // The blank middle line checks that an empty piece keeps its own line in the dump.
    QString dumpDescription() const override { return QStringLiteral("one\n\nthree"); }
};

// Gets a child label in the fixture that must not appear, since a leaf speaks for its whole
// subtree.
class Leaf : public QWidget, public app::DumpLeaf {
public:
    using QWidget::QWidget;
    QString dumpDescription() const override { return QStringLiteral("leaf says"); }
};

// Holds an optional theme so that both outcomes can be tested: a theme name, and none, which reads
// "nothing".
class Themed : public QWidget, public app::ThemeDrawn {
public:
    Themed(QWidget* parent, std::optional<QString> theme) : QWidget(parent), theme_(std::move(theme)) {}
    std::optional<QString> drawnTheme() const override { return theme_; }

private:
    std::optional<QString> theme_;
};

// Returns the pointer with its own type, so a call can go straight on to a setter of that widget.
template <typename View>
View* place(View* view, int x, int y, int width = 80, int height = 20)
{
    view->setGeometry(x, y, width, height);
    return view;
}

QLabel* label(QWidget* parent, const QString& text, int x, int y)
{
    return place(new QLabel(text, parent), x, y);
}

QWidget* window(const QString& title, Qt::WindowType type = Qt::Window)
{
    auto* w = new QWidget(nullptr, type);
    // The window deletes itself after close(), so a test must close it and then leave the pointer
    // alone.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowTitle(title);
    w->resize(400, 800);
    return w;
}

// Every edge of the dump in one tree: what is left out (hidden, faded,
// clipped, titleless panels), the order of windows and of views within the
// two-pixel band, clock words, quoting, the word forms and self-described
// views.
void buildAlpha(QWidget* alpha)
{
    // Created before its left neighbour and one pixel lower. Both lie in the same band, so x
    // decides and "Due today" at x 10 comes first.
    label(alpha, QStringLiteral("5m"), 200, 11);
    label(alpha, QStringLiteral("Due today"), 10, 10);
    // Three pixels below "left", just outside the band, so height decides and "left" comes first
    // despite its larger x.
    label(alpha, QStringLiteral("In 2 Weeks"), 10, 43);
    label(alpha, QStringLiteral("left"), 100, 40);
    label(alpha, QStringLiteral("a\nb"), 10, 70);

    auto* gone = label(alpha, QStringLiteral("gone"), 10, 100);
    auto* effect = new QGraphicsOpacityEffect(gone);
    // Exactly the bound, so the label is left out; the 0.02 set below is just above it and stays.
    effect->setOpacity(0.01);
    gone->setGraphicsEffect(effect);
    label(alpha, QStringLiteral("faint"), 200, 101)->setProperty("opacity", 0.02);
    auto* fadedGroup = place(new QWidget(alpha), 10, 130);
    // The fade is on the group alone, yet its label must vanish with it.
    fadedGroup->setProperty("opacity", 0.01);
    label(fadedGroup, QStringLiteral("under a faded group"), 0, 0);

    // With no frame and no scroll bars the viewport is exactly 45 high. Rows 20 high at y 0 and 30
    // show, the second by 15 pixels, and the one at y 60 is out of sight.
    auto* scroll = place(new QScrollArea(alpha), 10, 160, 100, 45);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* rows = new QWidget;
    // A scroll area does not resize its content by default, so the content needs a size of its own
    // to hold the three rows.
    rows->resize(100, 90);
    label(rows, QStringLiteral("row one"), 0, 0);
    label(rows, QStringLiteral("row two, partly shown"), 0, 30);
    label(rows, QStringLiteral("row three, out of sight"), 0, 60);
    scroll->setWidget(rows);

    auto* back = place(new QPushButton(QStringLiteral("Back"), alpha), 10, 220);
    // This name has to equal the identifier the dump exempts: the golden text expects "Back"
    // without "disabled", while the equally disabled "Delete" has it.
    back->setObjectName(QStringLiteral("tf.history"));
    back->setEnabled(false);
    place(new QPushButton(QStringLiteral("&Delete"), alpha), 120, 220)->setEnabled(false);
    place(new QCheckBox(QStringLiteral("Done"), alpha), 10, 250)->setChecked(true);
    auto* some = place(new QCheckBox(QStringLiteral("Some"), alpha), 120, 250);
    some->setTristate(true);
    some->setCheckState(Qt::PartiallyChecked);
    place(new QPushButton(QStringLiteral("Share"), alpha), 10, 280)->setToolTip(QStringLiteral("Share this list"));

    // Three empty fields: an editable one still gets a line, one with a placeholder adds it, and
    // the read-only one gets none.
    place(new QLineEdit(alpha), 10, 310);
    place(new QLineEdit(alpha), 10, 340)->setPlaceholderText(QStringLiteral("Search"));
    place(new QLineEdit(alpha), 10, 370)->setReadOnly(true);
    auto* secret = place(new QLineEdit(QStringLiteral("hunter2"), alpha), 10, 400);
    // The golden text expects eight bullets for a value of seven characters, so neither the value
    // nor its length shows.
    secret->setEchoMode(QLineEdit::Password);
    auto* struck = label(alpha, QStringLiteral("Milk"), 10, 430);
    QFont font = struck->font();
    font.setStrikeOut(true);
    struck->setFont(font);

    place(new Described(alpha), 10, 460);
    auto* leaf = place(new Leaf(alpha), 10, 490);
    label(leaf, QStringLiteral("hidden by its leaf"), 0, 0);
    auto* card = place(new QWidget(alpha), 10, 520);
    // The card has a child, so its name is not printed and the label inside appears one level
    // deeper. "Avatar" below has no child and is printed.
    card->setAccessibleName(QStringLiteral("Card"));
    label(card, QStringLiteral("inside"), 0, 0);
    place(new QWidget(alpha), 10, 550)->setAccessibleName(QStringLiteral("Avatar"));
    place(new QComboBox(alpha), 10, 580)->addItem(QStringLiteral("Weekly"));
    auto* tabs = place(new QTabBar(alpha), 10, 610, 200, 24);
    tabs->addTab(QStringLiteral("Day"));
    tabs->addTab(QStringLiteral("Week"));
    tabs->setCurrentIndex(1);
    place(new QPlainTextEdit(QStringLiteral("notes"), alpha), 10, 640);
    // Hidden explicitly, so showing the window later does not bring it back.
    label(alpha, QStringLiteral("secret"), 10, 670)->hide();
    place(new Themed(alpha, QStringLiteral("ocean")), 10, 700);
    // One pixel lower than the themed view before it, but in the same band, so it follows by x.
    place(new Themed(alpha, std::nullopt), 200, 701);
    label(alpha, QStringLiteral("at 10:42 PM"), 10, 730);
    label(alpha, QStringLiteral("yesterday, just now"), 10, 760);
    // An empty label must leave no line.
    label(alpha, QString(), 10, 790);
}

TEST(ViewDump, AFixtureTreeDumpsToItsGoldenText)
{
    app::WindowRegistry::shared().start();
    // The closing newline is written even when there is nothing to dump.
    EXPECT_EQ(dumpWindows(), QStringLiteral("\n")) << "no window yet";

    QWidget* zeta = window(QStringLiteral("Zeta"));
    label(zeta, QStringLiteral("last"), 10, 10);
    QWidget* alpha = window(QStringLiteral("Alpha"));
    buildAlpha(alpha);
    QWidget* inspector = window(QStringLiteral("Inspector"), Qt::Tool);
    label(inspector, QStringLiteral("tools"), 10, 10);
    // A tool window without a title is missing from the golden text, while the titled "Inspector"
    // is there.
    QWidget* untitledPanel = window(QString(), Qt::Tool);
    label(untitledPanel, QStringLiteral("an untitled panel"), 10, 10);
    auto* popover = new FixturePopover;
    popover->setAttribute(Qt::WA_DeleteOnClose);
    label(popover, QStringLiteral("pop"), 10, 10);
    QWidget* second = window(QStringLiteral("Zeta"));
    label(second, QStringLiteral("a second Zeta, shown later"), 10, 10);
    // The order of showing is under test: the two windows titled "Zeta" tie in the sort, and the
    // first one shown must stay first.
    for (QWidget* w : {zeta, alpha, inspector, untitledPanel, static_cast<QWidget*>(popover), second}) {
        w->show();
    }

    // A window takes depth 1 without a line of its own, so its direct children start four spaces
    // in. Rows in the scroll area start ten in, past the area, viewport and content widget. The
    // blank-looking line between "one" and "three" holds four spaces; an editor that strips
    // trailing spaces would break the comparison.
    const QString golden = QStringLiteral(R"(popover ""
    text "pop"
window "Alpha"
    text "Due <time>"
    text "<time>"
    text "left"
    text "<time>"
    text "a\nb"
    text "faint"
          text "row one"
          text "row two, partly shown"
    button [ ] "Back"
    button [ ] "Delete" disabled
    button [x] "Done"
    button [-] "Some"
    button [ ] "Share" tip="Share this list"
    field ""
    field "" placeholder="Search"
    field "••••••••"
    text "Milk" struck
    one
    
    three
    leaf says
      text "inside"
    view "Avatar"
    popup "Weekly"
    segments selected=1
    textview "notes"
    drawn in "ocean"
    drawn in "nothing"
    text "at <time>"
    text "<time>, <time>"
window "Inspector"
    text "tools"
window "Zeta"
    text "last"
window "Zeta"
    text "a second Zeta, shown later"
)");
    // Compared as std::string so that a mismatch prints as readable text.
    EXPECT_EQ(dumpWindows().toStdString(), golden.toStdString());

    zeta->close();
    // Checked straight after close(), without waiting for the widget to be deleted.
    EXPECT_FALSE(dumpWindows().contains(QStringLiteral("\"last\""))) << "a closed window leaves the dump";
    for (QWidget* w : {alpha, inspector, untitledPanel, static_cast<QWidget*>(popover), second}) {
        w->close();
    }
    EXPECT_EQ(dumpWindows(), QStringLiteral("\n"));
}

TEST(ViewDump, TheCommandBarsCapsAndCheckboxesSayWhatTheyHold)
{
    // Declared before its children, so they are destroyed first and detach from it; otherwise the
    // parent would try to delete objects on the stack.
    QWidget row;
    app::KeyCap cap(QStringLiteral("⌘"), QStringLiteral("Ctrl"), QFont(), Qt::black, Qt::gray, &row);
    app::CommandCheckbox ticked(true, Qt::white, Qt::blue, Qt::white, &row);
    // The row is not shown: `describeView()` does not look at visibility, which `dumpIn()` checks.
    EXPECT_EQ(app::ViewDump::describeView(&cap), std::optional<QString>("keycap \"⌘\""));
    EXPECT_EQ(app::ViewDump::describeView(&ticked), std::optional<QString>("checkbox on"));
}

TEST(ViewDump, ClockWordsReadTimeAndOtherWordsStay)
{
    struct Case {
        const char* line;
        const char* expected;
    };
    // The later rows must stay unchanged. "12h left" does not fill its quotes, "todays" runs past
    // the word boundary, and "2026:05" has four digits before the colon where a clock time has at
    // most two.
    const Case cases[] = {
        {"text \"5 minutes ago\"", "text \"<time>\""},
        {"text \"in 3 days\"", "text \"<time>\""},
        {"text \"1 HOUR AGO\"", "text \"<time>\""},
        {"text \"Just now\"", "text \"<time>\""},
        {"text \"Due Today at 9:05\"", "text \"Due <time> at <time>\""},
        {"text \"10:42PM\"", "text \"<time>\""},
        {"text \"now\"", "text \"<time>\""},
        {"text \"12h\"", "text \"<time>\""},
        {"text \"12h left\"", "text \"12h left\""},
        {"text \"nowhere\"", "text \"nowhere\""},
        {"text \"todays\"", "text \"todays\""},
        {"text \"3 apples\"", "text \"3 apples\""},
        {"text \"2026:05\"", "text \"2026:05\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::ViewDump::withoutTimes(QString::fromUtf8(c.line)).toStdString(), c.expected) << c.line;
    }
}

TEST(ViewDump, OrderWithinTheBandIsLeftToRightAndTheSortIsStable)
{
    struct Case {
        QPoint a;
        QPoint b;
        bool before;
    };
    // A gap of two pixels is still inside the band, so x decides; at three, height decides. In the
    // last row x is equal inside the band, so the first point does not come before the second.
    const Case cases[] = {
        {{100, 0}, {10, 2}, false},
        {{10, 2}, {100, 0}, true},
        {{100, 0}, {10, 3}, true},
        {{10, 3}, {100, 0}, false},
        {{10, 0}, {10, 1}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::ViewDump::viewDumpOrder(c.a, c.b), c.before) << c.a.x() << "," << c.a.y();
    }
    // A chain of nearly aligned views that the band cannot order on its own.
    QWidget root;
    // Views at y 0 and 4 are outside each other's band, while the one at y 2 shares a band with
    // both. They are created as c, a, b, so the sort has to move a past c, then b past c.
    root.resize(300, 100);
    label(&root, QStringLiteral("c"), 200, 4);
    label(&root, QStringLiteral("a"), 0, 0);
    label(&root, QStringLiteral("b"), 100, 2);
    // Children count as visible only once their window is shown; without this the dump would be
    // empty.
    root.show();
    QStringList lines;
    // Depth 0 belongs to the root, which has nothing to say, so its labels start two spaces in.
    app::ViewDump::dumpView(&root, 0, lines);
    EXPECT_EQ(lines, QStringList({"  text \"a\"", "  text \"b\"", "  text \"c\""}));
}

} // namespace
} // namespace tf::testing

#include "ViewDumpTest.moc"
