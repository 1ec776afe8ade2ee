/*
 * Redraws the popover's widgets from the stored task and reminder. redraw() takes one snapshot
 * through read() and passes it to the drawing steps, so they agree on the due date, the reminder's
 * day and its time. The steps share palette_, which is refreshed first, and some also use
 * shownMonth_, problem_ and notificationsDenied_, which the user's actions set. Order matters: the
 * day button is fitted after the day menu has its title, and the size is worked out last, once it
 * is settled which rows are hidden.
 */
#include "app/due/DueDatePopover.h"

#include "app/due/DueAccessibility.h"
#include "app/due/MonthGrid.h"
#include "app/due/PullDown.h"
#include "app/due/ReminderDayPicker.h"
#include "app/due/WhenCard.h"
#include "app/due/WhenRow.h"
#include "app/due/WhenSwitch.h"
#include "app/shell/AppModel.h"
#include "app/shell/ThemeColor.h"
#include "app/views/controls/HoverImageButton.h"
#include "core/present/ReminderRule.h"
#include "core/present/StorePresent.h"
#include "kit/actions/Popover.h"
#include "kit/desktop/Symbols.h"
#include "kit/text/ElidedLabel.h"

#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimeEdit>

namespace tf::app {

// What one redraw works from. read() fills time and day even without a reminder, so the drawing
// steps need no fallback of their own. The flag fixed is true only when rule holds a fixed
// reminder.
struct DueDatePopover::Reads {
    TaskRecord task;
    std::optional<ReminderRecord> reminder;
    When::Summary rule;
    QString today;
    QString time; // the reminder's time, "09:00" without one
    QString day;  // the reminder's day
    bool fixed = false;
};

namespace {

// Absolute letter spacing, in pixels; a negative value draws the letters closer together.
constexpr double kern = -0.21;

// Text in the popover's label look.
void labelStyle(QWidget* view, const QFont& base, const QColor& colour)
{
    QFont font = base;
    font.setLetterSpacing(QFont::AbsoluteSpacing, kern);
    view->setFont(font);
    QPalette ink = view->palette();
    // Labels, buttons and input fields take their text colour from different palette roles.
    // Setting the three lets one helper serve them all.
    ink.setColor(QPalette::WindowText, colour);
    ink.setColor(QPalette::ButtonText, colour);
    ink.setColor(QPalette::Text, colour);
    view->setPalette(ink);
}

void fillWith(QWidget* view, const QColor& colour)
{
    // A plain child widget does not paint its background unless this is on. Window covers such
    // widgets, Base those that draw like an input field or a list.
    view->setAutoFillBackground(true);
    QPalette back = view->palette();
    back.setColor(QPalette::Window, colour);
    back.setColor(QPalette::Base, colour);
    view->setPalette(back);
}

QPixmap symbol(const QString& name, int size, const QColor& tint)
{
    return kit::Symbols::pixmap(name, QSize(size, size), tint, 2.0);
}

// A pull-down's title in the label look.
void popupTitle(PullDown* button, const QString& text, const QColor& colour, const QFont& font)
{
    labelStyle(button, font, colour);
    button->setTitle(text, colour);
}

// Where a label's text starts inside it.
int textStart(const QLabel* label)
{
    // Follows QLabel's own rule: a negative indent means half the width of an x when the label has
    // a frame, and none otherwise. A label without frame, margin or indent starts its text at the
    // left edge of its contents.
    int indent = label->indent();
    if (indent < 0) {
        indent = label->frameWidth() > 0 ? QFontMetrics(label->font()).horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    }
    return label->contentsRect().left() + label->margin() + indent;
}

} // namespace

std::optional<DueDatePopover::Reads> DueDatePopover::read() const
{
    // Without a task there is nothing to read, and redraw() then leaves the widgets as they are.
    std::optional<TaskRecord> found = task();
    if (!found) {
        return std::nullopt;
    }
    Reads reads{*found, reminder(), When::Off{}, today(), QStringLiteral("09:00"), {}, false};
    reads.rule = When::summary(reads.reminder, zone());
    const std::optional<QString>& due = reads.task.dueDate;
    if (const auto* relative = std::get_if<When::Relative>(&reads.rule)) {
        reads.time = relative->time;
        // Due 2025-06-18 with an offset of -1 gives 2025-06-17. A relative reminder whose task has
        // no due date falls back to today.
        reads.day = due ? When::shift(*due, relative->dayOffset) : reads.today;
    } else if (const auto* fixed = std::get_if<When::Fixed>(&reads.rule)) {
        reads.time = fixed->time;
        reads.day = fixed->day;
        reads.fixed = true;
    } else {
        // With the reminder off, the day is the due date or today, and the time stays at the 09:00
        // set above.
        reads.day = due.value_or(reads.today);
    }
    return reads;
}

void DueDatePopover::redraw()
{
    const std::optional<Reads> reads = read();
    if (!reads) {
        return;
    }
    // Taken before any drawing, since the steps below read their colours and fonts from it. A
    // change of look therefore shows at the next redraw.
    palette_ = model_.palette();
    drawColours(*reads);
    drawHeader(*reads);
    drawMonth(*reads);
    drawRemind(*reads);
    drawDayMenu(*reads);
    // After the day menu took its title: the button has the rest of the line.
    fitDayButton(When::shortDate(reads->day, reads->today), When::compactDate(reads->day, reads->today),
        reads->task.dueDate.has_value());
    placeDayLine(*reads);
    drawNotes(*reads);
    drawRepeat(*reads);
    resizeToFit();
}

void DueDatePopover::drawColours(const Reads&)
{
    const ColorSet::Colors& colours = palette_.colors;
    // The popover, the scroll area's viewport and the widget inside it each paint their own
    // background, so each one is filled.
    fillWith(this, themeColor(colours.bgBase));
    fillWith(scroller_->viewport(), themeColor(colours.bgBase));
    fillWith(scroller_->widget(), themeColor(colours.bgBase));
    for (WhenCard* card : {monthCard_, remindCard_, repeatCard_}) {
        card->setFill(themeColor(colours.bgRaised));
    }
    fillWith(dayRule_, themeColor(colours.fillBase));
    fillWith(timeRule_, themeColor(colours.fillBase));
    headerIcon_->setPixmap(symbol(QStringLiteral("calendar"), 13, themeColor(colours.buttons)));
}

void DueDatePopover::drawHeader(const Reads& reads)
{
    const ColorSet::Colors& colours = palette_.colors;
    const std::optional<QString>& due = reads.task.dueDate;
    const QString text = When::heading(due, reads.today, reads.reminder.has_value());
    labelStyle(heading_, palette_.font(14, QFont::DemiBold), themeColor(colours.fgPrimary));
    heading_->setText(text);
    // The label can fall back to this text when the whole heading does not fit. The accessible
    // name below does not depend on the width.
    heading_->setShorterTexts({When::compactHeading(due, reads.today, reads.reminder.has_value())});
    heading_->setAccessibleName(due ? dueLabel(*due) : text);

    // Hidden only when there is nothing to clear: no due date, no repeat and no reminder.
    clearAll_->setHidden(!due && !reads.task.recurrenceType && !reads.reminder);
    labelStyle(clearAll_, palette_.font(13, QFont::Normal), themeColor(colours.fgDanger));
}

void DueDatePopover::drawMonth(const Reads& reads)
{
    const ColorSet::Colors& colours = palette_.colors;
    const std::optional<QString>& due = reads.task.dueDate;
    // A browsed month wins, then the month of the due date, then the current one. The offset 0
    // turns a day into its month without moving it.
    const QString shown = shownMonth_ ? *shownMonth_ : When::month(due.value_or(reads.today), 0);
    month_->setFirstWeekday(present::firstWeekday(model_.store()));
    month_->show(shown, due, reads.today, palette_);
    labelStyle(monthTitle_, palette_.font(14, QFont::DemiBold), themeColor(colours.fgPrimary));
    monthTitle_->setText(ReminderDayPicker::title(shown));
    for (HoverImageButton* button : {previous_, next_}) {
        // The arrow's symbol name is kept as a property on the button, so one loop can draw both
        // again in the current colour.
        button->setRest(QIcon(symbol(button->property("symbol").toString(), 11, themeColor(colours.fgPrimary))));
    }
}

void DueDatePopover::drawRemind(const Reads& reads)
{
    const ColorSet::Colors& colours = palette_.colors;
    const std::optional<QString>& due = reads.task.dueDate;
    const bool on = reads.reminder.has_value();
    const QString value = When::summary(reads.rule, due, reads.task.recurrenceType, reads.task.recurrenceInterval, reads.today);
    remindRow_->setValue(value);
    remindRow_->setIconTint(themeColor(colours.buttons));
    labelStyle(remindRow_->label(), palette_.font(13, QFont::Normal), themeColor(colours.fgPrimary));
    remindRow_->valueLabel()->setText(value);
    remindRow_->valueLabel()->hide();
    remindRow_->toggle()->setOn(on);
    remindRow_->toggle()->setFill(themeColor(on ? colours.buttons : colours.fillBase));
    remindRow_->toggle()->update();
    remindRow_->setCheckable(true);
    remindRow_->setChecked(on);
    remindRow_->setAccessibleName(remindRow_->label()->text());

    // Which day control shows depends on the due date and the kind of reminder. Without a due date
    // it is the date label with the day button, with one and a fixed reminder the day menu with
    // the button, and with one and a relative reminder the day menu with the plain day label.
    remindEditor_->setHidden(!on);
    dayMenu_->setVisible(due.has_value());
    dateLabel_->setVisible(!due);
    dayValue_->setVisible(due && !reads.fixed);
    dayButton_->setVisible(!due || reads.fixed);

    const QFont body = palette_.font(13, QFont::Normal);
    labelStyle(dateLabel_, body, themeColor(colours.fgPrimary));
    labelStyle(timeLabel_, body, themeColor(colours.fgPrimary));
    labelStyle(dayValue_, body, themeColor(colours.fgSecondary));
    labelStyle(dayButton_, body, themeColor(colours.fgPrimary));
    dayButton_->setIcon(QIcon(symbol(QStringLiteral("calendar"), 12, themeColor(colours.buttons))));
    QColor back = themeColor(due ? colours.buttons : colours.bgBase);
    if (due) {
        back.setAlphaF(0.28f);
    }
    // The colour is written with its alpha, because the plain name would drop it and the 0.28 tint
    // would come out solid.
    dayButton_->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 6px; padding: 0 6px; background: %1; }")
                                  .arg(back.name(QColor::HexArgb)));
    setAccessibleValue(dayButton_, longDate(reads.day));

    // Setting the time from code would otherwise send the picker's change signal, as if the user
    // had chosen it. The blocker lasts to the end of the method.
    const QSignalBlocker quiet(timePicker_);
    timePicker_->setTime(timeOf(reads.time));
    labelStyle(timePicker_, palette_.font(13, QFont::Normal), themeColor(colours.fgPrimary));
}

