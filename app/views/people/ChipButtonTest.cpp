/*
 * Checks the chip through its public accessors, its size hints, rendered pixels and simulated
 * input. Each test makes one chip inside the fixture's host widget, puts it into a state with
 * update() and reads the result; where update() is called several times, the order of the calls is
 * part of the check. Expected sizes are plain numbers instead of the chip's constants, so changing
 * its height or insets makes a test fail.
 */
#include "app/views/people/ChipButton.h"

#include "app/shell/ThemeColor.h"
#include "testing/app/AvatarFixture.h"
#include "testing/app/WidgetPixels.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace tf;
using namespace tf::app;
using namespace tf::testing;

class ChipButtonTest : public AvatarFixture {
protected:
    // The host owns the returned chip. It is made before host.show() because showing a parent
    // shows its children, while a child added to a visible parent stays hidden until shown itself.
    ChipButton& chip(const QString& symbol = QStringLiteral("calendar"))
    {
        auto* c = new ChipButton(symbol, &host);
        c->move(10, 10);
        host.resize(300, 80);
        host.show();
        drainEvents();
        return *c;
    }
    static QColor textColour(const QLabel& label) { return label.palette().color(QPalette::WindowText); }
};

TEST_F(ChipButtonTest, EmptyLabelStillMakesASquareChip)
{
    ChipButton& c = chip();
    c.update(QString(), false, false, model->palette(), nullptr, std::nullopt, std::nullopt);
    c.adjustSize();
    EXPECT_GE(c.width(), 28);
    EXPECT_EQ(c.height(), 28);
    EXPECT_GE(c.sizeHint().width(), 28);

    // A layout never squeezes the text: the chip's least width is its whole text.
    c.update(QStringLiteral("Next Wednesday"), true, false, model->palette(), nullptr, std::nullopt, std::nullopt);
    EXPECT_EQ(c.minimumSizeHint(), c.sizeHint());
    // Left inset, symbol, gap, text, right inset. The hidden owner label adds neither width nor a
    // second gap.
    EXPECT_EQ(c.sizeHint().width(), 6 + 16 + 6 + c.label()->sizeHint().width() + 10);
    // minimumSize() holds only explicitly set limits, unlike minimumSizeHint(); the fixed height
    // sets its height but not its width.
    EXPECT_EQ(c.minimumSize().width(), 0) << "no fixed least width to override the text's";
}

TEST_F(ChipButtonTest, FillAndTextColoursFollowOnAndAlert)
{
    const ColorSet::Colors& colours = model->palette().colors;
    struct Case {
        bool on;
        bool alert;
        QString fill;
        QString text;
        QFont::Weight weight;
    };
    // All four pairs of flags: the fill and the weight follow `on` alone, the text colour follows
    // `alert` alone.
    const std::vector<Case> cases = {
        {true, false, colours.pillsTint, colours.pills, QFont::DemiBold},
        {false, false, colours.bgBase, colours.pills, QFont::Normal},
        {false, true, colours.bgBase, colours.fgDanger, QFont::Normal},
        {true, true, colours.pillsTint, colours.fgDanger, QFont::DemiBold},
    };
    ChipButton& c = chip();
    for (const auto& k : cases) {
        c.update(QStringLiteral("Tomorrow"), k.on, k.alert, model->palette(), nullptr, std::nullopt, std::nullopt);
        EXPECT_EQ(c.fill(), themeColor(k.fill)) << k.on << k.alert;
        EXPECT_EQ(textColour(*c.label()), themeColor(k.text));
        EXPECT_EQ(c.label()->font().weight(), k.weight);
        EXPECT_EQ(c.label()->text(), QStringLiteral("Tomorrow"));
        EXPECT_EQ(c.accessibleName(), QStringLiteral("Tomorrow"));
    }
}

TEST_F(ChipButtonTest, TheTextIsDrawnInItsColour)
{
    const ColorSet::Colors& colours = model->palette().colors;
    ChipButton& c = chip();
    for (bool alert : {false, true}) {
        c.update(QStringLiteral("Tomorrow"), false, alert, model->palette(), nullptr, std::nullopt, std::nullopt);
        const QColor ink = themeColor(alert ? colours.fgDanger : colours.pills);
        const QImage picture = drawn(*c.label());
        const QRect inked = pixelBounds(picture, [&](const QColor& p) {
            // Glyph edges are blended, so a pixel counts when it is nearly opaque and each channel
            // is less than 12 off the ink: for a red of 100, 89 to 111 match.
            return p.alpha() > 200 && qAbs(p.red() - ink.red()) < 12 && qAbs(p.green() - ink.green()) < 12
                && qAbs(p.blue() - ink.blue()) < 12;
        });
        EXPECT_FALSE(inked.isEmpty()) << "the label's glyphs take its colour, alert " << alert;
    }
}

