/*
 * Drives key presses through press() and compares what comes back with expected values built by
 * the helpers here. check() gives each Case its own CountingIDs, presses the key, then compares
 * the outcome and the ids drawn. If the new state carries a shortcut undo step, it presses more
 * keys on that state to test how the step ends. The PrintTo overloads build on describe() and
 * stand in tf::PageKeys, where GoogleTest finds them by argument-dependent lookup.
 */
#pragma once

// Shorthands for the key model tests: lines, states, a counting id source
// and readable failures.

#include "core/pages/PageKeys.h"
#include "testing/pages/PageTestSupport.h"

#include <QStringList>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <ostream>

namespace tf::PageKeys {

inline std::string describe(const Line& l)
{
    QString out = PageBlock::rawValue(l.kind) + "@" + l.block;
    if (l.style) {
        out += " style=" + PageBlock::rawValue(*l.style);
    }
    // An empty ref still prints " ref=", so it can be told from no ref at all.
    if (l.ref) {
        out += " ref=" + *l.ref;
    }
    // The quotes make empty text and spaces at either end visible.
    out += " '" + l.text + "'";
    for (const PageMark& m : l.marks) {
        out += QString(" %1[%2,%3)").arg(PageMark::rawValue(m.name)).arg(m.start).arg(m.end);
    }
    if (l.done) {
        out += " done";
    }
    return out.toStdString();
}

inline void PrintTo(const Line& l, std::ostream* os)
{
    *os << describe(l);
}

// Starts with a line break, so that the lines stand indented below whatever was printed before;
// with no lines only the caret remains.
inline std::string describe(const Lines& lines, const Caret& caret)
{
    std::string out;
    for (const Line& l : lines) {
        out += "\n    " + describe(l);
    }
    return out + "\n    caret " + std::to_string(caret.line) + ":" + std::to_string(caret.offset);
}

inline void PrintTo(const State& s, std::ostream* os)
{
    *os << describe(s.lines, s.caret);
    if (s.selected) {
        *os << "\n    selected " << s.selected->toStdString();
    }
    if (s.shortcut) {
        *os << "\n    shortcut:" << describe(s.shortcut->lines, s.shortcut->caret);
    }
}

inline void PrintTo(const Outcome& o, std::ostream* os)
{
    // Must return here: the code below dereferences o.changed.
    if (o.isPlain()) {
        *os << "plain";
        return;
    }
    *os << "changed:";
    PrintTo(o.changed->state, os);
    for (auto it = o.changed->links.begin(); it != o.changed->links.end(); ++it) {
        *os << "\n    link " << it.key().toStdString() << " -> " << it.value().toStdString();
    }
}

namespace KeysTest {

using Kind = PageBlock::Kind;
using Style = PageBlock::Style;

// The clock of the rules that make time-ordered ids themselves.
inline const QDateTime fixedNow = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, QTimeZone::utc());
inline QDateTime now()
{
    return fixedNow;
}

// Ids "n1", "n2", … in the order they are drawn.
struct CountingIDs {
    QStringList drawn;
    // The function captures this, so the CountingIDs must outlive it and stay in place. Sources
    // taken from one object share its count.
    NewID source()
    {
        return [this] {
            // The size is read before the append: an empty list gives "n1", a list of two gives
            // "n3".
            drawn.append(QStringLiteral("n%1").arg(drawn.size() + 1));
            return drawn.back();
        };
    }
};

inline Line plain(const QString& block, const QString& text, std::vector<PageMark> marks = {})
{
    return Line::textLine(text, std::nullopt, marks, block);
}
inline Line styled(const QString& block, Style style, const QString& text, std::vector<PageMark> marks = {})
{
    return Line::textLine(text, style, marks, block);
}
// Turns the arguments round for the factory, which takes title, ref, done and block. Three of them
// are QString, so a swap would still compile.
inline Line subtask(const QString& block, const QString& ref, const QString& title, bool done = false)
{
    return Line::subtask(title, ref, done, block);
}
inline Line object(const QString& block, Kind kind, const QString& ref = {})
{
    // A divider drops any ref passed in. Other kinds keep theirs even when it is left out, as an
    // empty string and not as nullopt.
    return Line(block, kind, std::nullopt, kind == Kind::divider ? std::nullopt : std::optional<QString>(ref),
        QString(), {}, false);
}
inline State state(Lines lines, qsizetype line, qsizetype offset)
{
    State s;
    s.lines = std::move(lines);
    s.caret = {line, offset};
    return s;
}
inline Outcome changed(Lines lines, qsizetype line, qsizetype offset, std::optional<QString> selected = std::nullopt,
    std::optional<Undo> shortcut = std::nullopt, QMap<QString, QString> links = {})
{
    State s = state(std::move(lines), line, offset);
    s.selected = std::move(selected);
    s.shortcut = std::move(shortcut);
    return Outcome::change(std::move(s), std::move(links));
}

// One press and what it must give. An empty drawn list demands that the press draws no id.
struct Case {
    const char* name;
    State state;
    Key key;
    Outcome outcome;
    QStringList drawn;
};

inline Undo undo(Lines lines, qsizetype line, qsizetype offset)
{
    return Undo{std::move(lines), Caret{line, offset}};
}

// The outcome and the ids drawn; after a conversion, a backspace gives
// back the literal page and any other key runs without the undo step.
inline void check(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        CountingIDs ids;
        const Outcome outcome = press(c.key, c.state, ids.source());
        EXPECT_EQ(outcome, c.outcome) << c.name;
        // Has to be compared before the presses below, which draw from the same ids and may
        // lengthen the list.
        EXPECT_EQ(ids.drawn, c.drawn) << c.name;
        if (outcome.isPlain() || !outcome.changed->state.shortcut) {
            continue;
        }
        const State converted = outcome.changed->state;
        const Undo literal = *converted.shortcut;
        // changed() leaves selected, shortcut and links empty here, so the backspace must also
        // clear the undo step.
        EXPECT_EQ(press(Key::backspace(), converted, ids.source()), changed(literal.lines, literal.caret.line,
                                                                        literal.caret.offset))
            << c.name;
        // Each key is pressed on the converted state, not on the result of the key before. A plain
        // outcome, a cleared step and a new step all pass; carrying the same step on fails.
        for (const Key& other : {Key::deleteKey(), Key::returnKey(), Key::typed("x"), Key::pasted("y")}) {
            const Outcome next = press(other, converted, ids.source());
            EXPECT_TRUE(next.isPlain() || next.changed->state.shortcut != converted.shortcut) << c.name;
        }
        EXPECT_EQ(lineAbove(converted.lines.front().block, converted, ids.source()).shortcut, std::nullopt);
    }
}

} // namespace KeysTest
} // namespace tf::PageKeys
