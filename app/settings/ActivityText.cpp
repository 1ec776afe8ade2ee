/*
 * Draws a label's runs itself instead of leaving it to QLabel, which only holds the joined text
 * and the first run's font. One-line labels are painted run by run and cut at the first run that
 * does not fit; labels of more lines are wrapped and painted in the first run's font and colour.
 * The static `wrap` serves both painting and `measure`, so measured heights and drawn lines follow
 * the same breaks.
 */
#include "app/settings/ActivityText.h"

#include "app/settings/ActivityFont.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace tf::app {

ActivityText::ActivityText(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
}

ActivityText::ActivityText(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
    : ActivityText(parent)
{
    setRuns({{text, font, color, QColor()}});
}

void ActivityText::setRuns(std::vector<Run> runs)
{
    runs_ = std::move(runs);
    QString whole;
    for (const Run& run : runs_) {
        whole += run.text;
    }
    // With no runs the label keeps the font it had.
    if (!runs_.empty()) {
        setFont(runs_.front().font);
    }
    setText(whole);
    update();
}

void ActivityText::setMaximumLines(int lines)
{
    // Zero or a negative count becomes one line.
    maximumLines_ = std::max(1, lines);
    setWordWrap(maximumLines_ > 1);
    update();
}

void ActivityText::setLineHeight(double height)
{
    lineHeight_ = height;
    update();
}

double ActivityText::lineHeight() const
{
    return lineHeight_ > 0 ? lineHeight_ : QFontMetricsF(font()).height();
}

int ActivityText::fittingWidth() const
{
    // Runs of 30.2 and 12.5 give 4 + 42.7 = 46.7, returned as 47. Rounding up keeps the text from
    // being cut by a fraction of a pixel.
    double width = 2 * inset;
    for (const Run& run : runs_) {
        width += QFontMetricsF(run.font).horizontalAdvance(run.text);
    }
    return static_cast<int>(std::ceil(width));
}

QSize ActivityText::sizeHint() const
{
    // This is the size on one line, even for a label that wraps; whoever places a wrapped label
    // must give it its height.
    return QSize(fittingWidth(), static_cast<int>(std::ceil(lineHeight())));
}

QSize ActivityText::minimumSizeHint() const
{
    // Lets a layout shrink the label below its text, which is then elided.
    return QSize(0, 0);
}

QStringList ActivityText::wrap(const QString& text, const QFont& font, double width)
{
    QStringList lines;
    QTextLayout layout(text, font);
    QTextOption option;
    // Breaks inside a word only when the word alone is too wide for a line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1.0, width));
        lines.push_back(text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    // There is at least one line, so empty text still measures one line high.
    if (lines.isEmpty()) {
        lines.push_back(QString());
    }
    return lines;
}

QFont ActivityText::titleFont()
{
    return activityFont(13);
}

QFont ActivityText::commentFont()
{
    return activityFont(13);
}

// `width` is the room for the text alone, while `shownLines` first takes 4 off the label's width
// for the insets. A label must therefore be 4 wider than the measured width to break alike. A
// comment of three lines measures 3 * 17 = 51, which holds on screen only if the label's line
// height is set to 17 too.
double ActivityText::measure(const QString& text, ActivityLayout::Text kind, double width)
{
    if (kind == ActivityLayout::Text::comment) {
        return wrap(text, commentFont(), width).size() * commentLineHeight;
    }
    const QFont font = titleFont();
    return wrap(text, font, width).size() * QFontMetricsF(font).height();
}

QStringList ActivityText::shownLines() const
{
    const QFont first = runs_.empty() ? font() : runs_.front().font;
    QStringList lines = maximumLines_ > 1 ? wrap(text(), first, width() - 2 * inset) : QStringList{text()};
    // The lines past the limit are joined to the last one kept, so that eliding has something to
    // cut. With a limit of 2 and five wrapped lines, the first stays and the other four become one
    // elided line.
    if (lines.size() > maximumLines_) {
        QString rest;
        for (qsizetype i = maximumLines_ - 1; i < lines.size(); ++i) {
            rest += lines[i];
        }
        lines = lines.mid(0, maximumLines_ - 1);
        lines.push_back(rest);
    }
    if (!lines.isEmpty()) {
        lines.back() = QFontMetricsF(first).elidedText(lines.back().trimmed(), Qt::ElideRight, width() - 2 * inset);
    }
    return lines;
}

void ActivityText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (maximumLines_ > 1) {
        paintWrapped(painter);
    } else {
        paintOneLine(painter);
    }
}

void ActivityText::paintOneLine(QPainter& painter) const
{
    const double whole = fittingWidth();
    double x = inset;
    if (alignment() & Qt::AlignRight) {
        // `whole` includes both insets: in a width of 100, text with a `whole` of 60 starts at 42
        // when right-aligned and at 22 when centred. Text that is too wide starts at the left
        // inset.
        x = std::max(0.0, width() - whole) + inset;
    } else if (alignment() & Qt::AlignHCenter) {
        x = std::max(0.0, (width() - whole) / 2) + inset;
    }
    for (const Run& run : runs_) {
        const QFontMetricsF metrics(run.font);
        const double room = width() - inset - x;
        if (room <= 0) {
            break;
        }
        const double advance = metrics.horizontalAdvance(run.text);
        const QString shown = advance <= room ? run.text : metrics.elidedText(run.text, Qt::ElideRight, room);
        const double baseline = (height() - metrics.height()) / 2 + metrics.ascent();
        painter.setFont(run.font);
        painter.setPen(run.color);
        painter.drawText(QPointF(x, baseline), shown);
        const double drawn = metrics.horizontalAdvance(shown);
        if (run.strike.isValid()) {
            // The half puts the one-pixel line in the middle of a pixel row.
            const double y = std::round(baseline - metrics.xHeight() / 2) + 0.5;
            painter.setPen(QPen(run.strike, 1));
            painter.drawLine(QPointF(x, y), QPointF(x + drawn, y));
        }
        x += drawn;
        // This run was elided, so the ones after it are dropped.
        if (advance > room) {
            break;
        }
    }
}

void ActivityText::paintWrapped(QPainter& painter) const
{
    if (runs_.empty()) {
        return;
    }
    // The text of later runs is drawn too, but their fonts, colours and strikes are not used here.
    const Run& run = runs_.front();
    const QFontMetricsF metrics(run.font);
    painter.setFont(run.font);
    painter.setPen(run.color);
    double top = 0;
    for (const QString& line : shownLines()) {
        const double baseline = top + (lineHeight() - metrics.height()) / 2 + metrics.ascent();
        painter.drawText(QPointF(inset, baseline), line.trimmed());
        top += lineHeight();
    }
}

} // namespace tf::app
