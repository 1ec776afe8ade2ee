/*
 * Builds a to-do row from child widgets, places them by hand and turns clicks into calls on the
 * model. The tick box and star lead to toggleCompleted() and toggleStarred(), while presses and
 * moves over the title are tested against its hashtags. layOut() works from the right edge
 * inwards: star, shown indicators, then title and meta line in the room left over. What the row
 * shows is held in content_, which counts only while hasContent_ is true.
 */
#include "app/tasks/cells/TaskCell.h"

#include "app/shell/AppModel.h"
#include "app/tasks/cells/TaskTitleLabel.h"
#include "app/views/KindTile.h"
#include "app/views/controls/ChipLabel.h"
#include "app/views/controls/CountChip.h"
#include "app/views/controls/HoverImageButton.h"
#include "app/views/marks/ThemeCheckbox.h"
#include "app/views/people/AvatarView.h"
#include "core/store/Store.h"
#include "core/themes/StoreAppearance.h"
#include "core/themes/ThemeSoundPlayer.h"
#include "kit/text/ElidedLabel.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tf::app {

namespace {

constexpr int boxSide = 44;
constexpr int starWidth = 38;
constexpr int starHeight = 44;
constexpr int indicatorSpacing = 8;
constexpr int titleX = boxSide + 4;

MotionContext motionOf(AppModel& model)
{
    return MotionContext{&model.clock(), {}};
}

// Returns the same pointer, so that a widget can be made and named within the initializer list.
template <class View>
View* named(View* view, const QString& name)
{
    view->setObjectName(name);
    return view;
}

} // namespace

TaskCell::TaskCell(AppModel& model, QWidget* parent, KindTile::Sources tiles)
    : QWidget(parent),
      model_(model),
      check_(named(new ThemeCheckbox(this, motionOf(model)), QStringLiteral("check"))),
      kindTile_(new KindTile(std::move(tiles), this)),
      title_(named(new TaskTitleLabel(motionOf(model), this), QStringLiteral("title"))),
      meta_(named(new kit::ElidedLabel(this), QStringLiteral("meta"))),
      herePill_(named(new ChipLabel(this), QStringLiteral("herePill"))),
      chip_(named(new CountChip(this), QStringLiteral("chip"))),
      links_(named(new CountChip(this), QStringLiteral("links"))),
      comments_(named(new CountChip(this), QStringLiteral("comments"))),
      date_(named(new InkLabel(this), QStringLiteral("date"))),
      assignee_(named(new AvatarView(model, assigneeSide, this), QStringLiteral("assignee"))),
      star_(named(new HoverImageButton(this), QStringLiteral("star")))
{
    setObjectName(identifier);
    // Without tracking, moves would arrive only with a button held, and the pointing hand over a
    // hashtag would not appear.
    setMouseTracking(true);
    // Mouse events over these two labels go to the cell itself.
    meta_->setAttribute(Qt::WA_TransparentForMouseEvents);
    date_->setAttribute(Qt::WA_TransparentForMouseEvents);
    kindTile_->setShowsLinkPreview(true);
    kindTile_->hide();
    herePill_->setTextFormat(Qt::PlainText);
    links_->setSymbol(QStringLiteral("link"));
    comments_->setSymbol(QStringLiteral("bubble.left"));
    for (QWidget* hidden : std::initializer_list<QWidget*>{herePill_, chip_, links_, comments_, date_, assignee_}) {
        hidden->hide();
    }
    connect(check_, &QAbstractButton::clicked, this, &TaskCell::toggleCompleted);
    connect(star_, &QAbstractButton::clicked, this, &TaskCell::toggleStarred);
}

int TaskCell::titleRoom(int width, std::span<const int> indicatorWidths)
{
    // A cell 400 wide with indicators of 20 and 50 gives 400 - 38 - 4 = 358, less 28 and 58 is
    // 272, less the title's start at 48 is 224. Every indicator is charged a gap, the leftmost
    // too, which keeps 8 pixels between it and the title.
    int right = width - starWidth - 4;
    for (const int indicator : indicatorWidths) {
        right -= indicator + indicatorSpacing;
    }
    return std::max(0, right - titleX);
}

QString TaskCell::assigneeTooltip(const QString& userID) const
{
    QString name = model_.userName(userID);
    if (name.isEmpty()) {
        name = tr("Someone");
    }
    return tr("Assigned to %1").arg(name);
}

