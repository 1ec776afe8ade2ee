/*
 * Draws one user's face and keeps it in step with the store, the decoded pictures and, for a
 * moving agent, a frame clock. reload() reads the user, points the picture slot at the avatar key
 * and takes the image from memory or disk, or else starts a download; a result is used only if the
 * slot still accepts its key. Painting works from the user record and image kept by the last read,
 * not from the store. Changes of visibility or agent state go through updateClock(), which alone
 * starts and stops the animation.
 */
#include "app/views/people/AvatarView.h"

#include "app/shell/AppModel.h"
#include "app/shell/ThemeColor.h"
#include "app/views/people/AgentAvatarDrawing.h"
#include "app/views/people/AvatarPictures.h"
#include "core/media/FileCache.h"
#include "core/model/rules/AgentColor.h"
#include "core/present/AgentAvatar.h"
#include "core/present/AgentStore.h"
#include "core/present/Initials.h"
#include "core/present/StableHash.h"
#include "core/store/Store.h"
#include "kit/desktop/DesktopColors.h"
#include "kit/desktop/Symbols.h"
#include "platform/error/TfError.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

#include <algorithm>

namespace tf::app {

namespace {

// About 60 frames a second: 1000 / 16 = 62.5.
constexpr std::chrono::milliseconds frame{16};

// Stores the value and tells whether it differed, so a setter can skip its repaint or reload when
// nothing moved.
template <class T>
bool assign(T& field, const T& value)
{
    if (field == value) {
        return false;
    }
    field = value;
    return true;
}

} // namespace

AvatarView::AvatarView(AppModel& model, int size, QWidget* parent) : QWidget(parent), model_(model)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
    // This name stands until the first reload. Setting no id on a fresh view changes nothing and
    // so reloads nothing.
    setAccessibleName(QStringLiteral("?"));
    connect(&model_, &AppModel::storeDidChange, this, &AvatarView::reloadIfChanged);
}

void AvatarView::setUserID(const std::optional<QString>& id)
{
    if (assign(userID_, id)) {
        reload();
    }
}

// Affects the drawing only: a known user's own name wins in drawPerson(), and the accessible name
// of an unknown user stays a question mark.
void AvatarView::setFallbackName(const std::optional<QString>& name)
{
    if (assign(fallbackName_, name)) {
        update();
    }
}

void AvatarView::setInitialsSize(const std::optional<double>& pixels)
{
    if (assign(initialsSize_, pixels)) {
        update();
    }
}

// The status feeds the label, the eyes and the decision whether they move, so all three are
// brought up to date.
void AvatarView::setAgentStatus(const std::optional<AgentWorkStatus>& status)
{
    if (assign(agentStatus_, status)) {
        setAccessibleName(agentLabel(user_));
        update();
        updateClock();
    }
}

// Moving the end time further out keeps a running clock and its start, so the eyes go on without a
// jump.
void AvatarView::setAgentLiveUntil(const std::optional<QDateTime>& until)
{
    if (assign(agentLiveUntil_, until)) {
        update();
        updateClock();
    }
}

void AvatarView::setAgentTaskID(const std::optional<QString>& taskID)
{
    if (assign(agentTaskID_, taskID)) {
        update();
    }
}

void AvatarView::setEditable(bool editable)
{
    if (!assign(editable_, editable)) {
        return;
    }
    if (editable_) {
        setCursor(Qt::PointingHandCursor);
    } else {
        unsetCursor();
        // Hover counts only while editable, so it is dropped here; turning editing on again shows
        // no badge until the pointer enters anew.
        hovering_ = false;
    }
    update();
}

std::optional<UserRecord> AvatarView::readUser() const
{
    if (!userID_) {
        return std::nullopt;
    }
    try {
        return model_.store().fetch<UserRecord>(*userID_);
    } catch (const TfError&) {
        // A row that cannot be read is drawn as an unknown user.
        return std::nullopt;
    }
}

// The face is looked up by userID_; the record passed in only supplies the fallback name and has
// to belong to that same id.
QString AvatarView::agentLabel(const std::optional<UserRecord>& user) const
{
    if (auto face = present::agentFace(model_.store(), userID_, agentStatus_, std::nullopt)) {
        return face->label;
    }
    return user ? user->name : QStringLiteral("?");
}

