/*
 * Sorts a link from outside into join, list, task or other by its text alone. split cuts it into
 * scheme, host and path, and read then tries the forms in turn; whatever fits none comes back as a
 * default link, which is other.
 */
#include "app/launch/IncomingLink.h"

#include "core/present/TaskLink.h"

#include <QRegularExpression>
#include <QStringList>

#include <optional>

namespace tf::app {

namespace {

constexpr qsizetype longestID = 128;

struct Parts {
    QString scheme;
    QString host;
    QString path;
};

// "scheme://host/path?query#fragment", each part as written.
std::optional<Parts> split(const QString& text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    // Refuses text with no colon, an empty scheme, or no "//" after the colon.
    if (colon <= 0 || text.mid(colon + 1, 2) != QStringLiteral("//")) {
        return std::nullopt;
    }
    Parts parts;
    parts.scheme = text.left(colon);
    QString rest = text.mid(colon + 3);
    const qsizetype end = rest.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (end >= 0) {
        rest.truncate(end);
    }
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    parts.host = slash < 0 ? rest : rest.left(slash);
    parts.path = slash < 0 ? QString() : rest.mid(slash);
    return parts;
}

} // namespace

bool IncomingLink::isWellFormedID(const QString& text)
{
    if (text.isEmpty() || text.size() > longestID) {
        return false;
    }
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Plain ASCII ranges, so accented letters and digits of other scripts are refused.
        const bool allowed = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-'
                          || u == '_';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

IncomingLink IncomingLink::read(const QString& text)
{
    const std::optional<Parts> parts = split(text);
    if (!parts) {
        return {};
    }
    if (parts->scheme == QStringLiteral("tallyforge") && parts->host == QStringLiteral("join")) {
        // Exactly one segment, the token: nothing else travels to the server.
        const QString token = parts->path.mid(1);
        // For ".../join/ab/cd" the token would be "ab/cd", and its slash fails the id check.
        if (parts->path.startsWith(QLatin1Char('/')) && isWellFormedID(token)) {
            return {Form::join, text};
        }
        return {};
    }
    if (parts->scheme == QStringLiteral("tallyforge") && parts->host == QStringLiteral("list")) {
        // Empty segments are dropped and later ones ignored: "/ab/cd" gives "ab".
        const QStringList segments = parts->path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (!segments.isEmpty() && isWellFormedID(segments.first())) {
            return {Form::list, segments.first()};
        }
        return {};
    }
    // Only scheme and host are checked here; openTaskLinks reads the id later through TaskLink.
    if (TaskLink::schemes().contains(parts->scheme.toLower()) && parts->host.toLower() == QStringLiteral("task")) {
        return {Form::task, text};
    }
    return {};
}

} // namespace tf::app