void TaskCell::toggleCompleted()
{
    if (!hasContent_) {
        return;
    }
    // A to-do that cannot be read is ticked as the row shows it; the model answers for it.
    std::optional<TaskRecord> stored;
    try {
        stored = model_.store().fetch<TaskRecord>(content_.task.id);
    } catch (const std::exception&) {
        stored.reset();
    }
    // The stored record is preferred, since the row's copy may be behind it; the copy also serves
    // when the store has no such record.
    const TaskRecord task = stored.value_or(content_.task);
    const CompletionTap tap = model_.tapCompletion(task, model_.completionDelay());
    if (tap == CompletionTap::complete) {
        const Appearance look = [&] {
            try {
                return themes::appearance(model_.store());
            } catch (const std::exception&) {
                // Only the sound depends on the appearance, so a failed read falls back to the
                // default and the completion stands.
                return Appearance::defaultAppearance();
            }
        }();
        if (look.soundOn) {
            ThemeSoundPlayer::shared().play(look.sound());
        }
    }
    // The click may have changed the box by itself, so it is set back to what the content says.
    // content_ is read after the tap, so a change the tap made to it counts.
    check_->setCheckState(content_.state.checked ? Qt::Checked : Qt::Unchecked);
    check_->update();
}

void TaskCell::toggleStarred()
{
    if (hasContent_) {
        model_.setStarred({content_.task.id}, !content_.task.starred);
    }
}

std::vector<TagHit> TaskCell::pressableTags() const
{
    if (!hasContent_ || content_.state.struck) {
        return {};
    }
    return hashtagRectsOnLine(*title_, title_->document(), title_->visibleWidth());
}

void TaskCell::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (const std::optional<QString> tag = hashtagAt(pressableTags(), event->position())) {
            // Accepting and returning keeps a press on a tag from also reaching the base class as
            // a press on the row.
            event->accept();
            emit model_.searchFor(*tag);
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

void TaskCell::mouseMoveEvent(QMouseEvent* event)
{
    if (hashtagAt(pressableTags(), event->position())) {
        setCursor(Qt::PointingHandCursor);
    } else {
        unsetCursor();
    }
    QWidget::mouseMoveEvent(event);
}

void TaskCell::leaveEvent(QEvent* event)
{
    unsetCursor();
    QWidget::leaveEvent(event);
}

void TaskCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void TaskCell::layOut()
{
    const int h = height();
    const int w = width();
    check_->setGeometry(0, (h - boxSide) / 2, boxSide, boxSide);
    // Centred on the box, a tile of side 22 starts at 22 - 11 = 11.
    const int tileX = tileInset_ ? 8 : boxSide / 2 - tileSide_ / 2;
    kindTile_->setGeometry(tileX, (h - tileSide_) / 2, tileSide_, tileSide_);
    const int starX = w - starWidth;
    star_->setGeometry(starX, 1, starWidth, starHeight);

    // The indicators hug the star; the date never shrinks.
    int right = starX - 4;
    // Listed from right to left: the assignee stands next to the star, the pill nearest the title.
    QWidget* const indicators[] = {assignee_, date_, comments_, links_, chip_, herePill_};
    std::vector<int> widths;
    for (QWidget* shown : indicators) {
        // isHidden() tells whether the widget itself was hidden. isVisible() would be false for
        // all of them before the window shows, and the layout would miss the indicators.
        if (shown->isHidden()) {
            continue;
        }
        const QSize size = shown == assignee_ ? QSize(assigneeSide, assigneeSide) : shown->sizeHint();
        if (!widths.empty()) {
            right -= indicatorSpacing;
        }
        widths.push_back(size.width());
        right -= size.width();
        shown->setGeometry(right, (h - size.height()) / 2, size.width(), size.height());
    }
    const int room = titleRoom(w, widths);
    // The title gives way to the meta line last.
    const int titleWidth = std::min(room, int(std::ceil(title_->naturalWidth())));
    const int titleHeight = title_->sizeHint().height();
    const int titleY = (h - titleHeight) / 2;
    title_->setGeometry(titleX, titleY, titleWidth, titleHeight);
    const int metaX = titleX + titleWidth + 10;
    // A hidden meta line takes no room, and measuring its text is dear.
    const int metaWidth
        = meta_->isHidden() ? 0 : std::max(0, std::min(room - titleWidth - 10, meta_->sizeHint().width()));
    const QFontMetrics titleMetrics(title_->font());
    const QFontMetrics metaMetrics(meta_->font());
    // Both texts share the title's baseline, so fonts of different sizes still line up.
    const int baseline = titleY + titleMetrics.ascent();
    meta_->setGeometry(metaX, baseline - metaMetrics.ascent(), metaWidth, metaMetrics.height());
}

void TaskCell::pictureArrived(const QString& taskID)
{
    // The cell is reused for other to-dos, so a picture for one it no longer shows is ignored.
    // configure() is handed content_ itself here and must cope with its argument being that
    // member.
    if (hasContent_ && content_.task.id == taskID) {
        configure(content_);
    }
}

} // namespace tf::app