// The day button shows its whole date where its line has room for it, else
// the date without its weekday, and it never shrinks below its text: a
// squeezed button would cut its first letters and its symbol. The day's
// label beside the day menu takes the same room.
void DueDatePopover::fitDayButton(const QString& whole, const QString& compact, bool withMenu)
{
    constexpr int spacing = 8;
    QWidget* before = withMenu ? static_cast<QWidget*>(dayMenu_) : static_cast<QWidget*>(dateLabel_);
    // The line starts where placeDayLine puts it.
    const int inset = withMenu ? lineInset + textStart(timeLabel_) - PullDown::titleInset : lineInset;
    // What is left of the card after the line's inset, its far margin, the control before the
    // button and two gaps. With a card of 300, an inset of 12 and a menu of 90 that is 300 - 12 -
    // 10 - 90 - 16 = 172. The menu's width depends on its title, so drawDayMenu() has to run
    // first.
    const int room = cardWidth - inset - 10 - before->sizeHint().width() - 2 * spacing;
    dayButton_->setMinimumWidth(0);
    dayButton_->setText(whole + QLatin1Char(' '));
    if (dayButton_->sizeHint().width() > room) {
        dayButton_->setText(compact + QLatin1Char(' '));
    }
    // Taken after the text is chosen, so the minimum belongs to the date that is really shown.
    dayButton_->setMinimumWidth(dayButton_->sizeHint().width());
    // The day a relative reminder falls on, beside the day menu, likewise:
    // a label wider than its room would lose its first letters.
    dayValue_->setText(whole);
    if (dayValue_->sizeHint().width() > room) {
        dayValue_->setText(compact);
    }
}

