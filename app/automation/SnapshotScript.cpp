/*
 * Turns a script's text into steps, and a step's argument into numbers, pieces or typed lines. A
 * script goes through steps() first and each step through splitStep(); the argument then goes to
 * the one reader that fits the step. The functions keep no state between calls, and text that is
 * no number gives an empty optional instead of a default value.
 */
#include "app/automation/SnapshotScript.h"

#include <QRegularExpression>

#include <limits>

namespace tf::app::SnapshotScript {

bool isTrimmedSpace(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QString trimSpaces(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmedSpace(text.at(begin))) {
        ++begin;
    }
    // The bound on begin matters for a text of blanks: for two blanks the first loop ends with
    // begin at 2, this one doesn't run, and the result is empty.
    while (end > begin && isTrimmedSpace(text.at(end - 1))) {
        --end;
    }
    return text.mid(begin, end - begin);
}

QStringList steps(const QString& script)
{
    QStringList out;
    for (const QString& piece : script.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        out.append(trimSpaces(piece));
    }
    return out;
}

std::pair<QString, QString> splitStep(const QString& step)
{
    const qsizetype colon = step.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        return {step, QString()};
    }
    QString argument = step.mid(colon + 1);
    // "name:" has an argument, empty but not null, unlike "name".
    if (argument.isNull()) {
        argument = QStringLiteral("");
    }
    return {step.left(colon), argument};
}

std::optional<std::int64_t> number(const QString& text)
{
    qsizetype at = 0;
    bool negative = false;
    if (!text.isEmpty() && (text.at(0) == QLatin1Char('+') || text.at(0) == QLatin1Char('-'))) {
        negative = text.at(0) == QLatin1Char('-');
        at = 1;
    }
    // No digit follows: the text is empty or a sign alone.
    if (at == text.size()) {
        return std::nullopt;
    }
    // Built negative so that the smallest value fits too.
    std::int64_t value = 0;
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    for (; at < text.size(); ++at) {
        const QChar c = text.at(at);
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
        const int digit = c.unicode() - '0';
        // Tests before multiplying, since signed overflow is undefined. Division rounds towards
        // zero, which gives the exact limit: after 922337203685477580 a digit 8 still fits and a 9
        // is refused.
        if (value < (lowest + digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 - digit;
    }
    if (!negative) {
        // The lowest value has no positive counterpart, so 9223372036854775808 without a minus is
        // refused here.
        if (value == lowest) {
            return std::nullopt;
        }
        return -value;
    }
    return value;
}

std::optional<double> decimal(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]+)?$"));
    if (!shape.match(text).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Fails for a well-formed number too large for a double.
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

QStringList pieces(const QString& argument, QChar separator)
{
    return argument.split(separator, Qt::SkipEmptyParts);
}

QStringList typedLines(const QString& argument)
{
    QString text = argument;
    text.replace(QStringLiteral("\\s"), QStringLiteral(" "));
    return text.split(QStringLiteral("\\n"));
}

} // namespace tf::app::SnapshotScript
