#pragma once

// A small signed-in client for tests of pushes, walks and live changes:
// REST calls with its token, its own channel socket, and UUID ids.

#include "core/model/values/UUIDv7.h"
#include "testing/server/ServerHarness.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace tf::server::testing {

inline JSONValue at(const JSONValue& v, const char* key)
{
    const JSONValue* m = v.find(QString::fromLatin1(key));
    return m ? *m : JSONValue();
}

inline QString textAt(const JSONValue& v, const char* key)
{
    return at(v, key).stringValue().value_or(QString());
}

// The elements of an array member, by value (empty when it is not one).
inline JSONValue::Array items(const JSONValue& v, const char* key)
{
    const JSONValue m = at(v, key);
    return m.arrayValue() ? *m.arrayValue() : JSONValue::Array{};
}

// The "object" of a reply that must have succeeded.
inline JSONValue object(const HttpResult& r)
{
    EXPECT_EQ(r.status, 200) << r.raw.toStdString();
    return at(r.body, "object");
}

// The body of a reply that must have succeeded.
inline JSONValue ok(const HttpResult& r)
{
    EXPECT_EQ(r.status, 200) << r.raw.toStdString();
    return r.body;
}

inline std::int64_t revisionOf(const JSONValue& object)
{
    return at(object, "revision").intValue().value_or(-1);
}

inline QString newId()
{
    return UUIDv7::generate(QDateTime::currentDateTimeUtc());
}

class SyncTestClient {
public:
    // Signs in by mail; a second client of the same address is a second
    // device of that account.
    SyncTestClient(Harness& harness, const QString& email) : h_(harness)
    {
        const JSONValue signedIn = h_.signInByMail(email);
        token = textAt(signedIn, "token").toUtf8();
        userId = textAt(signedIn, "user_id");
    }

    // A session got some other way (a guest's).
    SyncTestClient(Harness& harness, QByteArray sessionToken, QString sessionUserId)
        : token(std::move(sessionToken)), userId(std::move(sessionUserId)), h_(harness)
    {
    }

    HttpResult get(const QString& path, const QUrlQuery& query = {})
    {
        const QString q = query.isEmpty() ? QString() : QLatin1Char('?') + query.toString(QUrl::FullyEncoded);
        return h_.request(QStringLiteral("GET"), QStringLiteral("/api/v1") + path + q, {}, token);
    }
    HttpResult getIds(const QString& path, const QStringList& ids)
    {
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("ids"), ids.join(QLatin1Char(',')));
        return get(path, q);
    }
    HttpResult send(const QString& method, const QString& path, const JSONValue& body)
    {
        return h_.request(method, QStringLiteral("/api/v1") + path, body.serialize(), token);
    }
    HttpResult post(const QString& path, const JSONValue& body) { return send(QStringLiteral("POST"), path, body); }
    HttpResult put(const QString& path, const JSONValue& body) { return send(QStringLiteral("PUT"), path, body); }
    HttpResult del(const QString& path, std::int64_t revision)
    {
        return send(QStringLiteral("DELETE"), path, JSONValue::object({{QStringLiteral("revision"), JSONValue(revision)}}));
    }

    // Opens the socket and joins user:<id>.
    TestSocket& socket()
    {
        if (!socket_) {
            socket_ = std::make_unique<TestSocket>(TestSocket::url(h_.base(), token));
            socket_->join(QStringLiteral("user:") + userId);
        }
        return *socket_;
    }
    std::optional<JSONValue> nextChange() { return socket().waitForPush(QStringLiteral("user:") + userId, QStringLiteral("change")); }

    JSONValue root() { return at(get(QStringLiteral("/root")).body, "object"); }
    std::int64_t rootRevision() { return revisionOf(root()); }
    QString inboxId()
    {
        QStringList ids;
        for (const JSONValue& m : items(get(QStringLiteral("/list_memberships")).body, "objects"))
            ids << textAt(m, "list_id");
        for (const JSONValue& l : items(getIds(QStringLiteral("/lists"), ids).body, "objects")) {
            if (at(l, "is_inbox") == JSONValue(true))
                return textAt(l, "id");
        }
        return {};
    }

    // A personal list with its owner membership; returns the reply.
    HttpResult createList(const QString& id, const QString& title)
    {
        return post(QStringLiteral("/lists"),
            JSONValue::object({{QStringLiteral("id"), id}, {QStringLiteral("revision"), JSONValue(0)},
                {QStringLiteral("title"), title}, {QStringLiteral("position"), QStringLiteral("a1")},
                {QStringLiteral("is_inbox"), false}, {QStringLiteral("membership_id"), newId()},
                {QStringLiteral("sidebar_position"), QStringLiteral("a5")}}));
    }

    static JSONValue taskBody(const QString& id, const QString& listId, const QString& title)
    {
        return JSONValue::object({{QStringLiteral("id"), id}, {QStringLiteral("revision"), JSONValue(0)},
            {QStringLiteral("list_id"), listId}, {QStringLiteral("title"), title},
            {QStringLiteral("position"), QStringLiteral("a0")}, {QStringLiteral("starred"), false},
            {QStringLiteral("completed"), false}, {QStringLiteral("due_date"), JSONValue()},
            {QStringLiteral("recurrence_type"), JSONValue()}, {QStringLiteral("recurrence_interval"), JSONValue()},
            {QStringLiteral("assignee_id"), JSONValue()}, {QStringLiteral("kind"), QStringLiteral("todo")},
            {QStringLiteral("url"), JSONValue()}});
    }
    HttpResult createTask(const QString& id, const QString& listId, const QString& title)
    {
        return post(QStringLiteral("/tasks"), taskBody(id, listId, title));
    }

    QByteArray token;
    QString userId;

