/*
 * Builds the widgets of a row from its entry in rows_. makeRowView picks the builder by the
 * variant's alternative and returns a view without a parent for its caller to place; the pieces
 * inside have that view as an ancestor and go with it. Invitations, day headings and the empty row
 * use fixed positions in a 408-wide row, while an event's cards, reference and link take their
 * frames from layout(). Clicks lead back to reveal, toggleExpanded or join, and context menus are
 * attached through giveMenu.
 */
#include "app/settings/ActivityViewController.h"

#include "app/settings/ActivityBubble.h"
#include "app/settings/ActivityCheckbox.h"
#include "app/settings/ActivityColors.h"
#include "app/settings/ActivityConnector.h"
#include "app/settings/ActivityFill.h"
#include "app/settings/ActivityFont.h"
#include "app/settings/ActivityLink.h"
#include "app/settings/ActivitySentence.h"
#include "app/settings/ActivityText.h"
#include "app/settings/ActivityTodoCard.h"
#include "app/shell/AppModel.h"
#include "app/views/controls/FlippedView.h"
#include "app/views/people/AvatarView.h"
#include "core/present/AgentStore.h"
#include "core/present/MemberName.h"
#include "kit/desktop/DesktopColors.h"
#include "kit/text/PlainToolTip.h"

#include <QMenu>
#include <QPushButton>

#include <cmath>

namespace tf::app {

namespace {

// Floors the origin but rounds the size on its own, so a piece keeps its size wherever its frame
// falls: x 10.5 with width 20.4 becomes x 10, width 20.
QRect snapped(const QRectF& frame)
{
    return QRect(static_cast<int>(std::floor(frame.x())), static_cast<int>(std::floor(frame.y())),
        static_cast<int>(std::lround(frame.width())), static_cast<int>(std::lround(frame.height())));
}

// The name the store can give for the id wins; otherwise the model's userName for it is wrapped as
// a MemberName, so the rows always have one to show.
MemberName actorName(AppModel& model, const std::optional<QString>& actorID)
{
    if (std::optional<MemberName> stored = present::memberName(model.store(), actorID)) {
        return *stored;
    }
    return MemberName(model.userName(actorID), false, std::nullopt);
}

// Without an actor id the tool tip names nobody, even though the sentence still shows what
// actorName gave.
QString plainName(const MemberName& name, const std::optional<QString>& actorID)
{
    return actorID ? name.plain() : QString();
}

void placeAvatar(AppModel& model, QWidget& row, const std::optional<QString>& actorID, int top)
{
    auto* avatar = new AvatarView(model, 24, &row);
    avatar->setUserID(actorID);
    avatar->setGeometry(20, top, 24, 24);
}

// HexArgb writes the alpha first, as in #ff336699, which is the order Qt style sheets read. The
// radius of 12 is half the button's height of 24, which makes its ends round.
QString joinStyle(const QColor& ground)
{
    return QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 12px; }")
        .arg(ground.name(QColor::HexArgb));
}

} // namespace

QWidget* ActivityViewController::makeRowView(int row, const Palette& palette)
{
    const Row& value = rows_.at(static_cast<std::size_t>(row));
    if (const auto* invitation = std::get_if<InvitationRow>(&value)) {
        // The first invitation sits 10 lower than the others, the same extra room dayRow gives a
        // first heading (13 against 3).
        return invitationRow(invitation->item, invitation->first ? 12 : 2, palette);
    }
    if (const auto* day = std::get_if<DayRow>(&value)) {
        return dayRow(*day);
    }
    if (const auto* event = std::get_if<EventRow>(&value)) {
        return eventRow(event->event, event->joined, palette);
    }
    return emptyRow();
}

QWidget* ActivityViewController::dayRow(const DayRow& day)
{
    auto* row = new FlippedView;
    auto* label = new ActivityText(ActivityLayout::dayTitle(day.day), activityFont(13, QFont::DemiBold),
        kit::DesktopColors::secondaryLabel(), row);
    label->setGeometry(18, day.first ? 13 : 3, 368, 16);
    return row;
}

QWidget* ActivityViewController::emptyRow()
{
    // The activity mode has one text for an empty feed; a history tells a fetch still to come from
    // one that brought nothing.
    QString text = tr("Nothing new.");
    if (history_) {
        text = history_->loaded ? tr("Nothing yet.") : tr("Loading\u2026");
    }
    auto* row = new FlippedView;
    auto* label = new ActivityText(text, activityFont(13), kit::DesktopColors::secondaryLabel(), row);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(0, 0, feedWidth, static_cast<int>(ActivityLayout::emptyHeight));
    return row;
}

