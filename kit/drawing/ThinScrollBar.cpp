#include "kit/drawing/ThinScrollBar.h"

#include "kit/drawing/RowBands.h"

#include <QPainter>
#include <QRectF>
#include <QStyle>
#include <QStyleOptionSlider>

namespace tf::kit {
namespace {

// Device rows of one band: the handle's straight sides make a span a row,
// its corners a few more.
constexpr int bandRows = 32;

} // namespace

ThinScrollBar::ThinScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent)
{
    setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { width: 7px; background: transparent; margin: 2px 1px; }"
        "QScrollBar::handle:vertical { background: rgba(128, 128, 128, 110); border-radius: 2px; min-height: 24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
}

void ThinScrollBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    // The look has no hovered or pressed parts to show.
    const QRect handle = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    RowBands::paint(painter, QRectF(handle), bandRows, 0, [&](QPainter& into) {
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &into, this);
    });
}

} // namespace tf::kit
