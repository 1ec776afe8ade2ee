/*
 * Shows completion rows in a window of tool-tip type that takes no focus. The owner fills it
 * through present and steers it through moveSelection, while a click comes back as picked with the
 * row's number.
 */
#include "kit/tokens/TokenCompletionList.h"

#include <algorithm>

namespace tf::kit {

TokenCompletionList::TokenCompletionList(QWidget* owner)
    : QListWidget(owner), owner_(owner)
{
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { emit picked(row(item)); });
}

void TokenCompletionList::present(const QStringList& rows, const QPoint& anchor)
{
    if (rows.isEmpty()) {
        clear();
        hide();
        return;
    }
    // Rows that are already listed are not rebuilt, but the selection still returns to the first
    // one.
    if (rows != this->rows()) {
        clear();
        addItems(rows);
    }
    setCurrentRow(0);
    const int rowHeight = sizeHintForRow(0);
    // The height stops at eight rows: twelve rows of 18 pixels give 144 plus the frame, and the
    // others scroll.
    const int shown = std::min(static_cast<int>(rows.size()), 8);
    const int width = std::max(owner_->width() / 2, sizeHintForColumn(0) + 24);
    resize(width, rowHeight * shown + 2 * frameWidth());
    move(anchor);
    show();
}

QStringList TokenCompletionList::rows() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i) {
        out.append(item(i)->text());
    }
    return out;
}

int TokenCompletionList::selectedRow() const
{
    return isVisible() ? currentRow() : -1;
}

void TokenCompletionList::moveSelection(int step)
{
    if (count() == 0) {
        return;
    }
    // Stops at both ends instead of wrapping.
    setCurrentRow(std::clamp(currentRow() + step, 0, count() - 1));
}

} // namespace tf::kit