void AvatarView::reload()
{
    user_ = readUser();
    const std::optional<UserRecord>& user = user_;
    drawnName_ = user ? std::optional<QString>(user->name) : std::nullopt;
    drawnAgent_ = user && user->isAgent();
    // An agent reads as its label from the first draw, not only after the
    // next store change.
    setAccessibleName(user && user->isAgent() ? agentLabel(user) : user ? user->name : QStringLiteral("?"));
    const bool needsLoad = slot_.show(user ? user->avatarKey : std::nullopt);
    // Without this the previous user's picture would be painted for the new one until the load
    // ends.
    if (!slot_.loaded) {
        setImage(QImage());
    }
    update();
    // Sent before the load starts, so owners can lay out around the name without waiting for a
    // picture.
    emit reloaded();
    if (needsLoad && user && user->avatarKey) {
        startLoad(*user);
    }
}

// Tries memory and disk within the call, so a picture already here is in place before the next
// paint. Only a miss goes on to the coroutine.
void AvatarView::startLoad(const UserRecord& user)
{
    const std::shared_ptr<FileCache> files = FileCache::shared();
    if (std::optional<QImage> held = AvatarPictures::cachedPicture(user, *files)) {
        if (slot_.didLoad(*user.avatarKey)) {
            setImage(*held);
            update();
            return;
        }
    }
    load(QPointer<AvatarView>(this), user);
}

// Static, with the user held by value and the view through a QPointer, because the view may be
// destroyed while the download is awaited.
QCoro::Task<void> AvatarView::load(QPointer<AvatarView> self, UserRecord user)
{
    // The shared pointer keeps this file cache alive across the wait, even if another one is made
    // the shared cache meanwhile.
    const std::shared_ptr<FileCache> files = FileCache::shared();
    std::optional<QString> path;
    try {
        path = co_await files->avatar(user, self->model_.engine());
    } catch (const TfError&) {
        // A failed download leaves the initials; the next store change that
        // finds the slot unloaded tries again.
    }
    if (!self || !path) {
        co_return;
    }
    // Decoded before the slot is asked, so a picture that comes too late for this view is still
    // held for the next one that shows its key.
    std::optional<QImage> image = AvatarPictures::picture(*user.avatarKey, *path);
    if (image && self->slot_.didLoad(*user.avatarKey)) {
        self->setImage(*image);
        self->update();
    }
}

void AvatarView::reloadIfChanged()
{
    // A commit that touched no user leaves a person's face as drawn, be it
    // a loaded picture or initials with no picture to load; a thread of
    // hundreds of faces then reads nothing. A picture still to load tries
    // again.
    const StoreChange& change = model_.lastChange();
    // Settled means nothing is outstanding: a picture is loaded, or the user was read and has no
    // key. An unknown user has no drawn name, so it is looked up again after each change.
    const bool settled = slot_.loaded || (!slot_.key && drawnName_);
    // An empty set of ids does not say what changed, so it counts as a possible change of users.
    // Agents are never skipped here, because their label is looked up in the store.
    if (!change.ids.empty() && !change.ids.count(EntityType::user) && settled && !drawnAgent_) {
        return;
    }
    const std::optional<UserRecord> user = readUser();
    const std::optional<QString> key = user ? user->avatarKey : std::nullopt;
    const std::optional<QString> name = user ? std::optional<QString>(user->name) : std::nullopt;
    // An unloaded slot is enough for a reload even when the record is the same, which is how a
    // failed download gets its retry.
    if (key != slot_.key || !slot_.loaded || name != drawnName_) {
        reload();
    } else if (user != user_) {
        // Some other field differs. The paint needs the new record, but picture and name stand, so
        // reloaded() is not sent.
        user_ = user;
        update();
    }
    // Repeated outside the branches above, since the label can change while the agent's own record
    // stays equal.
    if (user && user->isAgent()) {
        setAccessibleName(agentLabel(user));
        update();
        updateClock();
    }
}

bool AvatarView::canBeSeen() const
{
    const QWidget* top = window();
    if (!top || !top->isVisible() || top->isMinimized() || !isVisible()) {
        return false;
    }
    const QWindow* handle = top->windowHandle();
    // A widget has no QWindow until its native window is created, and a shown window can still be
    // unexposed; both count as not seen.
    return handle && handle->isExposed();
}