void DueDatePopover::drawDayMenu(const Reads& reads)
{
    const std::optional<QString>& due = reads.task.dueDate;
    QMenu* menu = dayMenu_->menu();
    // Built anew each time, because the tips, the checks and the enabled entries depend on the due
    // date, the reminder's time and the current time. Without a due date the menu stays empty.
    menu->clear();
    QString title = tr("Custom");
    if (due) {
        const auto* relative = std::get_if<When::Relative>(&reads.rule);
        for (const auto& [label, offset] : When::offsetChoices()) {
            QAction* item = menu->addAction(label);
            // The offset is the tag that pickDayFromMenu() gets back, so customTag must never
            // equal one of the offsets.
            item->setData(static_cast<int>(offset));
            const QString day = When::shift(*due, offset);
            item->setToolTip(When::shortDate(day, reads.today));
            item->setCheckable(true);
            const bool chosen = relative && relative->dayOffset == offset;
            item->setChecked(chosen);
            const std::optional<QDateTime> at = ReminderRule::at(day, reads.time, zone());
            // Choices already past are greyed out: due today with a time of 09:00, the entry for
            // the due day itself is off at 10:00. The chosen one stays enabled even when past, and
            // so does one that gives no moment.
            item->setEnabled(chosen || !at || *at >= now());
        }
        if (relative) {
            // Worded from the reminder's own offset, so the title is right even when that offset
            // is not among the choices and no entry is checked.
            title = When::offsetWords(relative->dayOffset);
        }
        menu->addSeparator();
        QAction* custom = menu->addAction(tr("Custom…"));
        custom->setData(customTag);
        custom->setCheckable(true);
        custom->setChecked(reads.fixed);
    }
    popupTitle(dayMenu_, title, themeColor(palette_.colors.buttons), palette_.font(13, QFont::Normal));
}

