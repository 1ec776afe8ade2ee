/*
 * Keeps records as JSON in one table per request path and computes each reply from them when the
 * request arrives, so a test can change the account between two walks and the next walk sees it. A
 * request passes through `answer`, which tries set failures first, then creates, then the root,
 * the user, and the list and revision routes; what is left is a filtered listing. The root and the
 * user live in their own fields, outside the tables. The fixture at the end installs the account
 * as the server's fallback, and its helpers read back what the engine requested and logged.
 */
#pragma once

// A small account as the server holds it, answering the walk's requests
// through a fake transport (test code only):
//
//   FakeAccount account;
//   account.put(makeList("L1", 7));
//   server->fallback = account.answerer();

#include "core/net/ApiError.h"
#include "testing/sync/WalkFixture.h"
#include "platform/async/Blocking.h"
#include "testing/net/FakeTransport.h"

#include <exception>
#include <map>
#include <optional>
#include <vector>

namespace tf::testing {

class FakeAccount {
public:
    RootRecord root{QStringLiteral("root-1"), 10};
    // Left out of the root reply when null.
    JSONValue personal = JSONValue(QStringLiteral("p1"));
    // Sent instead of the computed root reply when set.
    std::optional<JSONValue> rootReply;
    UserRecord user = makeUser(kMe);
    // False: the combined children route answers 404 "no_route".
    bool combinedRoute = true;
    // Requests of these paths fail with the given error instead.
    std::map<QString, std::exception_ptr> failures;

    // Adds the record, or replaces the one with its id.
    template <class R>
    void put(const R& record)
    {
        std::vector<JSONValue>& kind = objects_[EntityType(R::entityType).path()];
        // Erasing before appending keeps ids unique within a kind, and a replaced record moves to
        // the end of its table, so later listings return it last.
        std::erase_if(kind, [&](const JSONValue& o) { return text(o, "id") == record.id; });
        kind.push_back(wire(record));
    }
    template <class R>
    void remove(const QString& id)
    {
        std::erase_if(objects_[EntityType(R::entityType).path()],
                      [&](const JSONValue& o) { return text(o, "id") == id; });
    }
    void failWith(const QString& path, std::int64_t status, const char* code = "boom")
    {
        // The failure stays until its entry in `failures` is erased, and it hits every method on
        // that path, creates included.
        failures[path] = std::make_exception_ptr(ApiError(status, JSONValue::object({{"error", code}})));
    }

    std::function<JSONValue(const FakeTransport::Request&)> answerer()
    {
        // The function holds a pointer to this account, not a copy: later changes show in its
        // answers, and the account must outlive its use.
        return [this](const FakeTransport::Request& request) { return answer(request); };
    }

    JSONValue answer(const FakeTransport::Request& request)
    {
        if (const auto failure = failures.find(request.path); failure != failures.end())
            std::rethrow_exception(failure->second);
        const QString& path = request.path;
        if (request.method == QStringLiteral("POST"))
            return created(request);
        if (path == QStringLiteral("/root"))
            return rootAnswer(request.body);
        if (path == QStringLiteral("/user"))
            return JSONValue::object({{"object", wire(user)}});
        const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        // "/lists/L1/children" splits into "lists", "L1" and "children", so the middle part is the
        // list's id.
        if (parts.size() == 3 && parts[0] == QStringLiteral("lists") && parts[2] == QStringLiteral("children"))
            return children(parts[1]);
        // "/tasks/revisions" with a "list_id" of "L1" looks in the "/tasks" table; the slash is
        // put back because splitting dropped it.
        if (parts.size() == 2 && parts[1] == QStringLiteral("revisions")) {
            const QString listID = text(request.body, "list_id");
            return JSONValue::object({{"revisions", revisions(QLatin1Char('/') + parts[0], listID)}});
        }
        // A path without a table gives an empty "objects" array, not an error.
        return JSONValue::object({{"objects", JSONValue(listing(path, request.body))}});
    }

    static QString text(const JSONValue& object, const char* key)
    {
        // A missing key and a value that is not a string both read as an empty string, so callers
        // can compare without checking first.
        return object[QString::fromUtf8(key)].value_or(JSONValue()).stringValue().value_or(QString());
    }

private:
    // Keyed by request path with its leading slash, the same form `EntityType::path()` gives.
    std::map<QString, std::vector<JSONValue>> objects_;