QWidget* ActivityViewController::invitationRow(const ActivityItem& item, double top, const Palette& palette)
{
    auto* row = new FlippedView;
    const int y = static_cast<int>(top);
    auto* card = new ActivityTodoCard(false, palette, row);
    card->setGeometry(8, y, 392, 38);
    placeAvatar(model_, *row, item.actorID, y + 7);

    auto* joinButton = new QPushButton(tr("Join"), row);
    joinButton->setObjectName(QStringLiteral("join"));
    joinButton->setFlat(true);
    joinButton->setFont(activityFont(12, QFont::DemiBold));
    joinButton->setStyleSheet(joinStyle(ActivityLayout::readableLinkColor(palette)));
    joinButton->setCursor(Qt::PointingHandCursor);
    // The builder gets the item without its index, so the index is looked up by id. The button
    // keeps it as a number, and join checks the range and the kind again when clicked.
    const auto first = std::find_if(rows_.begin(), rows_.end(), [&](const Row& other) {
        const auto* invitation = std::get_if<InvitationRow>(&other);
        return invitation && invitation->item.id() == item.id();
    });
    const int tag = first == rows_.end() ? 0 : static_cast<int>(first - rows_.begin());
    joinButton->setProperty("tag", tag);
    joinButton->setGeometry(340, y + 7, 48, 24);
    connect(joinButton, &QPushButton::clicked, this, [this, tag] { join(tag); });

    const MemberName name = actorName(model_, item.actorID);
    // An invitation without a list title names its place by the item's text.
    const QString place = item.listTitle.value_or(item.text);
    const QString verb = tr("invited you to");
    auto* sentence = new ActivitySentence(name.name, name.owner, std::nullopt, 12, verb, place, row);
    // The join button is placed first because its left edge bounds the sentence: 340 - 8 - 56
    // leaves 276. With a top of 12 the sentence's y is 23.5, cut to 23; with 2 it is 13.
    sentence->setGeometry(QRect(56, static_cast<int>(top + 11.5), joinButton->x() - 8 - 56, 15));
    if (name.spoken != name.name) {
        sentence->name()->setAccessibleName(name.spoken);
    }
    row->setToolTip(kit::plainToolTip(plainName(name, item.actorID) + QLatin1Char(' ') + verb + QLatin1Char(' ') + place));

    if (item.membershipID) {
        const QString membershipID = *item.membershipID;
        auto* menu = new QMenu(row);
        // The action's parent is the menu, so both go together. When there is nothing to report
        // the menu is deleted, and the row gets no empty popup.
        QAction* report = reportItemMaker() ? reportItemMaker()(membershipID, model_, menu) : nullptr;
        if (report) {
            menu->addAction(report);
            giveMenu(*row, menu);
        } else {
            delete menu;
        }
    }
    return row;
}

QWidget* ActivityViewController::eventRow(const ActivityFeed::Event& event, bool joined, const Palette& palette)
{
    const ActivityLayout::Event laid = layout(event);
    auto* row = new FlippedView;
    const MemberName name = actorName(model_, event.actorID);
    row->setToolTip(kit::plainToolTip(
        plainName(name, event.actorID) + QLatin1Char(' ') + event.verb + QLatin1Char(' ') + event.place));
    if (joined) {
        auto* line = new ActivityFill(row);
        line->setColor(activityLineColor());
        // The line to the next event starts 8 below the 24-high avatar and ends 5 above the row's
        // bottom. In a row 255 high it is 218 long, from 32 to 250; a row too short for it gets
        // length 0.
        line->setGeometry(31, 32, 1, std::max(0, static_cast<int>(laid.height) - 24 - 8 - 5));
    }
    placeAvatar(model_, *row, event.actorID, 0);

    auto* time = new ActivityText(event.time.relative, activityFont(12, activityTimeWeight),
        kit::DesktopColors::secondaryLabel(), row);
    time->setObjectName(QStringLiteral("time"));
    time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const int w = time->fittingWidth();
    // Right-aligned by its measured width: 30 wide gives 360.5, cut to x 360, so the right edge is
    // at 390. The sentence below uses this x, hence the time is placed first.
    time->setGeometry(static_cast<int>(388 - w + 2.5), 3, w, 15);

    // Comments and mentions leave the place out of the sentence; where the layout has a reference,
    // addEventContent prints it there as the title. The tool tip names it in both cases.
    const bool onTask = event.kind == ActivityItem::Kind::commented || event.kind == ActivityItem::Kind::mentioned;
    auto* sentence = new ActivitySentence(name.name, name.owner, event.via(), 12, event.verb,
        onTask ? QString() : event.place, row);
    // Ends 8 before the time: with the time at x 360 the width is 298, and 54 + 298 is 352. The
    // width is kept from going negative when the time is very wide.
    sentence->setGeometry(54, 3, std::max(0, time->x() + 2 - 8 - 56), 15);
    if (name.spoken != name.name) {
        const std::optional<QString> via = event.via();
        // The accessible name is set only where the spoken form differs from the shown one, and
        // then has to carry the "via" part too.
        sentence->name()->setAccessibleName(via ? name.spoken + QStringLiteral(" via ") + *via : name.spoken);
    }
    addEventContent(*row, event, laid, palette);
    if (laid.link) {
        addLink(*row, event, *laid.link);
    }
    return row;
}

