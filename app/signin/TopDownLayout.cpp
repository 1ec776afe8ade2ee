/*
 * Stacks widgets and nested layouts from the top and leaves the vertical arithmetic to
 * TopDownStack::place. Items and the gaps after them sit in two parallel vectors that must grow
 * and shrink together. entries() pairs them and sizeOf() measures one; sizeHint() and
 * setGeometry() feed both into the stack, so the size asked for and the frames given follow the
 * same rules.
 */
#include "app/signin/TopDownLayout.h"

#include "app/shell/TopDownStack.h"

#include <QWidget>

#include <algorithm>

namespace tf::app {

TopDownLayout::TopDownLayout(QWidget* parent, int spacing) : QLayout(parent)
{
    setSpacing(spacing);
    setContentsMargins(0, 0, 0, 0);
}

TopDownLayout::~TopDownLayout()
{
    // takeAt shortens the list until it returns null. Deleting a widget item leaves its widget
    // alone.
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

void TopDownLayout::addView(QWidget* view, int spacingAfter)
{
    addChildWidget(view);
    items_.push_back(new QWidgetItem(view));
    after_.push_back(spacingAfter);
    invalidate();
}

void TopDownLayout::addStack(QLayout* stack, int spacingAfter)
{
    addChildLayout(stack);
    items_.push_back(stack);
    after_.push_back(spacingAfter);
    invalidate();
}

void TopDownLayout::addItem(QLayoutItem* item)
{
    items_.push_back(item);
    // Negative means no gap of its own; entries() then uses spacing() as it is at that time.
    after_.push_back(-1);
}

QLayoutItem* TopDownLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? items_[std::size_t(index)] : nullptr;
}

QLayoutItem* TopDownLayout::takeAt(int index)
{
    if (index < 0 || index >= count()) {
        return nullptr;
    }
    QLayoutItem* item = items_[std::size_t(index)];
    items_.erase(items_.begin() + index);
    after_.erase(after_.begin() + index);
    return item;
}

std::vector<TopDownLayout::Entry> TopDownLayout::entries() const
{
    std::vector<Entry> out;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        out.push_back({items_[i], after_[i] < 0 ? spacing() : after_[i]});
    }
    return out;
}

QSize TopDownLayout::sizeOf(const Entry& entry, int width) const
{
    QSize size = entry.item->sizeHint().expandedTo(entry.item->minimumSize());
    // The available width wins over the minimum: an item at least 320 wide gets 300 in a column of
    // 300.
    size.setWidth(std::min(size.width(), width));
    if (entry.item->hasHeightForWidth()) {
        // Asked after the width is capped, because wrapped text grows taller as it narrows.
        size.setHeight(entry.item->heightForWidth(size.width()));
    }
    return size;
}

QSize TopDownLayout::sizeHint() const
{
    std::vector<TopDownStack::Item> column;
    int width = 0;
    for (const Entry& entry : entries()) {
        const bool hidden = entry.item->isEmpty();
        const QSize size = hidden ? QSize() : sizeOf(entry, QWIDGETSIZE_MAX);
        width = std::max(width, size.width());
        column.push_back({size.height(), hidden, entry.spacingAfter});
    }
    return {width, TopDownStack::place(column, width, {}).height};
}

void TopDownLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const std::vector<Entry> all = entries();
    std::vector<TopDownStack::Item> column;
    std::vector<int> widths;
    for (const Entry& entry : all) {
        const bool hidden = entry.item->isEmpty();
        const QSize size = hidden ? QSize() : sizeOf(entry, rect.width());
        widths.push_back(size.width());
        column.push_back({size.height(), hidden, entry.spacingAfter});
    }
    const TopDownStack::Placement placement = TopDownStack::place(column, rect.width(), {});
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (column[i].hidden) {
            continue;
        }
        const QRect frame = placement.frames[i];
        // Frames start at zero, so the rectangle's origin is added. The width is the item's own.
        all[i].item->setGeometry(QRect(rect.left() + frame.left(), rect.top() + frame.top(), widths[i], frame.height()));
    }
}

} // namespace tf::app