private:
    Harness& h_;
    std::unique_ptr<TestSocket> socket_;
};

// `from` invites `to` (signed in as `toEmail`) to a list ("list_id") or
// shared folder ("shared_folder_id") and `to` accepts; returns the
// membership's id.
inline QString inviteAccepted(SyncTestClient& from, SyncTestClient& to, const QString& toEmail, const char* column,
    const QString& id, const char* role)
{
    const QString path = QByteArray(column) == "list_id" ? QStringLiteral("/list_memberships") : QStringLiteral("/folder_memberships");
    const JSONValue m = object(from.post(path,
        JSONValue::object({{QStringLiteral("id"), newId()}, {QString::fromLatin1(column), id}, {QStringLiteral("email"), toEmail},
            {QStringLiteral("role"), QString::fromLatin1(role)}})));
    JSONValue::Object accepted = *m.objectValue();
    accepted[QStringLiteral("status")] = QStringLiteral("accepted");
    EXPECT_EQ(to.put(path + QLatin1Char('/') + textAt(m, "id"), JSONValue(std::move(accepted))).status, 200);
    return textAt(m, "id");
}

// Everything of one kind in a list, fetched by the ids its children name.
inline JSONValue::Array childrenOf(SyncTestClient& c, const QString& listId, const char* revisionsKey, const QString& path)
{
    const JSONValue children = ok(c.get(QStringLiteral("/lists/") + listId + QStringLiteral("/children")));
    QStringList ids;
    for (const JSONValue& r : items(at(children, "revisions"), revisionsKey))
        ids << textAt(r, "id");
    if (ids.isEmpty())
        return {};
    return items(ok(c.getIds(path, ids)), "objects");
}

// `object` with `changes` applied over it.
inline JSONValue with(const JSONValue& object, std::initializer_list<std::pair<const QString, JSONValue>> changes)
{
    JSONValue::Object out = *object.objectValue();
    for (const auto& [k, v] : changes)
        out[k] = v;
    return JSONValue(std::move(out));
}

} // namespace tf::server::testing