bool AvatarView::agentMoves(const std::optional<UserRecord>& user) const
{
    return user && user->isAgent() &&
           AgentAvatar::moves(agentStatus_, agentLiveUntil_, model_.clock().now(), model_.reduceMotion());
}

// Does nothing when the clock already matches what is wanted, so any event or setter may call it
// freely.
void AvatarView::updateClock()
{
    const bool wanted = canBeSeen() && agentMoves(user_);
    if (wanted && !clockRunning()) {
        clockStart_ = model_.clock().now();
        // Counting up keeps each number distinct from 0 and from earlier clocks. If clock 1 stops
        // and clock 2 starts within one frame, the first coroutine wakes, finds 2 instead of 1 and
        // ends, so two loops never tick together.
        clockGeneration_ = ++clocksMade_;
        runClock(QPointer<AvatarView>(this), clockGeneration_);
    } else if (!wanted && clockRunning()) {
        clockGeneration_ = 0;
        // Without a clock drawAgent() uses time 0 and reduced motion, so this last paint puts the
        // eyes at rest.
        update();
    }
}

QCoro::Task<void> AvatarView::runClock(QPointer<AvatarView> self, std::uint64_t generation)
{
    // Fetched while the view surely exists; after each sleep `self` has to be tested before it is
    // touched.
    Clock& clock = self->model_.clock();
    while (true) {
        try {
            co_await clock.sleep(frame);
        } catch (const ClockStopped&) {
            co_return;
        }
        if (!self || self->clockGeneration_ != generation) {
            co_return;
        }
        if (self->agentLiveUntil_ && *self->agentLiveUntil_ > clock.now()) {
            self->update();
            emit self->ticked();
        } else {
            // Past the live time there is no tick. If updateClock() stops the clock, the
            // generation becomes 0 and this loop ends at its next waking.
            self->updateClock();
        }
    }
}

// Moves the event filters to the window the view is in now. The widget reports show, hide, state
// and activation; its QWindow reports exposure, so both are filtered when the latter exists.
void AvatarView::watchWindow()
{
    QWidget* top = window();
    if (watchedWindow_ == top) {
        return;
    }
    if (watchedWindow_) {
        watchedWindow_->removeEventFilter(this);
        if (QWindow* handle = watchedWindow_->windowHandle()) {
            handle->removeEventFilter(this);
        }
    }
    watchedWindow_ = top;
    top->installEventFilter(this);
    if (QWindow* handle = top->windowHandle()) {
        handle->installEventFilter(this);
    }
}

bool AvatarView::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        // The native window may have been created only after watchWindow() ran, and Expose arrives
        // through it alone, so the filter is put on it here.
        if (watched == watchedWindow_ && watchedWindow_->windowHandle()) {
            watchedWindow_->windowHandle()->removeEventFilter(this);
            watchedWindow_->windowHandle()->installEventFilter(this);
        }
        [[fallthrough]];
    case QEvent::Hide:
    case QEvent::WindowStateChange:
    case QEvent::Expose:
        updateClock();
        break;
    // The badge belongs to the active window, so hover ends here even if the pointer stays over
    // the view.
    case QEvent::WindowDeactivate:
        setHovering(false);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool AvatarView::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // A new parent can mean another window, so the filters move and the clock is judged against
    // that window.
    if (event->type() == QEvent::ParentChange) {
        watchWindow();
        updateClock();
    }
    return handled;
}

void AvatarView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    watchWindow();
    updateClock();
}

void AvatarView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    updateClock();
}

void AvatarView::setHovering(bool hovering)
{
    if (assign(hovering_, hovering)) {
        update();
    }
}

void AvatarView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (editable_ && isActiveWindow()) {
        setHovering(true);
    }
}

void AvatarView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovering(false);
}

void AvatarView::setCutOut(const std::optional<QPainterPath>& shape)
{
    if (cutOut_ == shape) {
        return;
    }
    cutOut_ = shape;
    update();
}

void AvatarView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (cutOut_) {
        painter.setClipPath(*cutOut_);
    }
    // The drawing below changes clip, font and pen; restoring them lets the badge start from the
    // state set above.
    painter.save();
    if (user_ && user_->isAgent()) {
        drawAgent(painter, *user_);
    } else {
        drawPerson(painter, user_);
    }
    painter.restore();
    if (editable_ && hovering_ && isActiveWindow()) {
        drawBadge(painter);
    }
}

