/*
 * Checks chips, menu, taps and the resulting to-do against one fixed moment, so that labels such
 * as Today or Sunday come out the same on each run. Picked dates come from the real date reader,
 * and whole rows of chips are compared through the id strings that idsOf() makes. The tap test
 * carries a single value through a chain of taps, so its steps depend on their order.
 */
#include "core/present/AddChoices.h"

#include "core/model/values/LocalTime.h"

#include "core/present/TestTexts.h"

#include <gtest/gtest.h>

#include <vector>

namespace tf {
namespace {

using Chip = AddChoices::Chip;

// Has to stand before kNow, which reads it while the constants are initialised in the order of
// their definition.
const QTimeZone kZone("Europe/Berlin");
// A Thursday at UTC+1: "in 3 days" is a Sunday, and 7 am local time is 06:00 UTC.
const QDateTime kNow = LocalTime::resolve(QDate(2026, 3, 5), QTime(10, 0), kZone);

// id() is the same for an offered and a picked date, so without the added mark the string lists
// could not tell them apart.
QStringList idsOf(const std::vector<Chip>& chips)
{
    QStringList ids;
    for (const Chip& c : chips)
        ids.push_back(c.id() + (c.kind == Chip::Kind::date && c.set ? QStringLiteral("!") : QString()));
    return ids;
}

// The result is dereferenced unchecked, so the text must hold a date that the reader recognises.
QuickAdd::Suggestion offered(const char* text)
{
    return *QuickAdd::suggestion(QString::fromUtf8(text), kNow, kZone);
}

TEST(AddChoices, ChipsAndMenu)
{
    // "!" after an id marks a date chip that is the picked one.
    struct Case {
        const char* text;
        AddChoices choices;
        bool smartDates;
        bool canAssign;
        QStringList chips;
        QStringList menu;
    };
    const AddChoices none;
    // Values go in by member order: date, star, person. The date's label is "Sunday", three days
    // after kNow.
    const AddChoices picked{offered("pay in 3 days"), true, QStringLiteral("u-bob")};
    // Blank text hides even held picks. "Tomorrow at 5 PM" differs from "Tomorrow" as a label, so
    // the menu keeps both. With smart dates off the words are not read, yet the menu still has its
    // two fixed days. A held person shows only where assigning is allowed.
    const std::vector<Case> cases{
        {" \n\t", picked, true, true, {}, {}},
        {"buy milk", none, true, false, {}, {"date:Today", "date:Tomorrow", "star"}},
        {"buy milk", none, true, true, {}, {"date:Today", "date:Tomorrow", "star", "assign"}},
        {"buy milk tomorrow", none, true, false, {"date:Tomorrow"}, {"date:Tomorrow", "date:Today", "star"}},
        {"buy milk friday 5pm", none, true, false, {"date:Tomorrow at 5 PM"},
            {"date:Tomorrow at 5 PM", "date:Today", "date:Tomorrow", "star"}},
        {"buy milk tomorrow", none, false, false, {}, {"date:Today", "date:Tomorrow", "star"}},
        {"buy milk tomorrow", picked, true, false, {"date:Sunday!", "star"}, {"date:Sunday!", "star"}},
        {"buy milk", picked, true, true, {"date:Sunday!", "star", "assign"}, {"date:Sunday!", "star", "assign"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(idsOf(c.choices.chips(text, c.smartDates, c.canAssign, kNow, kZone)), c.chips);
        EXPECT_EQ(idsOf(c.choices.menu(text, c.smartDates, c.canAssign, kNow, kZone)), c.menu);
    }
}

TEST(AddChoices, MenuEntriesCarryTheirState)
{
    AddChoices choices;
    choices.assigneeID = QStringLiteral("u-bob");
    const auto menu = choices.menu(QStringLiteral("x"), true, true, kNow, kZone);
    // "x" holds no date, so the entries are the two fixed days, the star and the person. The size
    // is asserted because the lines below index into the menu.
    ASSERT_EQ(menu.size(), 4u);
    EXPECT_EQ(menu[0].suggestion->quick.dueDate, QStringLiteral("2026-03-05"));
    EXPECT_EQ(menu[0].suggestion->quick.title, QStringLiteral("x"));
    EXPECT_EQ(menu[1].suggestion->quick.dueDate, QStringLiteral("2026-03-06"));
    EXPECT_EQ(menu[2], Chip::starChip(false));
    EXPECT_EQ(menu[3], Chip::assignChip(QStringLiteral("u-bob")));
    // The fixed offers keep the untrimmed text as their title.
    EXPECT_EQ(AddChoices::quickDates(QStringLiteral(" x "), kNow, kZone)[0].quick.title, QStringLiteral(" x "));
}

TEST(AddChoices, TapWalk)
{
    AddChoices choices;
    QString text = QStringLiteral("buy milk tomorrow");
    const auto offer = choices.chips(text, true, false, kNow, kZone);
    ASSERT_EQ(offer.size(), 1u);
    EXPECT_FALSE(offer[0].set);

    // The returned text must replace the old one: picking took "tomorrow" out of it, and the day
    // now lives only in the held date.
    text = choices.tap(offer[0], text);
    EXPECT_EQ(text, QStringLiteral("buy milk"));
    const auto shown = choices.chips(text, true, false, kNow, kZone);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], Chip::dateChip(offer[0].suggestion.value(), true));
    // The text no longer names a day, so this date can only come from the pick.
    EXPECT_EQ(choices.adding(text, kNow, kZone).dueDate, QStringLiteral("2026-03-06"));

    // Tapping the picked chip clears the date and leaves the text alone.
    EXPECT_EQ(choices.tap(shown[0], text), text);
    EXPECT_FALSE(choices.date);

    // Both star taps pass a chip that says off; the first sets the star and the second clears it,
    // as the held flag decides.
    EXPECT_EQ(choices.tap(Chip::starChip(false), text), text);
    EXPECT_TRUE(choices.starred);
    EXPECT_EQ(idsOf(choices.chips(text, true, false, kNow, kZone)), QStringList{"star"});
    choices.tap(Chip::starChip(false), text);
    EXPECT_FALSE(choices.starred);

    const AddChoices before = choices;
    // Tapping a person chip changes none of the picks.
    EXPECT_EQ(choices.tap(Chip::assignChip(QStringLiteral("u-bob")), text), text);
    EXPECT_EQ(choices, before);

    // A fixed offer picks its day and keeps the text.
    const auto menu = choices.menu(text, true, false, kNow, kZone);
    EXPECT_EQ(choices.tap(menu[0], text), text);
    EXPECT_EQ(choices.date->label, QStringLiteral("Today"));
}

TEST(AddChoices, Adding)
{
    AddChoices choices;
    // The "!" in the text is enough for a star, with none picked; it also leaves the title.
    EXPECT_EQ(choices.adding(QStringLiteral("buy milk !"), kNow, kZone),
        (QuickAdd{QStringLiteral("buy milk"), {}, {}, {}, {}, true, {}}));
    choices.starred = true;
    EXPECT_TRUE(choices.adding(QStringLiteral("buy milk"), kNow, kZone).starred);

    // At 10:00 the 7 am of 5 March has passed, so the daily run first falls due on 6 March.
    choices.date = offered("run every day 7am");
    const QuickAdd q = choices.adding(QStringLiteral("run tomorrow 9pm weekly #fit"), kNow, kZone);
    // The typed "tomorrow 9pm weekly" loses to the pick and stays in the title as plain words,
    // while "#fit" still gives a tag.
    EXPECT_EQ(q.title, QStringLiteral("run tomorrow 9pm weekly #fit"));
    EXPECT_EQ(q.dueDate, QStringLiteral("2026-03-06"));
    EXPECT_EQ(q.remindAt, QStringLiteral("2026-03-06T06:00:00Z"));
    EXPECT_EQ(q.recurrenceType, QStringLiteral("day"));
    EXPECT_EQ(q.recurrenceInterval, 1);
    EXPECT_EQ(q.tags, QStringList{"fit"});
}

TEST(AddChoices, ChipEquality)
{
    // The two offers share the label "Tomorrow" but carry different titles, so their chips have
    // one id and yet are unequal.
    const auto a = offered("x tomorrow");
    const auto b = offered("y tomorrow");
    EXPECT_EQ(Chip::dateChip(a, false), Chip::dateChip(a, false));
    EXPECT_NE(Chip::dateChip(a, false), Chip::dateChip(a, true));
    EXPECT_NE(Chip::dateChip(a, false), Chip::dateChip(b, false));
    EXPECT_EQ(Chip::dateChip(a, false).id(), Chip::dateChip(b, true).id());
    EXPECT_NE(Chip::starChip(true), Chip::starChip(false));
    EXPECT_EQ(Chip::assignChip(std::nullopt), Chip::assignChip(std::nullopt));
    EXPECT_NE(Chip::assignChip(std::nullopt), Chip::assignChip(QStringLiteral("u")));
    EXPECT_NE(Chip::starChip(false), Chip::assignChip(std::nullopt));
}

} // namespace
} // namespace tf