TEST_F(ChipButtonTest, PersonAndSymbolShareOneAvatarAndSwitchTheInset)
{
    putUser(person(QStringLiteral("u-ann"), QStringLiteral("Ann Lee")));
    ChipButton& c = chip(QStringLiteral("person"));
    c.update(QStringLiteral("Assign"), false, false, model->palette(), nullptr, std::nullopt, std::nullopt);
    EXPECT_EQ(c.avatar(), nullptr);
    EXPECT_EQ(c.leftInset(), 6);

    c.update(QStringLiteral("Ann Lee"), true, false, model->palette(), model.get(), QStringLiteral("u-ann"), std::nullopt);
    AvatarView* first = c.avatar();
    ASSERT_NE(first, nullptr);
    int avatarReloads = 0;
    // Connected after the first person update, so the count covers only what later calls set off.
    QObject::connect(first, &AvatarView::reloaded, [&] { ++avatarReloads; });
    EXPECT_EQ(c.leftInset(), 5);
    EXPECT_FALSE(first->isHidden());
    EXPECT_TRUE(c.icon()->isHidden());
    EXPECT_EQ(textColour(*c.label()), themeColor(model->palette().colors.fgPrimary));

    c.update(QStringLiteral("Ann Lee"), true, false, model->palette(), model.get(), QStringLiteral("u-ann"), std::nullopt);
    EXPECT_EQ(avatarReloads, 0) << "the same user twice";

    c.update(QStringLiteral("Assign"), false, false, model->palette(), nullptr, std::nullopt, std::nullopt);
    EXPECT_TRUE(first->isHidden());
    EXPECT_FALSE(c.icon()->isHidden());
    EXPECT_EQ(c.leftInset(), 6);

    // The return to a person has to reuse the hidden avatar: the same pointer, and still a single
    // AvatarView child.
    c.update(QStringLiteral("Ann Lee"), true, false, model->palette(), model.get(), QStringLiteral("u-ann"), std::nullopt);
    EXPECT_EQ(c.avatar(), first);
    EXPECT_EQ(c.findChildren<AvatarView*>().size(), 1);
    EXPECT_EQ(c.leftInset(), 5);
}

TEST_F(ChipButtonTest, MemberNameWithItsOwnerAndSpokenTitle)
{
    ChipButton& c = chip(QStringLiteral("person"));
    const MemberName bot(QStringLiteral("Scout"), true, QStringLiteral("Ann Lee"));
    c.update(QStringLiteral("ignored"), true, false, model->palette(), model.get(), QStringLiteral("u-bot"), bot);
    EXPECT_EQ(c.label()->text(), QStringLiteral("Scout"));
    EXPECT_EQ(c.label()->font().weight(), QFont::DemiBold);
    EXPECT_FALSE(c.ownerLabel()->isHidden());
    EXPECT_EQ(c.ownerLabel()->text(), *bot.owner);
    EXPECT_EQ(textColour(*c.ownerLabel()), themeColor(model->palette().colors.fgSecondary));
    EXPECT_EQ(c.accessibleName(), bot.spoken);
    EXPECT_EQ(c.ownerLabel()->textFormat(), Qt::PlainText);

    // This member has no owner, so the owner label shown a moment ago must hide again. The tags in
    // the name stay literal in plain-text format.
    const MemberName ann(QStringLiteral("<b>Ann</b>"), false, std::nullopt);
    c.update(QStringLiteral("ignored"), true, false, model->palette(), model.get(), QStringLiteral("u-ann"), ann);
    EXPECT_TRUE(c.ownerLabel()->isHidden());
    EXPECT_EQ(c.label()->textFormat(), Qt::PlainText);
}

TEST_F(ChipButtonTest, ClicksAnywhereOnTheChipTriggerIt)
{
    putUser(person(QStringLiteral("u-ann"), QStringLiteral("Ann Lee")));
    ChipButton& c = chip(QStringLiteral("person"));
    c.update(QStringLiteral("Ann Lee"), true, false, model->palette(), model.get(), QStringLiteral("u-ann"), std::nullopt);
    c.adjustSize();
    // The clicks below aim at the children's geometry, which the layout must have set first.
    drainEvents();
    QSignalSpy clicks(&c, &QAbstractButton::clicked);
    for (QWidget* part : {static_cast<QWidget*>(c.avatar()), static_cast<QWidget*>(c.label())}) {
        const QPoint at = part->geometry().center();
        QTest::mouseClick(&c, Qt::LeftButton, {}, at);
    }
    EXPECT_EQ(clicks.count(), 2);
    // Two pixels from the right edge lies in the 10-pixel right inset, past the text; 14 is half
    // the chip's height.
    QTest::mouseClick(&c, Qt::LeftButton, {}, QPoint(c.width() - 2, 14));
    EXPECT_EQ(clicks.count(), 3);
}

TEST_F(ChipButtonTest, MovingToAnotherWindowClearsTheHover)
{
    ChipButton& c = chip();
    c.update(QStringLiteral("Today"), true, false, model->palette(), nullptr, std::nullopt, std::nullopt);
    c.adjustSize();
    // This point is clear of the rounded corners: the chip is at least 28 wide, so x is 14 or
    // more, while the corners reach only 8 in.
    const QColor plain = drawn(c).pixelColor(c.width() / 2, 2);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), c.mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(&c, &enter);
    ASSERT_TRUE(c.hovering());
    EXPECT_NE(drawn(c).pixelColor(c.width() / 2, 2), plain) << "hover tint";

    QWidget other;
    // The test sends no leave event; the parent change itself has to clear the flag.
    c.setParent(&other);
    EXPECT_FALSE(c.hovering());
    EXPECT_EQ(drawn(c).pixelColor(c.width() / 2, 2), plain);
    // `other` would delete the chip at the end of the test, so the chip goes back to the host.
    c.setParent(&host);
}
