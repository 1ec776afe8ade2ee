/*
 * Refills the grid's fixed set of cells for one month. show() settles on a readable month, writes
 * the initials, sets the row count and then gives each cell its marks and accessible name,
 * counting days on from the first one shown. The first weekday and the earliest day are read only
 * here, so a change to either appears at the next show().
 */
#include "app/due/DayCell.h"
#include "app/due/MonthGrid.h"
#include "app/due/SystemWeight.h"
#include "app/shell/ThemeColor.h"
#include "core/present/When.h"
#include "core/present/WhenKey.h"

#include <QLabel>
#include <QLocale>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace tf::app {

namespace {

// The first `count` characters as a reader sees them (graphemes).
QString firstGraphemes(const QString& text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // Holds the last boundary reached, so a text shorter than `count` comes back whole and an
    // empty one stays empty.
    qsizetype end = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0) {
            break;
        }
        end = next;
    }
    return text.left(end);
}

// A key that reads as a month, else today's, else the clock's.
QString readableMonth(const QString& month, const QString& today)
{
    if (When::readKey(month)) {
        return When::month(month, 0);
    }
    if (When::readKey(today)) {
        return When::month(today, 0);
    }
    return When::month(When::writeKey(QDate::currentDate()), 0);
}

// Goes through a number to drop the leading zero: "2026-03-05" gives "5". An unreadable ending
// gives "0".
QString numberOf(const QString& day)
{
    bool ok = false;
    const int n = day.right(2).toInt(&ok, 10);
    return QString::number(ok ? n : 0);
}

} // namespace

void MonthGrid::fillInitials(const Palette& palette)
{
    const QLocale locale;
    QFont font = palette.font(initialSize, systemWeight(initialWeight));
    font.setLetterSpacing(QFont::AbsoluteSpacing, DayCell::kern);
    const QColor colour = themeColor(palette.colors.fgSecondary);
    for (int i = 0; i < 7; ++i) {
        const int sundayFirst = (i + firstWeekday_ - 1) % 7; // 0 Sunday … 6 Saturday
        // Qt counts Monday as 1 and Sunday as 7. With Monday first, column 0 gives 1, and column 6
        // gives 0, which becomes 7.
        const int qtDay = sundayFirst == 0 ? 7 : sundayFirst;
        QLabel* label = initials_[i];
        label->setText(firstGraphemes(locale.standaloneDayName(qtDay, QLocale::ShortFormat), 2));
        label->setAccessibleName(locale.standaloneDayName(qtDay, QLocale::LongFormat));
        label->setFont(font);
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, colour);
        label->setPalette(colours);
    }
}

void MonthGrid::show(const QString& month, const std::optional<QString>& due, const QString& today, const Palette& palette)
{
    const QString shown = readableMonth(month, today);
    shownMonth_ = shown;
    fillInitials(palette);

    const QString first = When::firstShown(shown, firstWeekday_);
    // Six rows are all the 42 cells can hold. Four are enough when a 28-day February starts on the
    // first weekday.
    weekCount_ = std::clamp(int(When::weeks(shown, firstWeekday_).size()), 4, 6);
    setFixedHeight(heightFor(weekCount_));
    updateGeometry();

    const auto inMonth = [&shown](const QString& day) { return day.left(7) == shown.left(7); };
    // The day where Tab enters the grid: the due day if it lies in this month, else today if it
    // does, else the first.
    QString focusDay = shown;
    if (due && inMonth(*due)) {
        focusDay = *due;
    } else if (inMonth(today)) {
        focusDay = today;
    }

    const QLocale locale;
    const QString todayWord = tr("today");
    const QString dueWord = tr("due");
    const QString selectedWord = tr("selected");
    for (int i = 0; i < cellCount; ++i) {
        DayCell* cell = days_[i];
        DayCell::Marks marks;
        marks.day = When::shift(first, i);
        marks.number = numberOf(marks.day);
        marks.isToday = marks.day == today;
        marks.isDue = due && *due == marks.day;
        marks.outside = !inMonth(marks.day);
        // The earliest day itself is not past; with none set, no day is.
        marks.isPast = earliest_ && marks.day < *earliest_;
        marks.isFocusTarget = marks.day == focusDay;
        cell->fill(marks, palette);
        // Cells below the last row are filled all the same, so a search by day must also ask
        // whether the cell is hidden.
        cell->setHidden(i >= weekCount_ * 7);

        const auto date = When::readKey(marks.day);
        // In US English this reads "Wednesday, March 18, 2026, due"; a day that is both gets ",
        // today, due".
        QString name = date ? locale.toString(*date, QLocale::LongFormat) : marks.day;
        if (marks.isToday) {
            name += QStringLiteral(", ") + todayWord;
        }
        if (marks.isDue) {
            name += QStringLiteral(", ") + dueWord;
        }
        cell->setAccessibleName(name);
        cell->setAccessibleValue(marks.isDue ? selectedWord : QString());
    }
}

} // namespace tf::app