    // A create stored at revision 1 and answered as the server does.
    JSONValue created(const FakeTransport::Request& request)
    {
        // The body has to be a JSON object, since the pointer is followed unchecked.
        JSONValue::Object object = *request.body.objectValue();
        object[QStringLiteral("revision")] = 1;
        for (const EntityType type : EntityType::allCases()) {
            // The type comes from the path, and a path matching no entity type is stored without
            // one being set.
            if (type.path() == request.path)
                object[QStringLiteral("type")] = type.rawValue();
        }
        objects_[request.path].push_back(JSONValue(object));
        return JSONValue::object({{"object", JSONValue(object)}, {"changes", JSONValue::array({})}});
    }

    const std::vector<JSONValue>& all(const QString& path) const
    {
        // Static, because the function returns a reference that must stay valid after the call.
        static const std::vector<JSONValue> none;
        const auto found = objects_.find(path);
        return found == objects_.end() ? none : found->second;
    }

    JSONValue rootAnswer(const JSONValue& body) const
    {
        if (rootReply)
            return *rootReply;
        const std::optional<JSONValue> since = body["since"];
        // With the root at revision 10, a "since" of 10 gets only "unchanged"; 9, 11 or no "since"
        // gets the full object.
        if (since && since->intValue() == root.revision)
            return JSONValue::object({{"unchanged", true}});
        JSONValue::Object reply{{QStringLiteral("object"), wire(root)}};
        if (!personal.isNull())
            reply[QStringLiteral("personal")] = personal;
        return JSONValue(std::move(reply));
    }

    // By "ids", by the one filter parameter the walk sends, or the user's own.
    JSONValue::Array listing(const QString& path, const JSONValue& body) const
    {
        JSONValue::Array found;
        // An "ids" array takes precedence over the other filters, and an empty one matches
        // nothing. Without any filter, a path not ending in "_memberships" returns its whole
        // table.
        const JSONValue::Array* ids = body["ids"] ? body["ids"]->arrayValue() : nullptr;
        for (const JSONValue& object : all(path)) {
            bool match = true;
            if (ids)
                match = std::find(ids->begin(), ids->end(), JSONValue(text(object, "id"))) != ids->end();
            else if (body["list_id"])
                match = text(object, "list_id") == text(body, "list_id");
            else if (body["shared_folder_id"])
                match = text(object, "shared_folder_id") == text(body, "shared_folder_id");
            else if (path.endsWith(QStringLiteral("_memberships")))
                match = text(object, "user_id") == kMe;
            if (match)
                found.push_back(object);
        }
        return found;
    }

    JSONValue revisions(const QString& path, const QString& listID) const
    {
        JSONValue::Array entries;
        for (const JSONValue& object : all(path)) {
            if (text(object, "list_id") == listID)
                entries.push_back(JSONValue::object(
                    {{"id", text(object, "id")}, {"revision", object["revision"].value_or(JSONValue())}}));
        }
        return JSONValue(entries);
    }

    JSONValue children(const QString& listID) const
    {
        if (!combinedRoute)
            throw ApiError(404, JSONValue::object({{"error", "no_route"}}));
        JSONValue::Object kinds;
        // Each kind gets a key even when the list has none of it, with an empty array as its
        // value.
        for (const char* kind : {"tasks", "notes", "comments", "files", "subtasks", "item_links", "links", "pages"})
            kinds[QString::fromUtf8(kind)] = revisions(QLatin1Char('/') + QString::fromUtf8(kind), listID);
        // Members are sent as whole objects, the other kinds as ids and revisions only. Passing
        // "list_id" selects the members of every user, since the filter on kMe applies only when
        // no other is given.
        return JSONValue::object(
            {{"revisions", JSONValue(kinds)},
             {"members", JSONValue(listing(QStringLiteral("/list_memberships"), JSONValue::object({{"list_id", listID}})))}});
    }
};

// The paths of the requests made, in order.
inline QStringList paths(const FakeTransport& transport)
{
    QStringList sent;
    for (const FakeTransport::Request& request : transport.requests)
        sent.append(request.path);
    return sent;
}

// An engine whose server is one fake account, with its log kept.
class FakeAccountFixture : public WalkFixture {
protected:
    FakeAccount account;
    QStringList lines;

    void SetUp() override
    {
        server->fallback = account.answerer();
        engine->addLogger([this](const QString& line) { lines << line; });
    }

    // Blocks until the walk has finished, so a test can check the store and requests right after
    // it.
    void walk() { blockOn(engine->walk()); }
    qsizetype sent(const QString& path) const { return paths(*server).count(path); }
    // The bodies of the requests of one path, in order.
    std::vector<JSONValue> bodies(const QString& path) const
    {
        std::vector<JSONValue> found;
        for (const FakeTransport::Request& request : server->requests) {
            if (request.path == path)
                found.push_back(request.body);
        }
        return found;
    }
};

} // namespace tf::testing
