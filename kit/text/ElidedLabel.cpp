#include "kit/text/ElidedLabel.h"

#include <QPainter>
#include <QStyle>

namespace tf::kit {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    // Preferred, not Ignored: a layout takes an ignored widget's size hint
    // as zero, so beside a stretch the label would get no room at all. Its
    // wish is the whole text; the minimum hint lets it shrink to nothing.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QString ElidedLabel::shownText() const
{
    const int room = contentsRect().width();
    const QFontMetrics metrics = fontMetrics();
    QString chosen = text();
    if (shorterFor_ == text()) {
        for (const QString& form : shorter_) {
            if (metrics.horizontalAdvance(chosen) <= room) {
                break;
            }
            chosen = form;
        }
    }
    return metrics.elidedText(chosen, Qt::ElideRight, room);
}

void ElidedLabel::setShorterTexts(QStringList shorter)
{
    shorter_ = std::move(shorter);
    shorterFor_ = text();
    update();
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(area, static_cast<int>(alignment()) | Qt::TextSingleLine, shownText());
}

} // namespace tf::kit