void AvatarView::drawAgent(QPainter& painter, const UserRecord& user)
{
    const bool running = clockRunning();
    // Seconds since this clock started: after five frames of 16 ms, 0.08.
    const double t = running ? static_cast<double>(clockStart_.msecsTo(model_.clock().now())) / 1000.0 : 0;
    const bool reduced = running ? model_.reduceMotion() : true;
    const double phase = AgentAvatar::phase(user.id, agentTaskID_);
    const AgentAvatar::Eyes eyes = AgentAvatar::eyes(agentStatus_, t, reduced, phase);
    const bool dark = model_.palette().colors.dark;
    const QRectF bounds = rect();
    QPainterPath hexagon = agentHexagonPath(bounds, true);
    // Under the default odd-even rule, places where a path overlaps itself would stay unfilled.
    hexagon.setFillRule(Qt::WindingFill);
    painter.fillPath(hexagon, themeColor(AgentColor::of(user).hex(dark)));
    drawAgentEyes(painter, eyes, bounds, true, dark);
}

void AvatarView::setImage(const QImage& image)
{
    // The rounded copy goes with the old image, since roundFace() compares only size and pixel
    // ratio and would keep returning the old face.
    image_ = image;
    face_ = QImage();
}

// The picture scaled into the circle once per size and pixel ratio: scaling
// and clipping it on every paint costs more than a frame for a screen of
// avatars.
const QImage& AvatarView::roundFace(qreal ratio)
{
    // Device pixels: a 40 px view at ratio 1.5 gets a 60 px face, which still draws 40 px wide
    // because the ratio is set on it.
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (face_.size() == pixels && face_.devicePixelRatio() == ratio) {
        return face_;
    }
    face_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    face_.setDevicePixelRatio(ratio);
    face_.fill(Qt::transparent);
    QPainter painter(&face_);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()));
    painter.setClipPath(circle);
    painter.drawImage(QRectF(rect()), image_);
    return face_;
}

void AvatarView::drawPerson(QPainter& painter, const std::optional<UserRecord>& user)
{
    if (!image_.isNull()) {
        painter.drawImage(QPointF(0, 0), roundFace(painter.device()->devicePixelRatioF()));
        return;
    }
    const QRectF bounds = rect();
    QPainterPath circle;
    circle.addEllipse(bounds);
    painter.setClipPath(circle);
    const QString name = user ? user->name : fallbackName_.value_or(QStringLiteral("?"));
    // Only the hue varies with the name, so one name has one colour in every view.
    painter.fillRect(bounds, QColor::fromHsvF(static_cast<float>(StableHash::hue(name)), 0.45f, 0.75f, 1.0f));
    const QString initials = Initials::of(name);
    // A name without letters, such as "42 17", leaves the plain coloured circle.
    if (initials.isEmpty()) {
        return;
    }
    painter.setFont(model_.palette().font(initialsSize_.value_or(0.42 * height()), QFont::DemiBold));
    painter.setPen(Qt::white);
    painter.drawText(bounds, Qt::AlignCenter | Qt::TextSingleLine, initials);
}

void AvatarView::drawBadge(QPainter& painter)
{
    // A 40 px view gets an 18 px badge in its lower right corner; a 24 px one would get 10.8 and
    // is raised to 12.
    const double d = std::max(12.0, 0.45 * width());
    const QRectF circle(width() - d, height() - d, d, d);
    QPainterPath dot;
    dot.addEllipse(circle);
    painter.fillPath(dot, kit::DesktopColors::controlAccent());
    const int side = static_cast<int>(0.55 * d);
    const QPixmap pencil =
        kit::Symbols::pixmap(QStringLiteral("pencil"), QSize(side, side), Qt::white, devicePixelRatioF());
    if (!pencil.isNull()) {
        // The pixmap holds device pixels, so centring needs its size in view coordinates.
        const QSizeF size = pencil.deviceIndependentSize();
        painter.drawPixmap(QPointF(circle.center().x() - size.width() / 2, circle.center().y() - size.height() / 2), pencil);
    }
}

} // namespace tf::app