void DueDatePopover::placeDayLine(const Reads& reads)
{
    // With a due date the line starts with the day menu, whose title sits titleInset inside it.
    // Taking that off lines the title up with the time label's text: with a line inset of 12, a
    // text start of 0 and a title inset of 4, the line starts at 8 and the title at 12.
    // fitDayButton() uses the same sum, so the two must change together.
    const int inset = reads.task.dueDate ? lineInset + textStart(timeLabel_) - PullDown::titleInset : lineInset;
    QMargins margins = dayLine_->layout()->contentsMargins();
    // Set only when it differs, as setting margins makes the layout work itself out again.
    if (margins.left() != inset) {
        margins.setLeft(inset);
        dayLine_->layout()->setContentsMargins(margins);
    }
}

void DueDatePopover::drawNotes(const Reads& reads)
{
    const ColorSet::Colors& colours = palette_.colors;
    const std::optional<QString> zoneText = reads.reminder ? zoneNote(*reads.reminder, zone()) : std::nullopt;
    zoneLine_->setHidden(!zoneText);
    labelStyle(zoneNote_, palette_.font(11, QFont::Normal), themeColor(colours.fgSecondary));
    zoneNote_->setText(zoneText.value_or(QString()));
    zoneIcon_->setPixmap(symbol(QStringLiteral("globe"), 10, themeColor(colours.fgSecondary)));

    // A refused time comes before the note about notifications, so only one of the two shows. When
    // the refusal is cleared, the other comes back at the next redraw.
    std::optional<QString> noteText = problem_;
    if (!noteText && notificationsDenied_) {
        noteText = tr("Notifications are off for Tallyforge, so this reminder won't alert you.");
    }
    noteLine_->setHidden(!noteText);
    labelStyle(note_, palette_.font(11, QFont::Normal), themeColor(problem_ ? colours.fgDanger : colours.fgSecondary));
    note_->setText(noteText.value_or(QString()));
    // The button belongs to the notifications note, so a refused time hides it. The hook is tested
    // before it is called, since calling an empty function would throw.
    openSettings_->setVisible(!problem_ && notificationsDenied_ && permissions().canOpenSettings
        && permissions().canOpenSettings());
    labelStyle(openSettings_, palette_.font(11, QFont::DemiBold), themeColor(colours.buttons));
    notes_->setHidden(!zoneText && !noteText);
}

