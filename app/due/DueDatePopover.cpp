/*
 * Builds the When popover's controls, opens it under a chip, and converts between stored strings
 * and displayed text. The constructor creates the controls, build() arranges them in three cards
 * inside a scroll area, and redraw() then fills them, again on each storeDidChange. User input is
 * passed from signals and callbacks to action methods such as pickDay() and setRepeat(). The
 * static shown() holds one popover for the whole process, which show() sets and the closed handler
 * clears. Clock and time zone come from the model, so day keys follow its zone and not the
 * system's.
 */
#include "app/due/DueDatePopover.h"

#include "app/due/DueAccessibility.h"
#include "app/due/MonthGrid.h"
#include "app/due/Notifications.h"
#include "app/due/PullDown.h"
#include "app/due/WhenCard.h"
#include "app/due/WhenRow.h"
#include "app/shell/AppModel.h"
#include "app/views/controls/FlippedView.h"
#include "app/views/controls/HoverImageButton.h"
#include "core/present/ReminderRule.h"
#include "core/present/WhenKey.h"
#include "core/store/Store.h"
#include "kit/actions/Popover.h"
#include "kit/desktop/ApplicationPalette.h"
#include "kit/desktop/Symbols.h"
#include "kit/drawing/ScrollBarStyle.h"
#include "kit/text/ElidedLabel.h"
#include "platform/error/TfError.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace tf::app {

namespace {

// Plain text keeps a label from treating markup in its string as rich text.
QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// As wide as its text: a plain push button takes at least 80 pixels, and
// beside the heading that room would be missing from the heading.
QPushButton* borderless(const QString& title, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0 4px; background: transparent; }"));
    return button;
}

// Wraps a layout in a widget that takes ownership of it. A height of 0 leaves the height to the
// layout, as the card bodies need; the header and the editor lines pass a fixed one.
QWidget* row(QWidget* parent, QBoxLayout* layout, int height)
{
    auto* box = new QWidget(parent);
    box->setLayout(layout);
    if (height > 0) {
        box->setFixedHeight(height);
    }
    return box;
}

// A card holding one widget edge to edge.
void embed(WhenCard* card, QWidget* content)
{
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content);
}

} // namespace

// Each control starts as a child of this popover, so it has an owner before build() puts it in a
// layout, which then moves it to its card or row. build() must precede redraw(), since it creates
// the arrows, rules and scroll area that are null until then.
DueDatePopover::DueDatePopover(AppModel& model, QString taskID, QWidget* parent)
    : QWidget(parent), model_(model), taskID_(std::move(taskID)), palette_(model.palette()),
      headerIcon_(new QLabel(this)), heading_(new kit::ElidedLabel(this)),
      clearAll_(borderless(tr("Clear All"), this)), monthCard_(new WhenCard(this)), monthTitle_(plainLabel({}, this)),
      month_(new MonthGrid(this)), remindCard_(new WhenCard(this)),
      remindRow_(new WhenRow(QStringLiteral("bell"), tr("Remind Me"), this)), dayMenu_(new PullDown(tr("Remind me on"), this)),
      dateLabel_(plainLabel(tr("Date"), this)), dayValue_(plainLabel({}, this)), dayButton_(borderless({}, this)),
      timeLabel_(plainLabel(tr("Time"), this)), timePicker_(new QTimeEdit(this)), zoneIcon_(new QLabel(this)),
      zoneNote_(plainLabel({}, this)), zoneLine_(new QWidget(this)), note_(plainLabel({}, this)),
      openSettings_(borderless(tr("Open Notification Settings"), this)), noteLine_(new QWidget(this)),
      remindEditor_(new QWidget(this)), repeatCard_(new WhenCard(this)), repeatIcon_(new QLabel(this)),
      repeatLabel_(plainLabel(tr("Repeat"), this)), repeatMenu_(new PullDown(tr("Repeat"), this))
{
    heading_->setTextFormat(Qt::PlainText);
    build();
    connect(&model_, &AppModel::storeDidChange, this, &DueDatePopover::redraw);
    redraw();
}

DueDatePopover::~DueDatePopover()
{
    // The day picker is a popover of its own and is closed here so it does not stay open without
    // its owner. The QPointer is null if it is already gone.
    if (dayPopover_) {
        dayPopover_->close();
    }
}

QLabel* DueDatePopover::heading() const
{
    return heading_;
}

// Returned by reference so that show() and the closed handler can assign it. The QPointer turns
// null by itself when the popover is destroyed.
QPointer<kit::Popover>& DueDatePopover::shown()
{
    static QPointer<kit::Popover> popover;
    return popover;
}