void ActivityViewController::addEventContent(QWidget& row, const ActivityFeed::Event& event,
    const ActivityLayout::Event& laid, const Palette& palette)
{
    // The click handlers are plain callbacks, not connections with this view as context, so they
    // check a weak pointer. They copy the ids because event and line are references that end with
    // this call.
    QPointer<ActivityViewController> self(this);
    for (const ActivityLayout::Card& placed : laid.cards) {
        const ActivityFeed::Line& line = placed.line;
        auto* card = new ActivityTodoCard(line.text, line.done, palette, line.detail, line.taskID.has_value(), &row);
        card->setGeometry(snapped(placed.frame));
        card->setOnClick([self, listID = event.listID, taskID = line.taskID] {
            if (self) {
                self->reveal(listID, taskID);
            }
        });
        // Outside the history mode restoreMenu gives null, which giveMenu ignores, so the card
        // keeps its default context menu policy.
        giveMenu(*card, restoreMenu(line, card));
    }
    if (!laid.reference) {
        return;
    }
    const ActivityLayout::Reference& reference = *laid.reference;
    // The bubble shows the first line of the list in use. If that list is empty, the box is
    // unchecked, the bubble has no text and no menu is made.
    const std::vector<ActivityFeed::Line>& shown = expanded_.contains(event.id()) ? event.allLines : event.lines;
    const ActivityFeed::Line* first = shown.empty() ? nullptr : &shown.front();
    auto* box = new ActivityCheckbox(first && first->done, palette, &row);
    box->setGeometry(snapped(reference.box));
    auto* title = new ActivityText(event.place, activityFont(13), kit::DesktopColors::label(), &row);
    title->setMaximumLines(2);
    title->setToolTip(kit::plainToolTip(event.place));
    // Moves the left edge 2 to the left and leaves the right edge where it was, so the title gets
    // 2 wider.
    title->setGeometry(snapped(reference.title.adjusted(-2, 0, 0, 0)));
    auto* connector = new ActivityConnector(&row);
    connector->setColor(activityLineColor());
    connector->setGeometry(snapped(reference.connector));
    auto* bubble = new ActivityBubble(first ? first->text : QString(), palette, &row);
    bubble->setGeometry(snapped(reference.bubble));
    bubble->setOnClick([self, listID = event.listID, taskID = event.taskID] {
        if (self) {
            self->reveal(listID, taskID);
        }
    });
    if (first) {
        giveMenu(*bubble, restoreMenu(*first, bubble));
    }
}

void ActivityViewController::addLink(QWidget& row, const ActivityFeed::Event& event, const ActivityLayout::Link& link)
{
    auto* view = new ActivityLink(&row);
    view->setObjectName(QStringLiteral("link"));
    view->setGeometry(snapped(link.frame));
    const QColor tint = kit::DesktopColors::secondaryLabel();
    ActivityLink::symbolView(link.symbol, true, tint, view)->setGeometry(0, 1, 10, 10);
    auto* text = new ActivityText(link.text, activityFont(11), tint, view);
    const int w = text->fittingWidth();
    text->setGeometry(12, 0, w, 13);
    if (link.trailing) {
        // The text starts at 12 and is w wide, so the trailing symbol follows it after a gap of 2.
        ActivityLink::symbolView(*link.trailing, true, tint, view)->setGeometry(w + 14, 1, 10, 10);
    }
    QPointer<ActivityViewController> self(this);
    // The event is captured by value: toggleExpanded needs its id long after this call, when rows_
    // may have been rebuilt.
    view->setOnClick([self, event, action = link.action] {
        if (!self) {
            return;
        }
        if (action == ActivityLayout::Link::Action::toggle) {
            self->toggleExpanded(event);
        } else {
            self->reveal(event.listID, event.taskID);
        }
    });
}

void ActivityViewController::giveMenu(QWidget& view, QMenu* menu)
{
    if (!menu) {
        return;
    }
    // The flags are passed on because setParent without them would clear the popup flag and make
    // the menu an ordinary child drawn inside the view.
    menu->setParent(&view, menu->windowFlags());
    view.setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is the connection's context and the view's child, so the raw pointers in the
    // handler are used only while both exist. The signal gives a position in the view, which popup
    // needs in screen coordinates.
    connect(&view, &QWidget::customContextMenuRequested, menu,
        [menu, target = &view](const QPoint& at) { menu->popup(target->mapToGlobal(at)); });
}

} // namespace tf::app
