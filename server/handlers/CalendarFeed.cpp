/*
 * Gives each user a private calendar address and answers it with their dated, open to-dos as
 * iCalendar text. turnOn derives a token by HMAC and stores its hash; page hashes the token in the
 * requested path, finds the owner by that hash and renders what dueToDos collects for them. The
 * generation column in calendar_feeds links the two halves: it fixes which token is current and
 * has to outlive turning the feed off, or an old address could come back to life.
 */
#include "server/handlers/CalendarFeed.h"

#include "platform/clock/Clock.h"
#include "platform/sql/Database.h"
#include "platform/sql/Handle.h"
#include "server/api/Router.h"
#include "server/api/ServerContext.h"
#include "server/handlers/ICalendar.h"
#include "server/log/ServerLog.h"
#include "server/records/Reach.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

#include <algorithm>

namespace tf::server::CalendarFeed {

namespace {

const QString feedPath = QStringLiteral("calendar");
const QString feedSuffix = QStringLiteral(".ics");

// The same key, user and generation give the same token, which is why an active feed's address can
// be shown again without being stored. For user "u1" at generation 2 the signed text is
// "calendar:u1:2". Changing this text or the key makes turnOn hand out addresses that no longer
// match the stored hashes of active feeds. URL-safe Base64 without padding keeps the token within
// one path segment.
QString tokenFor(const QByteArray& key, const QString& userId, std::int64_t generation)
{
    const QByteArray mac = QMessageAuthenticationCode::hash(
        QStringLiteral("calendar:%1:%2").arg(userId).arg(generation).toUtf8(), key, QCryptographicHash::Sha256);
    return QString::fromLatin1(mac.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString hashOf(const QString& token)
{
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

JSONValue turnOn(ApiCall& call)
{
    const QString& userId = call.caller.userId;
    auto feed = call.h.queryOne(
        QStringLiteral("SELECT generation, token_hash IS NOT NULL AS active FROM calendar_feeds WHERE user_id = ?"), {userId});
    // No row counts as generation 0, so a first feed is stored as 1. A turned-off feed at 3
    // becomes 4, while an active one keeps its number and nothing is written.
    std::int64_t generation = feed ? feed->integer(QStringLiteral("generation")) : 0;
    const bool on = feed && feed->integer(QStringLiteral("active")) != 0;
    if (!on) {
        ++generation;
        // The row outlives turnOff, so turning a feed on again meets the user_id conflict and
        // updates that row.
        call.h.execute(QStringLiteral("INSERT INTO calendar_feeds (user_id, generation, token_hash) VALUES (?, ?, ?)"
                                      " ON CONFLICT (user_id) DO UPDATE SET generation = excluded.generation,"
                                      " token_hash = excluded.token_hash"),
            {userId, generation, hashOf(tokenFor(call.server.codeKey, userId, generation))});
    }
    const QString token = tokenFor(call.server.codeKey, userId, generation);
    return JSONValue::object({{QStringLiteral("url"),
        call.server.options.effectivePublicUrl() + QLatin1Char('/') + feedPath + QLatin1Char('/') + token + feedSuffix}});
}

JSONValue turnOff(ApiCall& call)
{
    // Clearing only the hash keeps the generation. Deleting the row would restart it at 1 and make
    // the first token valid again. A user without a row changes nothing and still gets a success.
    call.h.execute(QStringLiteral("UPDATE calendar_feeds SET token_hash = NULL WHERE user_id = ?"), {call.caller.userId});
    return JSONValue::Object{};
}

struct DueToDo {
    StoredRow task;
    QString listTitle;
};

// Open to-dos with a due date in the lists the user reads, soonest first.
std::vector<DueToDo> dueToDos(sql::Handle& h, const QString& userId)
{
    Reach reach(h, userId);
    std::vector<DueToDo> out;
    for (const StoredRow& list : reach.visibleLists()) {
        // Being visible is not enough: a list must also be readable before its tasks are looked
        // up.
        if (!reach.readsList(list.id))
            continue;
        for (StoredRow& task : reach.store().where(RecordKinds::task(), QStringLiteral("list_id"), list.id)) {
            if (task.value(QStringLiteral("completed")) == JSONValue(true) || task.text(QStringLiteral("due_date")).isEmpty())
                continue;
            out.push_back({std::move(task), list.text(QStringLiteral("title"))});
        }
    }
    std::sort(out.begin(), out.end(), [](const DueToDo& a, const DueToDo& b) {
        const QString da = a.task.text(QStringLiteral("due_date")), db = b.task.text(QStringLiteral("due_date"));
        // ISO dates sort correctly as text, "2027-01-05" before "2027-01-06". The id settles equal
        // dates, so the order doesn't vary between requests.
        return da != db ? da < db : a.task.id < b.task.id;
    });
    return out;
}

QByteArray calendar(const std::vector<DueToDo>& todos, const QDateTime& now)
{
    using ICalendar::line;
    // The quoted T and Z are literal letters; Z declares UTC, hence the conversion first.
    const QString stamp = now.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QByteArray out = line("BEGIN", QStringLiteral("VCALENDAR")) + line("VERSION", QStringLiteral("2.0"))
        + line("PRODID", QStringLiteral("-//Tallyforge//Due to-dos//EN")) + line("CALSCALE", QStringLiteral("GREGORIAN"))
        + line("X-WR-CALNAME", QStringLiteral("Tallyforge"));
    for (const DueToDo& todo : todos) {
        QString due = todo.task.text(QStringLiteral("due_date"));
        // iCalendar dates have no hyphens: "2027-01-05" becomes "20270105".
        due.remove(QLatin1Char('-'));
        out += line("BEGIN", QStringLiteral("VTODO"));
        // Built from the task id, so a calendar program can match the entry across fetches even
        // when its title or date changes.
        out += line("UID", todo.task.id + QStringLiteral("@tallyforge"));
        out += line("DTSTAMP", stamp);
        out += line("DUE;VALUE=DATE", due);
        out += line("SUMMARY", ICalendar::escapeText(todo.task.text(QStringLiteral("title"))));
        out += line("CATEGORIES", ICalendar::escapeText(todo.listTitle));
        out += line("STATUS", QStringLiteral("NEEDS-ACTION"));
        out += line("END", QStringLiteral("VTODO"));
    }
    return out + line("END", QStringLiteral("VCALENDAR"));
}

// The feed's owner, when the token names a feed that is on.
std::optional<QString> ownerOf(sql::Handle& h, const QString& token)
{
    // A turned-off feed has a NULL hash, which "=" never matches, and the join leaves out feeds
    // whose user row is gone.
    auto feed = h.queryOne(QStringLiteral("SELECT f.user_id FROM calendar_feeds f JOIN users u ON u.id = f.user_id"
                                          " WHERE f.token_hash = ?"),
        {hashOf(token)});
    if (!feed)
        return std::nullopt;
    return feed->text(QStringLiteral("user_id"));
}

} // namespace

void createTables(sql::Handle& h)
{
    // UNIQUE still admits many NULL hashes, so any number of users can have their feed off.
    h.execute(QStringLiteral("CREATE TABLE calendar_feeds (user_id TEXT PRIMARY KEY, generation INTEGER NOT NULL,"
                             " token_hash TEXT UNIQUE);"));
}

void add(Router& v1)
{
    v1.post(QStringLiteral("/calendar_feed"), turnOn);
    v1.del(QStringLiteral("/calendar_feed"), turnOff);
}

std::optional<HttpStart> page(ServerContext& context, const HttpRequest& head)
{
    auto segments = Router::segments(head.path, 2);
    // A request that isn't shaped like a feed address gets nullopt; one that is, but whose token
    // is unknown, is answered below with a 404.
    if (head.method != QLatin1String("GET") || !segments || segments->size() != 2 || segments->at(0) != feedPath
        || !segments->at(1).endsWith(feedSuffix))
        return std::nullopt;
    const QString token = segments->at(1).chopped(feedSuffix.size());
    const QDateTime now = context.clock.now();
    // The owner lookup and the to-dos share one database read; only finished bytes leave it.
    const std::optional<QByteArray> body = context.db.read([&](sql::Handle& h) -> std::optional<QByteArray> {
        const auto owner = ownerOf(h, token);
        if (!owner)
            return std::nullopt;
        return calendar(dueToDos(h, *owner), now);
    });
    HttpResponse response;
    if (body) {
        response.contentType = "text/calendar; charset=utf-8";
        response.body = *body;
    } else {
        response.status = 404;
        response.contentType = "text/plain; charset=utf-8";
        response.body = "That calendar address doesn't work any more.\n";
    }
    context.log.request(head.method, head.target(), response.status);
    return HttpStart{std::move(response), nullptr};
}

} // namespace tf::server::CalendarFeed