// Empty until someone sets it, so test it before calling.
std::function<void(const DueEdit&)>& DueDatePopover::editProbe()
{
    static std::function<void(const DueEdit&)> probe;
    return probe;
}

// The defaults look up Notifications::shared() at each call, not when the table is made. Assigning
// through the reference replaces them for the whole process.
DueDatePopover::Permissions& DueDatePopover::permissions()
{
    static Permissions permissions{
        [] { return Notifications::shared().currentSettings(); },
        [](AppModel& model) { Notifications::shared().perform(PushSetting::Action::ask, model.transport()); },
        [] { return Notifications::shared().canOpenSystemSettings(); },
        [](AppModel& model) {
            Notifications::shared().perform(PushSetting::Action::openSystemSettings, model.transport());
        },
    };
    return permissions;
}

kit::Popover* DueDatePopover::show(QWidget* from, AppModel& model, const QString& taskID)
{
    if (!from) {
        return nullptr;
    }
    // The constructor's redraw runs before chip_ is set, when availableHeight() still has no
    // answer. resizeToFit() is therefore called below, once the chip is known and before the
    // popover is shown.
    auto* content = new DueDatePopover(model, taskID);
    content->chip_ = from;
    auto* popover = new kit::Popover(content);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    const bool dark = model.palette().colors.dark;
    popover->setPalette(dark ? kit::ApplicationPalette::dark() : kit::ApplicationPalette::light());
    QPointer<QWidget> chip(from);
    QPointer<kit::Popover> self(popover);
    // Both pointers are weak because the chip or the popover may be gone by the time this runs.
    // The window is activated first, as keyboard focus takes effect only in an active window.
    connect(popover, &kit::Popover::closed, popover, [chip, self] {
        if (chip && chip->window()) {
            chip->window()->activateWindow();
            chip->setFocus(Qt::PopupFocusReason);
        }
        // If popover B was opened while A was still up, shown() is B already, and the late closing
        // of A must not clear it.
        if (shown() == self) {
            shown() = nullptr;
        }
    });
    shown() = popover;
    content->resizeToFit();
    popover->showRelativeTo(from, {}, kit::Popover::Edge::below);
    return popover;
}

