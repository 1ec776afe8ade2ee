/*
 * Works out how far text has to be raised to sit in the middle of a fixed-height line, by laying
 * out one letter and comparing its baseline with the centred one. A request becomes a text key;
 * only a key not yet cached leads to a layout, whose result is kept, a zero included. The cache
 * and the counter are plain statics without a lock.
 */
#include "app/shell/BaselineOffset.h"

#include "core/present/PathSegment.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

namespace tf::app {
namespace {

QHash<QString, double>& baselineCache()
{
    static QHash<QString, double> cache;
    return cache;
}

int& layoutCount()
{
    static int count = 0;
    return count;
}

// Whole numbers keep one decimal, as "19.0"; others their shortest form.
QString keyNumber(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::abs(value) < 1e15) {
        return QString::number(qint64(value)) + QStringLiteral(".0");
    }
    return PathSegment::number(value);
}

double measureBaseline(const QFont& font, double lineHeight)
{
    ++layoutCount();
    QTextDocument scratch;
    scratch.setDocumentMargin(0);
    scratch.setDefaultFont(font);
    scratch.setTextWidth(1000);
    scratch.setPlainText(QStringLiteral("X"));
    QTextBlockFormat fixed;
    fixed.setLineHeight(lineHeight, QTextBlockFormat::FixedHeight);
    QTextCursor(&scratch).setBlockFormat(fixed);
    scratch.documentLayout();
    // Asking for the size makes the document lay itself out, so that the block has a line to read.
    scratch.size();
    const QTextLayout* layout = scratch.firstBlock().layout();
    if (!layout || layout->lineCount() == 0) {
        return 0;
    }
    const QTextLine line = layout->lineAt(0);
    const double y = line.y() + line.ascent();
    const QFontMetricsF metrics(font);
    // With a line height of 20, ascent 12 and descent 4, spare is 2 and the centred baseline 14,
    // so a baseline found at 17 gives an offset of 3.
    const double spare = (lineHeight - (metrics.ascent() + metrics.descent())) * 0.5;
    const double offset = y - (metrics.ascent() + spare);
    return std::isfinite(offset) && offset > 0 ? offset : 0;
}

} // namespace

QString baselineKey(const QFont& font, double lineHeight)
{
    // QFontInfo tells the font really in use, so requests that resolve to the same face and size
    // share an entry.
    const QFontInfo info(font);
    const QString face = info.family() + QLatin1Char('-') + info.styleName();
    return face + QLatin1Char('/') + keyNumber(info.pixelSize()) + QLatin1Char('/') + keyNumber(lineHeight);
}

double baselineOffset(const QFont& font, double lineHeight)
{
    const QString key = baselineKey(font, lineHeight);
    const auto found = baselineCache().constFind(key);
    if (found != baselineCache().cend()) {
        return *found;
    }
    const double offset = measureBaseline(font, lineHeight);
    baselineCache().insert(key, offset);
    return offset;
}

int baselineLayouts()
{
    return layoutCount();
}


} // namespace tf::app
