/*
 * Turns nested items into Markdown task lines and gets a title back from one pasted line. The two
 * directions are not symmetrical: writing keeps the tick and the depth, while reading takes a
 * single line and returns nothing but its title.
 */
#include "core/present/TaskMarkdown.h"

#include "core/model/values/Text.h"

#include <QStringList>

namespace tf::TaskMarkdown {

namespace {

void write(const Item& item, int depth, QStringList& lines)
{
    lines.push_back(QString(depth * 2, QLatin1Char(' ')) + (item.completed ? QStringLiteral("- [x] ") : QStringLiteral("- [ ] ")) +
        item.title);
    for (const Item& subtask : item.subtasks)
        write(subtask, depth + 1, lines);
}

QString dropLeadingSpaces(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    return text.mid(i);
}

} // namespace

QString text(const std::vector<Item>& items)
{
    QStringList lines;
    for (const Item& item : items)
        write(item, 0, lines);
    return lines.join(QLatin1Char('\n'));
}

std::optional<QString> title(const QString& line)
{
    QString rest = Text::trimmedSpacesAndTabs(line);
    static const QString bullets[] = {QStringLiteral("-"), QStringLiteral("*"), QStringLiteral("\u2022")};
    // The bullet goes before a box is looked for, and each loop stops at its first hit: "- [x] -
    // Milk" becomes "[x] - Milk", then "- Milk", which keeps its own dash.
    for (const QString& bullet : bullets) {
        if (rest.startsWith(bullet)) {
            rest = dropLeadingSpaces(rest.mid(bullet.size()));
            break;
        }
    }
    static const QString boxes[] = {QStringLiteral("[ ]"), QStringLiteral("[x]"), QStringLiteral("[X]"),
        QStringLiteral("\u2610"), QStringLiteral("\u2611")};
    for (const QString& box : boxes) {
        if (rest.startsWith(box)) {
            rest = dropLeadingSpaces(rest.mid(box.size()));
            break;
        }
    }
    rest = Text::trimmedSpacesAndTabs(rest);
    // A lone "-" or "- [ ]" arrives here empty and counts as no title.
    if (rest.isEmpty())
        return std::nullopt;
    return rest;
}

} // namespace tf::TaskMarkdown