void DueDatePopover::keyPressEvent(QKeyEvent* event)
{
    // Escape is used up here when a popover is open; other keys go on to the base class.
    if (event->key() == Qt::Key_Escape && shown()) {
        shown()->close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Runs once, from the constructor. It makes connections and sets layouts, so a second run would
// make each action fire twice.
void DueDatePopover::build()
{
    shortcuts_.clear();
    auto* outer = new QVBoxLayout;
    outer->setContentsMargins(10, 0, 10, 10);
    outer->setSpacing(6);
    QWidget* header = headerRow();
    outer->addWidget(header);
    // Takes back the layout's own gap, 6 - 6 = 0, so the month card follows the header directly.
    outer->addSpacing(-6);

    auto* monthBody = new QVBoxLayout;
    monthBody->setContentsMargins(0, 0, 0, 4);
    monthBody->setSpacing(0);
    monthBody->addWidget(monthHeader());
    // 248 - 12 = 236, which leaves 6 pixels on each side when centred.
    month_->setFixedWidth(cardWidth - 12);
    monthBody->addWidget(month_, 0, Qt::AlignHCenter);
    embed(monthCard_, row(monthCard_, monthBody, 0));
    // onPick and onBrowse are plain callbacks, not connections, so Qt does not cut them when the
    // popover is destroyed. The weak pointer turns a late call into nothing.
    QPointer<DueDatePopover> self(this);
    month_->onPick = [self](const QString& day) {
        if (self) {
            self->pickDay(day);
        }
    };
    month_->onBrowse = [self](const QString& month) {
        if (self) {
            self->showMonth(month);
        }
    };

    connect(remindRow_, &QAbstractButton::clicked, this, &DueDatePopover::toggleRemind);
    // Each action carries its tag as data; toInt() would read an action without a number as 0.
    connect(dayMenu_->menu(), &QMenu::triggered, this, [this](QAction* action) { pickDayFromMenu(action->data().toInt()); });
    dayMenu_->menu()->setToolTipsVisible(true);
    dayValue_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    dayButton_->setFixedHeight(24);
    dayButton_->setAccessibleName(tr("Reminder date"));
    // Makes the button a valued one from the start, so later values are announced as changes.
    setAccessibleValue(dayButton_, {});
    // Mirrors the button's content, which puts an icon after the text.
    dayButton_->setLayoutDirection(Qt::RightToLeft);
    connect(dayButton_, &QPushButton::clicked, this, &DueDatePopover::showDayPicker);
    // Only the AM/PM marker of the locale's short format counts. With "h:mm AP" the letter is
    // found and 14:05 shows as 2:05 PM; with "HH:mm" it is not, and 14:05 stays.
    timePicker_->setDisplayFormat(QLocale().timeFormat(QLocale::ShortFormat).contains(QLatin1Char('a'), Qt::CaseInsensitive)
            ? QStringLiteral("h:mm AP")
            : QStringLiteral("HH:mm"));
    timePicker_->setAccessibleName(tr("Reminder time"));
    // Holds back value changes while digits are being typed, so a half-typed time is not reported.
    timePicker_->setKeyboardTracking(false);
    connect(timePicker_, &QTimeEdit::editingFinished, this, [this] {
        // editingFinished also comes when focus is lost, so a picker that is hidden by then must
        // not write a time.
        if (timePicker_->isVisible()) {
            pickTime(timeText(timePicker_->time()));
        }
    });

    dayLine_ = editorLine({dayMenu_, dateLabel_, nullptr, dayValue_, dayButton_}, dayRule_);
    QWidget* timeLine = editorLine({timeLabel_, nullptr, timePicker_}, timeRule_);

    auto* zone = new QHBoxLayout(zoneLine_);
    zone->setContentsMargins(0, 0, 0, 0);
    zone->setSpacing(5);
    zone->addWidget(zoneIcon_);
    zone->addWidget(zoneNote_);
    zone->addStretch(1);

    note_->setWordWrap(true);
    // 248 - 31 - 10 = 207: the card width less the left and right margins of the notes. A wrapped
    // label needs a known width to work out its height.
    note_->setFixedWidth(207);
    connect(openSettings_, &QPushButton::clicked, this, &DueDatePopover::openNotificationSettings);
    auto* noteColumn = new QVBoxLayout(noteLine_);
    noteColumn->setContentsMargins(0, 0, 0, 0);
    noteColumn->setSpacing(2);
    noteColumn->addWidget(note_);
    noteColumn->addWidget(openSettings_, 0, Qt::AlignLeft);

    auto* notes = new QVBoxLayout;
    notes->setContentsMargins(lineInset, 0, 10, 8);
    notes->setSpacing(4);
    notes->addWidget(zoneLine_);
    notes->addWidget(noteLine_);
    notes_ = row(remindEditor_, notes, 0);

    auto* editor = new QVBoxLayout(remindEditor_);
    editor->setContentsMargins(0, 0, 0, 0);
    editor->setSpacing(0);
    editor->addWidget(dayLine_);
    editor->addWidget(timeLine);
    editor->addWidget(notes_);

    auto* remindBody = new QVBoxLayout;
    remindBody->setContentsMargins(0, 0, 0, 0);
    remindBody->setSpacing(0);
    remindBody->addWidget(remindRow_);
    remindBody->addWidget(remindEditor_);
    embed(remindCard_, row(remindCard_, remindBody, 0));

    embed(repeatCard_, repeatLine());
    connect(repeatMenu_->menu(), &QMenu::triggered, this, [this](QAction* action) {
        // Repeat choices carry a string key; an action with other data or none leaves the repeat
        // alone.
        if (action->data().typeId() == QMetaType::QString) {
            setRepeat(action->data().toString());
        }
    });

    for (QWidget* card : {static_cast<QWidget*>(monthCard_), static_cast<QWidget*>(remindCard_),
             static_cast<QWidget*>(repeatCard_)}) {
        card->setFixedWidth(cardWidth);
        // Cards keep the height their content asks for; spare height goes to the stretch added
        // after them.
        card->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        outer->addWidget(card);
    }
    header->setFixedWidth(cardWidth);
    outer->addStretch(1);

    auto* document = new FlippedView;
    stack_ = new QWidget(document);
    // Setting the layout moves the header and cards from the popover to the stack.
    stack_->setLayout(outer);
    stack_->setFixedWidth(width);
    stack_->setAccessibleName(tr("When"));
    // Keeps the stack's size limits in step with its layout as rows appear and disappear.
    outer->setSizeConstraint(QLayout::SetMinAndMaxSize);

    scroller_ = new QScrollArea(this);
    scroller_->setFrameShape(QFrame::NoFrame);
    scroller_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroller_->verticalScrollBar()->setStyle(kit::ScrollBarStyle::shared());
    scroller_->setWidget(document);
    // The scroll area leaves the document's size alone, so tall content scrolls instead of being
    // squeezed. The document must be given its size explicitly.
    scroller_->setWidgetResizable(false);
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(scroller_);
}

QWidget* DueDatePopover::headerRow()
{
    headerIcon_->setFixedWidth(16);
    // Ignored drops the heading's text width from the layout, and the stretch of 1 gives it
    // whatever is left. A long heading is thus cut short instead of pushing Clear All out of the
    // row.
    heading_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    connect(clearAll_, &QPushButton::clicked, this, &DueDatePopover::clearEverything);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(6, 0, 4, 0);
    line->setSpacing(8);
    line->addWidget(headerIcon_);
    line->addWidget(heading_, 1);
    line->addWidget(clearAll_);
    return row(this, line, 38);
}

// The symbol name is only stored as a property here; no icon is set. The step is captured by
// value, -1 or +1 month for the two arrows.
HoverImageButton* DueDatePopover::arrow(const QString& symbol, const QString& name, int step)
{
    auto* button = new HoverImageButton(this);
    button->setIconSize(QSize(11, 11));
    button->setFixedSize(24, 24);
    button->setAccessibleName(name);
    button->setProperty("symbol", symbol);
    connect(button, &QAbstractButton::clicked, this, [this, step] { browse(step); });
    return button;
}

QWidget* DueDatePopover::monthHeader()
{
    previous_ = arrow(QStringLiteral("chevron.left"), tr("Previous month"), -1);
    next_ = arrow(QStringLiteral("chevron.right"), tr("Next month"), +1);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(11, 2, 6, 0);
    line->setSpacing(2);
    line->addWidget(monthTitle_);
    line->addStretch(1);
    line->addWidget(previous_);
    line->addWidget(next_);
    return row(this, line, 34);
}

// A null entry in views stands for a stretch, so what follows it moves to the right edge. The
// line's separator is handed back through rule, for the caller to keep.
QWidget* DueDatePopover::editorLine(const std::vector<QWidget*>& views, QFrame*& rule)
{
    auto* line = new QHBoxLayout;
    line->setContentsMargins(lineInset, 0, 10, 0);
    line->setSpacing(8);
    for (QWidget* view : views) {
        if (view) {
            line->addWidget(view);
        } else {
            line->addStretch(1);
        }
    }
    QWidget* box = row(this, line, 32);
    // The separator is a child of the box but not in its layout, so it lies over the top edge and
    // takes no room. It runs from 31 to the card's right edge, 248 - 31 = 217 pixels, and is drawn
    // purely by its background fill.
    rule = new QFrame(box);
    rule->setFrameShape(QFrame::NoFrame);
    rule->setAutoFillBackground(true);
    rule->setFixedHeight(1);
    rule->move(lineInset, 0);
    rule->resize(cardWidth - lineInset, 1);
    return box;
}

QWidget* DueDatePopover::repeatLine()
{
    repeatIcon_->setFixedWidth(17);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(12, 0, 6, 0);
    line->setSpacing(2);
    line->addWidget(repeatIcon_);
    line->addSpacing(0);
    line->addWidget(repeatLabel_);
    line->addStretch(1);
    line->addWidget(repeatMenu_);
    return row(repeatCard_, line, 34);
}

QDateTime DueDatePopover::now() const
{
    return model_.clock().now();
}

QTimeZone DueDatePopover::zone() const
{
    return model_.timeZone();
}

// The moment is moved to the model's zone before the date is taken: 23:30 UTC in a zone two hours
// ahead is 01:30, so the key is the next day's. Keys in this form sort as text in date order.
QString DueDatePopover::today() const
{
    return now().toTimeZone(zone()).date().toString(QStringLiteral("yyyy-MM-dd"));
}

// A failed read is logged and comes back as an empty optional, so callers need only one check.
// Only TfError is caught; other exceptions pass through.
std::optional<TaskRecord> DueDatePopover::task() const
{
    try {
        return model_.store().fetch<TaskRecord>(taskID_);
    } catch (const TfError& error) {
        qWarning("the When popover could not read its to-do: %s", error.what());
        return std::nullopt;
    }
}

// Handles failure as task() does: an empty result does not tell why, only the log does.
std::optional<ReminderRecord> DueDatePopover::reminder() const
{
    try {
        return model_.store().reminder(taskID_);
    } catch (const TfError& error) {
        qWarning("the When popover could not read the reminder: %s", error.what());
        return std::nullopt;
    }
}

std::optional<int> DueDatePopover::availableHeight() const
{
    if (!chip_ || !chip_->window() || !chip_->screen()) {
        return std::nullopt;
    }
    const QRect visible = chip_->screen()->availableGeometry();
    const int chipBottom = chip_->mapToGlobal(QPoint(0, chip_->height())).y();
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. With a last row of 1079
    // and the chip ending at 700, this gives 1080 - 700 - 24 = 356. With the chip ending at 900
    // only 156 remain and the minimum of 320 is returned, so the result can exceed the room below.
    return std::max(minimumRoom, visible.bottom() + 1 - chipBottom - screenMargin);
}

// Keeps what follows the last slash: "America/Argentina/Buenos_Aires" becomes "Buenos Aires". A
// name without a slash, such as "UTC", is kept whole.
QString DueDatePopover::city(const QString& zoneID)
{
    const qsizetype slash = zoneID.lastIndexOf(QLatin1Char('/'));
    QString city = slash < 0 ? zoneID : zoneID.mid(slash + 1);
    return city.replace(QLatin1Char('_'), QLatin1Char(' '));
}

// Gives a note only if the reminder has a valid zone other than the local one and its instant can
// be parsed. Zones are compared by id, so two ids with the same offset still get a note. An
// instant of 07:00 UTC set in Europe/Paris and read in Europe/London in winter gives "Paris time ·
// 07:00 in London".
std::optional<QString> DueDatePopover::zoneNote(const ReminderRecord& reminder, const QTimeZone& here)
{
    if (!reminder.timeZone) {
        return std::nullopt;
    }
    const QTimeZone there(reminder.timeZone->toUtf8());
    if (!there.isValid() || *reminder.timeZone == QString::fromUtf8(here.id())) {
        return std::nullopt;
    }
    const std::optional<QDateTime> instant = ReminderRule::parseInstant(reminder.remindAt);
    if (!instant) {
        return std::nullopt;
    }
    return tr("%1 time · %2 in %3")
        .arg(city(*reminder.timeZone), instant->toTimeZone(here).toString(QStringLiteral("HH:mm")),
            city(QString::fromUtf8(here.id())));
}

// Pads both parts to two digits whatever the locale, so 9:05 gives "09:05". Seconds are dropped,
// and an invalid time gives "00:00".
QString DueDatePopover::timeText(const QTime& time)
{
    const QTime shown = time.isValid() ? time : QTime(0, 0);
    return QStringLiteral("%1:%2").arg(shown.hour(), 2, 10, QLatin1Char('0')).arg(shown.minute(), 2, 10, QLatin1Char('0'));
}

// Reads the first two numbers as hour and minute and ignores the rest: "14:30:15" gives 14:30, "7"
// gives 7:00 and an empty text 9:00. Numbers out of range, as in "25:10", make the whole time fall
// back to 9:00.
QTime DueDatePopover::timeOf(const QString& text)
{
    std::vector<int> numbers;
    for (const QString& part : text.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int number = part.toInt(&ok, 10);
        if (ok) {
            numbers.push_back(number);
        }
    }
    const int hour = numbers.empty() ? 9 : numbers[0];
    const int minute = numbers.size() < 2 ? 0 : numbers[1];
    const QTime time(hour, minute);
    return time.isValid() ? time : QTime(9, 0);
}

// A key that cannot be read gives the system's current date, so the result is always a date and
// never an error text.
QString DueDatePopover::longDate(const QString& day)
{
    const std::optional<QDate> date = When::readKey(day);
    return QLocale().toString(date ? *date : QDate::currentDate(), QLocale::LongFormat);
}

QString DueDatePopover::dueLabel(const QString& day)
{
    return tr("Due %1").arg(longDate(day));
}

// A choice without a type or interval matches no rule. A rule without an interval counts as every
// 1, so it matches the choice with interval 1.
bool DueDatePopover::repeatChoice(const When::RepeatChoice& choice, const QString& type,
    const std::optional<std::int64_t>& interval)
{
    if (!choice.type || !choice.interval) {
        return false;
    }
    return *choice.type == type && *choice.interval == interval.value_or(1);
}

// Uses the same default as repeatChoice(): type "weekly" gives "weekly:1" both without an interval
// and with 1, so the two share one key.
QString DueDatePopover::repeatKey(const QString& type, const std::optional<std::int64_t>& interval)
{
    return type + QLatin1Char(':') + QString::number(interval.value_or(1));
}

} // namespace tf::app
