/*
 * Paints the small mark of a related item. The configure methods choose a look and copy the
 * palette's colours, and paintEvent draws from those alone. Links and files are the exception: a
 * child tile covers the mark and is shown only for them.
 */
#include "app/detail/related/RelatedMark.h"

#include "app/detail/related/LinkSymbol.h"
#include "app/shell/AppModel.h"
#include "app/shell/Palette.h"
#include "app/shell/ThemeColor.h"
#include "app/views/KindTile.h"
#include "app/views/marks/ShapePaths.h"
#include "core/model/records/TaskRecord.h"
#include "core/present/ItemFilter.h"

#include <QPainter>
#include <QPainterPath>

namespace tf::app::detail {

namespace {

// A missing kind and an unknown raw value both count as a to-do, so the item still gets a mark.
TaskRecord::Kind kindOf(const TaskRecord& item)
{
    if (!item.kindValue) {
        return TaskRecord::Kind::todo;
    }
    return TaskRecord::kindFromRawValue(*item.kindValue).value_or(TaskRecord::Kind::todo);
}

} // namespace

RelatedMark::RelatedMark(QWidget* parent) : QWidget(parent)
{
    setFixedSize(side, side);
    tile_ = new KindTile(this);
    tile_->setGeometry(rect());
    tile_->hide();
}

void RelatedMark::takeColors(const Palette& palette)
{
    muted_ = themeColor(palette.colors.fillBase);
    accent_ = themeColor(palette.colors.solidBase);
    tick_ = themeColor(palette.colors.onSolid);
    ink_ = themeColor(palette.colors.fgSecondary);
}

void RelatedMark::configure(const TaskRecord& item, const Palette& palette, AppModel& model,
    std::function<void()> onChange)
{
    takeColors(palette);
    switch (kindOf(item)) {
    case TaskRecord::Kind::page:
        look_ = Look::page;
        setAccessibleName(tr("Page"));
        break;
    case TaskRecord::Kind::link:
    case TaskRecord::Kind::file: {
        look_ = Look::tile;
        // Only the tile takes onChange; a page or to-do has nothing to load and drops it.
        tile_->configure(item, ItemFilter::fileType(item, model.store()), palette, model, std::move(onChange));
        setAccessibleName(tile_->label());
        break;
    }
    case TaskRecord::Kind::todo:
        look_ = item.completed ? Look::todoDone : Look::todo;
        setAccessibleName(tr("To-do"));
        break;
    }
    // The same mark can be configured again with another kind, so the tile is hidden as well as
    // shown here.
    tile_->setVisible(look_ == Look::tile);
    update();
}

void RelatedMark::configureUnseen(const Palette& palette)
{
    takeColors(palette);
    look_ = Look::unseen;
    tile_->hide();
    // An item that cannot be shown has no kind to announce, and a name from an earlier item must
    // not remain.
    setAccessibleName(QString());
    update();
}

void RelatedMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const QRectF bounds = rect();
    switch (look_) {
    case Look::todo:
    case Look::todoDone: {
        QPainterPath square;
        // At 18 pixels the corner radius is 18 * 7 / 24 = 5.25.
        square.addRoundedRect(bounds, w * 7 / 24, w * 7 / 24);
        painter.fillPath(square, look_ == Look::todo ? muted_ : accent_);
        if (look_ == Look::todoDone) {
            painter.fillPath(roundedCrossPath(bounds), tick_);
        }
        break;
    }
    case Look::page: {
        // At 18 pixels u is 4, so the bars start at y 2, 6, 10 and 14; the last is 11.16 wide,
        // like the short end of a paragraph.
        const double u = (w - 4) / 3.5;
        for (int k = 0; k < 4; ++k) {
            QPainterPath bar;
            bar.addRoundedRect(QRectF(0, 2 + k * u, k == 3 ? 0.62 * w : w, 2), 1, 1);
            painter.fillPath(bar, muted_);
        }
        break;
    }
    case Look::tile:
        break;
    case Look::unseen: {
        const kit::DrawnImage symbol = linkSymbolImage(ink_, false, QString());
        if (!symbol.isNull()) {
            symbol.draw(painter, bounds.adjusted(1, 1, -1, -1));
        }
        break;
    }
    }
}

} // namespace tf::app::detail
