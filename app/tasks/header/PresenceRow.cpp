/*
 * Builds a row of overlapping avatars and rings as child widgets placed by hand. show compares a
 * token of the people with the last one and, when it differs, deletes the old children, adds each
 * person in order and then cuts the overlaps. The cutting comes last because it needs the finished
 * lists of avatars and rings, which share their index with the people.
 */
#include "app/tasks/header/PresenceRow.h"

#include "app/shell/AppModel.h"
#include "app/tasks/header/PresenceCutOut.h"
#include "app/views/controls/PresenceRing.h"
#include "app/views/people/AvatarView.h"
#include "core/model/records/UserRecord.h"
#include "core/present/AgentStore.h"
#include "core/present/ForgivingRead.h"
#include "core/store/Store.h"
#include "kit/text/PlainToolTip.h"

#include <QMouseEvent>

#include <cmath>

namespace tf::app {

namespace {

int whole(double points)
{
    return static_cast<int>(std::lround(points));
}

} // namespace

PresenceRow::PresenceRow(AppModel& model, const AvatarStack& stack, QWidget* parent)
    : QWidget(parent), model_(model), stack_(stack)
{
    setCursor(Qt::PointingHandCursor);
}

bool PresenceRow::show(const std::vector<HeaderPerson>& people)
{
    const QString token = HeaderPerson::token(people);
    if (token == token_ && avatars_.size() == people.size()) {
        return false;
    }
    token_ = token;
    clear();
    for (size_t i = 0; i < people.size(); ++i) {
        addPerson(people[i], static_cast<int>(i));
    }
    cutOverlaps(people);
    updateGeometry();
    adjustSize();
    return true;
}

void PresenceRow::clear()
{
    // The lists hold plain pointers to children of this row, so they are emptied right after the
    // deletes and never keep a dead one.
    for (AvatarView* avatar : avatars_) {
        delete avatar;
    }
    for (PresenceRing* ring : rings_) {
        delete ring;
    }
    avatars_.clear();
    rings_.clear();
    ringOf_.clear();
}

QString PresenceRow::nameOf(const QString& userID) const
{
    // Without a stored name, the model's own name for the ID is used.
    const std::optional<MemberName> stored
        = present::orNeutral([&] { return present::memberName(model_.store(), userID); }, std::optional<MemberName>());
    return stored ? stored->plain() : MemberName(model_.userName(userID), false, std::nullopt).plain();
}

bool PresenceRow::isAgent(const QString& userID) const
{
    return present::orNeutral(
        [&] {
            const std::optional<UserRecord> user = model_.store().fetch<UserRecord>(userID);
            return user && user->isAgent();
        },
        false);
}

void PresenceRow::addPerson(const HeaderPerson& person, int index)
{
    const int size = whole(stack_.size);
    const QString name = nameOf(person.userID);
    // The step between avatars is rounded once and then multiplied, so all steps are equal. With
    // size 24 and overlap 6 the step is 18, and the third avatar (index 2) starts at 4 + 2 * 18 =
    // 40.
    const QRect place(margin + index * whole(stack_.size - stack_.overlap), margin, size, size);

    PresenceRing* ring = nullptr;
    if (person.presence != HeaderPerson::Presence::away) {
        const bool idle = person.presence == HeaderPerson::Presence::idle;
        // Made before its avatar and so stacked beneath it, as later siblings lie on top.
        ring = new PresenceRing(this);
        ring->setColor(idle ? PresenceRing::idle() : PresenceRing::here());
        ring->setAccessibleName(name + (idle ? QStringLiteral(" is here (idle)") : QStringLiteral(" is here")));
        ring->setGeometry(place.adjusted(-margin, -margin, margin, margin));
        ring->show();
        rings_.push_back(ring);
    }
    // Pushed even when null, so that ringOf_ keeps one entry per avatar while rings_ skips those
    // away.
    ringOf_.push_back(ring);

    auto* avatar = new AvatarView(model_, size, this);
    avatar->setInitialsSize(std::round(stack_.size * stack_.initialsScale));
    avatar->setUserID(person.userID);
    avatar->setGeometry(place);
    switch (person.presence) {
    case HeaderPerson::Presence::away:
        avatar->setToolTip(kit::plainToolTip(name));
        break;
    case HeaderPerson::Presence::here:
        avatar->setToolTip(kit::plainToolTip(tr("%1 is here").arg(name)));
        break;
    case HeaderPerson::Presence::idle:
        avatar->setToolTip(kit::plainToolTip(tr("%1 is here (idle)").arg(name)));
        break;
    }
    avatar->setAccessibleName(name);
    avatar->show();
    avatars_.push_back(avatar);
}

void PresenceRow::cutOverlaps(const std::vector<HeaderPerson>& people)
{
    for (size_t i = 0; i + 1 < people.size(); ++i) {
        const QPainterPath kept = presenceCutOut(isAgent(people[i + 1].userID), stack_);
        avatars_[i]->setCutOut(kept);
        if (PresenceRing* ring = ringOf_[i]) {
            // The ring's widget starts one margin left of and above its avatar, so the avatar's
            // origin is (4, 4) in the ring's coordinates and the shape has to move by that much.
            ring->setCutOut(kept.translated(margin, margin));
        }
    }
}

QSize PresenceRow::sizeHint() const
{
    if (avatars_.empty()) {
        return QSize(0, 0);
    }
    const int count = static_cast<int>(avatars_.size());
    // Uses the same rounded step as addPerson. Three avatars of 24 with overlap 6 take 24 + 2 * 18
    // = 60, and 68 with both margins.
    const int width = whole(stack_.size) + (count - 1) * whole(stack_.size - stack_.overlap);
    return QSize(width + 2 * margin, whole(stack_.size) + 2 * margin);
}

void PresenceRow::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the row doesn't count, so a press can be called off by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace tf::app
