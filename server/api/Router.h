#pragma once

#include "core/model/values/JSONValue.h"
#include "server/api/ApiCall.h"
#include "server/api/Params.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace tf::server {

struct ServerContext;

// Routes a method and a path to its handler. Patterns are written with
// "{name}" for one path segment ("/lists/{id}/children"); a literal segment
// wins over a "{…}" one where both would match.
class Router {
public:
    enum class Auth {
        None,   // sign-in requests
        Bearer, // needs a valid token
        Optional, // takes the caller when the token is valid
    };
    using Handler = std::function<JSONValue(ApiCall&)>;
    // Adds what a route's every refusal carries to its error body.
    using Refusals = std::function<JSONValue(const ServerContext&, JSONValue body)>;

    struct Route {
        QString method;
        QString pattern;
        Handler handler;
        // GET only: the typed parameters it reads.
        std::vector<Params::Spec> params;
        Auth auth = Auth::Bearer;
        // Unset: refusals as they are. Applied to every refusal of the
        // route, whoever gives it: the service before the handler runs
        // (size, JSON, rate), the handler, or the connection while the
        // body is read.
        Refusals refusals;
    };

    struct Match {
        const Route* route;
        QStringList args;
    };

    void add(Route route);
    void get(const QString& pattern, std::vector<Params::Spec> params, Handler handler, Auth auth = Auth::Bearer);
    void post(const QString& pattern, Handler handler, Auth auth = Auth::Bearer);
    void put(const QString& pattern, Handler handler, Auth auth = Auth::Bearer);
    void del(const QString& pattern, Handler handler, Auth auth = Auth::Bearer);

    // `segments` are the percent-decoded segments of the path below the
    // router's root.
    std::optional<Match> match(const QString& method, const QStringList& segments) const;

    // The refusals of every route that has its own.
    std::vector<Refusals> refusals() const;

    // Splits an encoded path ("/a/b%2Fc") into decoded segments
    // (["a", "b/c"]); nullopt when it does not start with "/".
    static std::optional<QStringList> segments(const QString& encodedPath);
    // The same, only for a path of `count` segments (nullopt for any
    // other): most requests pass routes that want another count, and are
    // not split for them.
    static std::optional<QStringList> segments(const QString& encodedPath, qsizetype count);

private:
    struct Entry {
        Route route;
        QStringList parts;
    };
    std::vector<Entry> entries_;
};

} // namespace tf::server
