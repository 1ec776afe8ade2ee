#include "app/detail/thread/MetaLineLabel.h"

#include <QPainter>

#include <algorithm>

namespace tf::app::detail {

MetaLineLabel::MetaLineLabel(QWidget* parent) : kit::ElidedLabel(parent) {}

void MetaLineLabel::setLine(const QString& text, std::optional<kit::TextRange> faint)
{
    faint_ = faint;
    if (text == this->text()) {
        // QLabel skips an equal text, so only the look may have changed.
        update();
        return;
    }
    setText(text);
}

void MetaLineLabel::paintEvent(QPaintEvent* event)
{
    if (!faint_) {
        kit::ElidedLabel::paintEvent(event);
        return;
    }
    // Drawn in three runs along one line: before the stretch, the stretch
    // and after it, cut where the elided text ends (the ellipsis goes with
    // the run it replaces).
    const QString shown = shownText();
    const int size = int(shown.size());
    const int cuts[] = {0, std::clamp(faint_->location, 0, size), std::clamp(faint_->end(), 0, size), size};
    const QColor ink = palette().color(foregroundRole());
    QColor faded = ink;
    faded.setAlphaF(ink.alphaF() * fainter);
    QPainter painter(this);
    painter.setFont(font());
    const QFontMetricsF metrics(font());
    const QRectF area = contentsRect();
    const int vertical = int(alignment() & Qt::AlignVertical_Mask);
    for (int run = 0; run < 3; ++run) {
        const int from = cuts[run];
        const int to = cuts[run + 1];
        if (to <= from) {
            continue;
        }
        const double left = area.left() + metrics.horizontalAdvance(shown.left(from));
        painter.setPen(run == 1 ? faded : ink);
        painter.drawText(QRectF(left, area.top(), std::max(0.0, area.right() + 1 - left), area.height()),
            vertical | Qt::AlignLeft | Qt::TextSingleLine, shown.mid(from, to - from));
    }
}

} // namespace tf::app::detail
