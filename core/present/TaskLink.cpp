/*
 * Writes links to to-dos and finds the to-do id in a text. Reading tries a bare UUID first, then
 * an app link, then a web link, and gives the id in lower case; the writing functions insert the
 * id as given, without checking it. Matching builds on the reading: a text that yields an id
 * selects by that id alone, and other text is compared with titles and the ends of ids.
 */
#include "core/present/TaskLink.h"

#include "core/model/values/Text.h"

#include <QStringList>
#include <QUrlQuery>

namespace tf::TaskLink {

namespace {

bool isHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

std::optional<QString> lowerUUID(const QString& text)
{
    if (!isUUID(text))
        return std::nullopt;
    return text.toLower();
}

std::optional<QString> fromAppLink(const QUrl& url, const QStringList& path)
{
    if (url.host().toLower() != QLatin1String("task") || path.size() != 1)
        return std::nullopt;
    return lowerUUID(path.front());
}

std::optional<QString> fromWebLink(const QUrl& url, const QStringList& path)
{
    // A third part that is no UUID does not end the search: the query is still looked at below.
    if (path.size() == 3 && path[0] == QLatin1String("app") && path[1] == QLatin1String("tasks")) {
        if (auto found = lowerUUID(path[2]))
            return found;
    }
    if (path.isEmpty() || path.front() != QLatin1String("app"))
        return std::nullopt;
    for (const auto& [name, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        // The first item named task decides: if its value is no UUID the answer is none, even
        // where a later one would fit.
        if (name == QLatin1String("task"))
            return lowerUUID(value);
    }
    return std::nullopt;
}

} // namespace

const QSet<QString>& schemes()
{
    static const QSet<QString> all{QStringLiteral("tf"), QStringLiteral("tallyforge")};
    return all;
}

bool isUUID(const QString& text)
{
    if (text.size() != 36)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != u'-' : !isHex(text[i]))
            return false;
    }
    return true;
}

QString string(const QString& id)
{
    return QStringLiteral("tf://task/") + id;
}

QUrl url(const QString& id)
{
    return QUrl(string(id), QUrl::StrictMode);
}

QString webPath(const QString& id)
{
    return QStringLiteral("/app/tasks/") + id;
}

std::optional<QString> id(const QString& text)
{
    QString s = Text::trimmed(text);
    // Takes off one pair of angle brackets; spaces just inside them stay, as trimming came before.
    if (s.size() >= 2 && s.startsWith(u'<') && s.endsWith(u'>'))
        s = s.mid(1, s.size() - 2);
    if (auto bare = lowerUUID(s))
        return bare;
    const QUrl url(s, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    const QStringList path = url.path(QUrl::FullyDecoded).split(u'/', Qt::SkipEmptyParts);
    if (schemes().contains(scheme))
        return fromAppLink(url, path);
    if (scheme == QLatin1String("https") || scheme == QLatin1String("http"))
        return fromWebLink(url, path);
    return std::nullopt;
}

QString text(const std::vector<Copied>& items)
{
    // A single item is copied as its bare link, without the title; no items give an empty text.
    if (items.size() == 1)
        return string(items.front().id);
    QStringList lines;
    for (const Copied& item : items)
        lines.push_back(item.title + QStringLiteral(" \u2014 ") + string(item.id));
    return lines.join(u'\n');
}

std::vector<TaskRecord> matching(const QString& text, const std::vector<TaskRecord>& tasks)
{
    std::vector<TaskRecord> out;
    if (const auto linked = id(text)) {
        for (const TaskRecord& task : tasks) {
            // The linked id is already in lower case, so a stored id with capitals would not match
            // without this.
            if (task.id.toLower() == *linked)
                out.push_back(task);
        }
        return out;
    }
    // Text of up to three characters is compared with titles only: "abc" finds no id, while "abcd"
    // finds ids starting or ending with it. Ids are compared here with case, titles without.
    const bool byID = Text::characterCount(text) > 3;
    const QString title = Text::lowercased(text);
    for (const TaskRecord& task : tasks) {
        const bool idMatches = byID && (task.id.startsWith(text) || task.id.endsWith(text));
        if (idMatches || Text::lowercased(task.title) == title)
            out.push_back(task);
    }
    return out;
}

} // namespace tf::TaskLink
