/*
 * Keeps the routes in the order they were added and finds the one for a method and a decoded path.
 * add splits each pattern with the same segments function that splits encoded paths, so match only
 * has to compare two lists of equal length, part by part. A Match points into entries_, so it must
 * not be held across a later add, which may move the entries.
 */
#include "server/api/Router.h"

#include <QUrl>

#include <algorithm>

namespace tf::server {

namespace {

bool isPlaceholder(const QString& part)
{
    return part.startsWith(QLatin1Char('{')) && part.endsWith(QLatin1Char('}'));
}

} // namespace

void Router::add(Route route)
{
    // Split before the route is moved into its entry. A pattern without a leading slash gives no
    // parts, and so matches only the root path.
    QStringList parts = segments(route.pattern).value_or(QStringList());
    entries_.push_back(Entry{std::move(route), std::move(parts)});
}

std::vector<Router::Refusals> Router::refusals() const
{
    std::vector<Refusals> out;
    for (const Entry& e : entries_) {
        if (e.route.refusals)
            out.push_back(e.route.refusals);
    }
    return out;
}

void Router::get(const QString& pattern, std::vector<Params::Spec> params, Handler handler, Auth auth)
{
    add(Route{QStringLiteral("GET"), pattern, std::move(handler), std::move(params), auth, {}});
}

void Router::post(const QString& pattern, Handler handler, Auth auth)
{
    add(Route{QStringLiteral("POST"), pattern, std::move(handler), {}, auth, {}});
}

void Router::put(const QString& pattern, Handler handler, Auth auth)
{
    add(Route{QStringLiteral("PUT"), pattern, std::move(handler), {}, auth, {}});
}

void Router::del(const QString& pattern, Handler handler, Auth auth)
{
    add(Route{QStringLiteral("DELETE"), pattern, std::move(handler), {}, auth, {}});
}

std::optional<Router::Match> Router::match(const QString& method, const QStringList& segments) const
{
    std::optional<Match> best;
    int bestLiterals = -1;
    for (const Entry& entry : entries_) {
        if (entry.route.method != method || entry.parts.size() != segments.size())
            continue;
        QStringList args;
        int literals = 0;
        bool ok = true;
        for (int i = 0; i < segments.size() && ok; ++i) {
            if (isPlaceholder(entry.parts[i])) {
                // A placeholder never takes an empty segment: "/lists/" does not match
                // "/lists/{id}".
                ok = !segments[i].isEmpty();
                args.append(segments[i]);
            } else {
                ok = entry.parts[i] == segments[i];
                ++literals;
            }
        }
        // For "/lists/new", the pattern "/lists/new" has 2 literals and beats "/lists/{id}" with
        // 1, in whichever order they were added. On a tie the earlier route stays. Starting at -1
        // lets a route without literals be chosen at all.
        if (ok && literals > bestLiterals) {
            best = Match{&entry.route, std::move(args)};
            bestLiterals = literals;
        }
    }
    return best;
}

std::optional<QStringList> Router::segments(const QString& encodedPath)
{
    if (!encodedPath.startsWith(QLatin1Char('/')))
        return std::nullopt;
    QStringList out;
    const QStringList raw = encodedPath.mid(1).split(QLatin1Char('/'));
    // Decoded only after the split, so "%2F" becomes a slash inside its segment and does not start
    // a new one.
    for (const QString& part : raw)
        out.append(QUrl::fromPercentEncoding(part.toUtf8()));
    // The root "/" splits into one empty part and becomes an empty list; "/join/" keeps its empty
    // last segment.
    if (out.size() == 1 && out.front().isEmpty())
        out.clear();
    return out;
}

std::optional<QStringList> Router::segments(const QString& encodedPath, qsizetype count)
{
    // Encoded, a segment holds no slash: each one follows one ("/" has none).
    if (encodedPath.count(QLatin1Char('/')) != std::max<qsizetype>(count, 1))
        return std::nullopt;
    // One slash fits both "/" with 0 segments and "/join" with 1, so the size is compared again
    // after the split.
    auto out = segments(encodedPath);
    if (!out || out->size() != count)
        return std::nullopt;
    return out;
}

} // namespace tf::server