void DueDatePopover::drawRepeat(const Reads& reads)
{
    const ColorSet::Colors& colours = palette_.colors;
    const TaskRecord& task = reads.task;
    repeatIcon_->setPixmap(symbol(QStringLiteral("repeat"), 12, themeColor(colours.buttons)));
    labelStyle(repeatLabel_, palette_.font(13, QFont::Normal), themeColor(colours.fgPrimary));

    std::vector<When::RepeatChoice> choices = When::repeatChoices();
    if (task.recurrenceType) {
        const bool known = std::any_of(choices.begin(), choices.end(), [&](const When::RepeatChoice& choice) {
            return repeatChoice(choice, *task.recurrenceType, task.recurrenceInterval);
        });
        // A repeat that is not among the standard choices gets an entry of its own at the end, so
        // the menu can still show it as checked.
        if (!known) {
            choices.push_back({When::repeatLabel(task.recurrenceType, task.recurrenceInterval), task.recurrenceType,
                task.recurrenceInterval});
        }
    }
    // An empty key stands for no repeat, on the task and on the choice without a type, so that
    // choice is checked when the task does not repeat. setRepeat() reads the same keys.
    const QString selected = task.recurrenceType ? repeatKey(*task.recurrenceType, task.recurrenceInterval) : QString();
    repeatValue_ = When::repeatLabel(task.recurrenceType, task.recurrenceInterval);

    QMenu* menu = repeatMenu_->menu();
    menu->clear();
    for (const When::RepeatChoice& choice : choices) {
        QAction* item = menu->addAction(choice.label);
        const QString key = choice.type ? repeatKey(*choice.type, choice.interval) : QString();
        item->setData(key);
        item->setCheckable(true);
        item->setChecked(key == selected);
    }
    popupTitle(repeatMenu_, repeatValue_, themeColor(colours.fgSecondary), palette_.font(13, QFont::Normal));
}

void DueDatePopover::resizeToFit()
{
    // Rows were shown and hidden since the last layout, so it is brought up to date before its
    // height is asked for.
    stack_->layout()->activate();
    const int fitting = stack_->sizeHint().height();
    stack_->resize(width, fitting);
    scroller_->widget()->setGeometry(0, 0, width, fitting);
    const std::optional<int> room = availableHeight();
    // The content keeps its full height and the popover takes what the room allows: 620 of content
    // with room for 500 gives a popover of 500 that scrolls. Without a known room it takes the
    // full height.
    const int height = room ? std::min(fitting, *room) : fitting;
    setFixedSize(width, height);
    // The popover on show may be missing or hold other content, so it is resized only when it
    // holds this one.
    if (kit::Popover* popover = shown(); popover && popover->content() == this) {
        popover->adjustSize();
    }
}

} // namespace tf::app
