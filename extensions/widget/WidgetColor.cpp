/*
 * Reads a theme's colour text by its shape: a leading # goes to the hex reader, a parenthesis to
 * the number reader. Whatever fits neither, or doesn't give exactly four numbers, ends in the
 * palette's text colour.
 */
#include "extensions/widget/WidgetColor.h"

#include "core/themes/ColorSystem.h"

#include <QGuiApplication>
#include <QPalette>

#include <vector>

namespace tf::widget {
namespace {

bool isBlankOrTab(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString trimmedOfBlanks(const QString& piece)
{
    qsizetype start = 0, end = piece.size();
    while (start < end && isBlankOrTab(piece.at(start)))
        ++start;
    // A piece of blanks only ends with start equal to end and gives an empty text, which then
    // fails to parse as a number.
    while (end > start && isBlankOrTab(piece.at(end - 1)))
        --end;
    return piece.mid(start, end - start);
}

QColor fromHex(const QString& text)
{
    const ColorSystem::Components c = ColorSystem::M::rgb(text);
    return QColor::fromRgbF(static_cast<float>(c[0] / 255.0), static_cast<float>(c[1] / 255.0),
        static_cast<float>(c[2] / 255.0), 1.0f);
}

std::vector<double> numbersInParentheses(const QString& text)
{
    const qsizetype open = text.indexOf(QLatin1Char('('));
    const qsizetype close = text.indexOf(QLatin1Char(')'), open + 1);
    // Without a closing parenthesis, -1 makes mid() take the rest of the text.
    const QString inside = text.mid(open + 1, close < 0 ? -1 : close - open - 1);
    std::vector<double> numbers;
    for (const QString& piece : inside.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const double value = trimmedOfBlanks(piece).toDouble(&ok);
        // Unreadable pieces are dropped, so "(10,x,30,0.5)" gives three numbers and is refused by
        // the count check in widgetColor().
        if (ok)
            numbers.push_back(value);
    }
    return numbers;
}

} // namespace

QColor widgetColor(const QString& text)
{
    if (text.startsWith(QLatin1Char('#')))
        return fromHex(text);
    if (!text.contains(QLatin1Char('(')))
        return primaryLabelColor();
    const std::vector<double> n = numbersInParentheses(text);
    if (n.size() != 4)
        return primaryLabelColor();
    // Only the opacity is already a fraction: 10,20,30,0.5 becomes about 0.039, 0.078, 0.118 and
    // 0.5.
    QColor color = QColor::fromRgbF(static_cast<float>(n[0] / 255.0), static_cast<float>(n[1] / 255.0),
        static_cast<float>(n[2] / 255.0), static_cast<float>(n[3]));
    return color;
}

QColor primaryLabelColor()
{
    return QGuiApplication::palette().color(QPalette::WindowText);
}

} // namespace tf::widget
