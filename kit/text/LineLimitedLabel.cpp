/*
 * Breaks a text into at most a set number of lines and draws them itself. The size hints and the
 * painting both go through shownLines(), so the height asked for matches the lines drawn as long
 * as both see the same width. Nothing is cached: each call lays the text out again.
 */
#include "kit/text/LineLimitedLabel.h"

#include <QPainter>
#include <QTextLayout>

namespace tf::kit {

LineLimitedLabel::LineLimitedLabel(int maximumLines, QWidget* parent) : QLabel(parent), maximumLines_(maximumLines)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QStringList LineLimitedLabel::shownLines(int width) const
{
    QStringList lines;
    if (text().isEmpty() || width <= 0)
        return lines;
    const QString content = text();
    QTextLayout layout(content, font());
    QTextOption option;
    // A single word wider than the label is broken inside rather than running out of it.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // True for the last line allowed, and only if text remains after it: with a maximum of 2,
        // when one line is already held. A text that ends exactly on that line is not elided.
        if (lines.size() + 1 == maximumLines_ && line.textStart() + line.textLength() < content.size()) {
            // The last line shown takes the rest, cut to fit.
            lines << fontMetrics().elidedText(content.mid(line.textStart()).simplified(), Qt::ElideRight, width);
            break;
        }
        lines << content.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

int LineLimitedLabel::heightForWidth(int width) const
{
    const int margins = contentsMargins().top() + contentsMargins().bottom();
    // Two lines with a spacing of 16 and margins of 4 in all give 36; an empty text leaves the
    // margins alone.
    return static_cast<int>(shownLines(width - contentsMargins().left() - contentsMargins().right()).size())
        * fontMetrics().lineSpacing() + margins;
}

QSize LineLimitedLabel::sizeHint() const
{
    // A maximum width set by the owner is taken as the wished width.
    const int width = maximumWidth() < QWIDGETSIZE_MAX ? maximumWidth() : QLabel::sizeHint().width();
    return {width, heightForWidth(width)};
}

QSize LineLimitedLabel::minimumSizeHint() const
{
    return {0, heightForWidth(width())};
}

void LineLimitedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    const QRect area = contentsRect();
    int y = area.top();
    for (const QString& line : shownLines(area.width())) {
        painter.drawText(QRect(area.left(), y, area.width(), fontMetrics().lineSpacing()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
        // The same step heightForWidth() multiplies by.
        y += fontMetrics().lineSpacing();
    }
}

} // namespace tf::kit
