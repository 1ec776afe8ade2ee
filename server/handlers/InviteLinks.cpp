/*
 * Keeps at most one join token for each list or shared folder in invite_links, and turns a
 * presented token into a membership. The managing handlers find the container, in the request or
 * in the stored row, and must pass requireInviter before they show or change a link. Joining
 * starts from the token instead and judges the link's maker again, because rights may have changed
 * since the link was made. Links are written with plain SQL, while memberships go through
 * call.change() and need call.commit(). The HTML page runs outside the API routes and does no more
 * than read a title.
 */
#include "server/handlers/InviteLinks.h"

#include "core/model/values/UUIDv7.h"
#include "platform/random/SecureRandom.h"
#include "platform/sql/Database.h"
#include "platform/sql/Handle.h"
#include "server/api/ApiCall.h"
#include "server/api/Router.h"
#include "server/api/ServerContext.h"
#include "server/log/ServerLog.h"
#include "server/model/Access.h"
#include "server/model/Accounts.h"
#include "server/model/Change.h"
#include "server/records/OrderKeys.h"
#include "server/request/ApiFailure.h"
#include "server/store/RecordStore.h"

#include <array>
#include <cstdint>

namespace tf::server::InviteLinks {

namespace {

// The first two strings are request fields, membership columns and the values stored in
// invite_links.container all at once, so changing one would leave existing rows unmatched.
const QString kListId = QStringLiteral("list_id");
const QString kFolderId = QStringLiteral("shared_folder_id");
const QString kRole = QStringLiteral("role");

// Names what a link opens. The column doubles as the kind: anything other than "list_id" is
// treated as a shared folder, so build it only from the two constants or from a stored row.
struct Container {
    QString column; // "list_id" or "shared_folder_id"
    QString id;

    bool isList() const { return column == kListId; }
    const RecordKind& membershipKind() const
    {
        return isList() ? RecordKinds::listMembership() : RecordKinds::folderMembership();
    }
};

// One reply for an unknown token, a vanished container and a maker who lost the right to invite,
// so the holder can't tell these cases apart.
ApiFailure gone()
{
    return ApiFailure::error(404, QStringLiteral("not_found"), QStringLiteral("That invite link doesn't work any more"));
}

// 16 random bytes: 22 base64url characters.
QString newToken()
{
    std::array<std::uint8_t, 16> bytes{};
    // Holding the token is what lets someone join, so it has to be unguessable and not merely
    // unique.
    SecureRandom::fill(bytes);
    const QByteArray raw(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    // 128 bits at 6 bits a character need 22 characters. The URL alphabet without padding lets
    // linkJson append the token to a path as it is.
    return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The list is tried first, so a request naming both gets the list. A field that is empty or not
// text counts as absent, and when neither is usable the error names list_id.
Container containerOf(const JSONValue& body)
{
    for (const QString& column : {kListId, kFolderId}) {
        if (const JSONValue* v = body.find(column); v && v->stringValue() && !v->stringValue()->isEmpty())
            return Container{column, *v->stringValue()};
    }
    throw ApiFailure::invalidField(kListId, QStringLiteral("is required"), QStringLiteral("Say which list or folder"));
}

bool isGuest(ApiCall& call)
{
    return Accounts::isGuest(call.h, call.caller.userId, call.server.options.guestDomain);
}

// Links are refused where invitations are: the inbox, lists inside a
// shared folder, guests.
void requireShareable(ApiCall& call, const Container& c)
{
    // These two refusals concern lists alone; a folder goes straight to the guest check.
    if (c.isList()) {
        auto list = RecordStore(call.h).fetch(RecordKinds::list(), c.id);
        if (!list)
            throw ApiFailure::notFound();
        if (!list->text(kFolderId).isEmpty())
            throw ApiFailure::error(403, QStringLiteral("in_folder"), QStringLiteral("Invite people to the folder instead"));
        if (list->value(QStringLiteral("is_inbox")) == JSONValue(true))
            throw ApiFailure::error(403, QStringLiteral("inbox"), QStringLiteral("The inbox can't be shared"));
    }
    if (isGuest(call))
        throw ApiFailure::error(403, QStringLiteral("guest"), QStringLiteral("Add your email address before you share"));
}

std::optional<Member> roleOn(AccessData& data, const Container& c, const QString& userId)
{
    return c.isList() ? Access::roleOnList(data, userId, c.id) : Access::roleOnFolder(data, userId, c.id);
}

// Two separate questions: may this member invite at all, and may they hand out this particular
// role. No membership means no. It is asked of the caller when a link is managed and of the link's
// maker when someone joins.
bool mayInviteWith(const std::optional<Member>& granter, Role::Name role)
{
    return granter && Role::allows(granter->role, Role::Action::Invite, granter->canInvite)
        && Role::mayGrant(granter->role, role, granter->canInvite);
}

// The caller may invite to the container (and make a link of `role`, when given).
void requireInviter(ApiCall& call, const Container& c, const std::optional<QString>& role = std::nullopt)
{
    // The order decides what the caller learns: someone who can't see the container gets 404
    // before any 403 could confirm that it exists. Scope, shareability and role are checked after
    // that.
    AccessData data(call.h);
    const UserSet viewers = c.isList() ? Access::viewersOfList(data, c.id) : Access::viewersOfFolder(data, c.id);
    if (!viewers.count(call.caller.userId))
        throw ApiFailure::notFound();
    if (!call.caller.hasScope(QStringLiteral("tf:share")))
        throw ApiFailure::forbidden();
    requireShareable(call, c);
    const auto granter = roleOn(data, c, call.caller.userId);
    const auto wanted = role ? Role::parse(*role) : std::nullopt;
    // An empty wanted has two meanings: no role was asked for, which is fine, or the text didn't
    // parse, which is a 422. Only role itself tells them apart.
    if (role && !wanted)
        throw ApiFailure::invalidField(kRole, QStringLiteral("is not allowed"), QStringLiteral("That role isn't known"));
    if (wanted && !Role::isLinkRole(*wanted))
        throw ApiFailure::error(403, QStringLiteral("role_not_allowed"),
            QStringLiteral("A link can make people editors, commenters or viewers only"));
    // Reading a link or turning it off names no role, so the caller is then measured against
    // Viewer.
    if (!mayInviteWith(granter, wanted.value_or(Role::Name::Viewer)))
        throw ApiFailure::error(403, QStringLiteral("role_not_allowed"), QStringLiteral("You can't share it with that role"));
}

// Needs the id, token and role columns, hence the SELECT * in linkOf. The result contains the
// working token, so callers run requireInviter first.
JSONValue linkJson(ApiCall& call, const sql::Row& row)
{
    const QString token = row.text(QStringLiteral("token"));
    return JSONValue::object({{QStringLiteral("id"), row.text(QStringLiteral("id"))},
        {QStringLiteral("url"), call.server.options.effectivePublicUrl() + QStringLiteral("/join/") + token},
        {QStringLiteral("token"), token}, {kRole, row.text(kRole)}});
}

std::optional<sql::Row> linkOf(sql::Handle& h, const Container& c)
{
    return h.queryOne(QStringLiteral("SELECT * FROM invite_links WHERE container = ? AND container_id = ?"), {c.column, c.id});
}

// Reads the row again after a write, so the reply shows what is stored. Without a link the reply
// is {"link": null}, not an error.
JSONValue linkReply(ApiCall& call, const Container& c)
{
    auto row = linkOf(call.h, c);
    return JSONValue::object({{QStringLiteral("link"), row ? linkJson(call, *row) : JSONValue()}});
}

JSONValue read(ApiCall& call)
{
    // The query parameters of the GET arrive in call.body too, so the same lookup serves reading
    // and making.
    const Container c = containerOf(call.body);
    requireInviter(call, c);
    return linkReply(call, c);
}

JSONValue make(ApiCall& call)
{
    const Container c = containerOf(call.body);
    // A missing role becomes an empty text, not nullopt: requireInviter then treats it as a role
    // to be parsed and doesn't fall back to its Viewer default.
    const QString role = call.text(kRole).value_or(QString());
    requireInviter(call, c, role);
    // A new link replaces the old one, whose token stops working.
    call.h.execute(QStringLiteral("DELETE FROM invite_links WHERE container = ? AND container_id = ?"), {c.column, c.id});
    // The old row has to be gone by now, since the table's UNIQUE (container, container_id) would
    // refuse a second one.
    call.h.execute(QStringLiteral("INSERT INTO invite_links (id, container, container_id, token, role, created_by_id)"
                                  " VALUES (?, ?, ?, ?, ?, ?)"),
        {UUIDv7::generate(call.now), c.column, c.id, newToken(), role, call.caller.userId});
    return linkReply(call, c);
}

// Rebuilds the container from the row, so rights are checked against what the link really opens
// and not against anything the request says.
Container containerOfLink(const sql::Row& row)
{
    return Container{row.text(QStringLiteral("container")), row.text(QStringLiteral("container_id"))};
}

sql::Row linkById(ApiCall& call)
{
    auto row = call.h.queryOne(QStringLiteral("SELECT * FROM invite_links WHERE id = ?"), {call.arg(0)});
    if (!row)
        throw ApiFailure::notFound();
    return *row;
}

JSONValue changeRole(ApiCall& call)
{
    const sql::Row row = linkById(call);
    const Container c = containerOfLink(row);
    const QString role = call.text(kRole).value_or(QString());
    requireInviter(call, c, role);
    // Token and maker stay as they were: a link already handed out keeps working with the new
    // role, and join goes on judging the original maker.
    call.h.execute(QStringLiteral("UPDATE invite_links SET role = ? WHERE id = ?"), {role, call.arg(0)});
    return linkReply(call, c);
}

JSONValue turnOff(ApiCall& call)
{
    const sql::Row row = linkById(call);
    requireInviter(call, containerOfLink(row));
    call.h.execute(QStringLiteral("DELETE FROM invite_links WHERE id = ?"), {call.arg(0)});
    return JSONValue::Object{};
}

// The key is the column name, as in {"joined": {"list_id": "..."}}, so the client knows which kind
// it joined. New and existing members get the same reply.
JSONValue joinedReply(const Container& c)
{
    return JSONValue::object({{QStringLiteral("joined"), JSONValue::object({{c.column, c.id}})}});
}

// An accepted membership with the link's role, invited by its maker; a
// pending invitation is accepted; a member changes nothing.
JSONValue join(ApiCall& call, const TopicCloser&)
{
    auto link = call.h.queryOne(QStringLiteral("SELECT * FROM invite_links WHERE token = ?"),
        {call.text(QStringLiteral("token")).value_or(QString())});
    if (!link)
        throw gone();
    const Container c = containerOfLink(*link);
    // A container can disappear, or a list can move into a folder, after its link was made.
    // requireShareable isn't called here, so both are tested again.
    if (c.isList()) {
        auto list = RecordStore(call.h).fetch(RecordKinds::list(), c.id);
        if (!list || !list->text(kFolderId).isEmpty())
            throw gone();
    } else if (!RecordStore(call.h).fetch(RecordKinds::sharedFolder(), c.id)) {
        throw gone();
    }
    // A link speaks for its maker only while the maker may still invite
    // with its role: removed or lowered, the maker's links admit no one.
    AccessData data(call.h);
    const auto linkRole = Role::parse(link->text(kRole));
    if (!linkRole || !Role::isLinkRole(*linkRole)
        || !mayInviteWith(roleOn(data, c, link->text(QStringLiteral("created_by_id"))), *linkRole))
        throw gone();
    // Comes after the link checks, so a guest with a dead link is told that it is dead and isn't
    // sent to add an address first.
    if (isGuest(call))
        throw ApiFailure::error(403, QStringLiteral("guest"), QStringLiteral("Add your email address before you join"));
    const RecordKind& kind = c.membershipKind();
    for (const StoredRow& m : RecordStore(call.h).where(kind, c.column, c.id)) {
        // Looks through the container's memberships for the caller's own. Finding one ends the
        // request inside the loop, which keeps a second membership from being created below.
        if (m.text(QStringLiteral("user_id")) != call.caller.userId)
            continue;
        // Whatever other status the membership has becomes accepted, and its role is left alone: a
        // commenter invited by name stays one even through a viewer link. If already accepted,
        // nothing is written or committed.
        if (m.text(QStringLiteral("status")) != QLatin1String("accepted")) {
            call.change().update(kind, m.id, {{QStringLiteral("status"), QStringLiteral("accepted")}});
            call.change().setPrimary(kind, m.id);
            call.commit();
        }
        return joinedReply(c);
    }
    const QString id = UUIDv7::generate(call.now);
    // The role comes from the link and the inviter is its maker. can_invite starts false, so
    // joining by link doesn't by itself pass on the invite flag.
    call.change().create(kind, id,
        JSONValue::Object{{QStringLiteral("user_id"), call.caller.userId}, {c.column, c.id}, {kRole, link->text(kRole)},
            {QStringLiteral("can_invite"), false}, {QStringLiteral("status"), QStringLiteral("accepted")},
            {QStringLiteral("sidebar_position"), OrderKeys::nextSidebarKey(call.h, call.caller.userId)},
            {QStringLiteral("invited_by_id"), link->text(QStringLiteral("created_by_id"))}},
        call.caller.userId);
    call.change().setPrimary(kind, id);
    call.commit();
    return joinedReply(c);
}

// toHtmlEscaped also replaces double quotes, so the result fits inside the quoted href as well as
// in element text.
QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

} // namespace

// UNIQUE on token makes a token name one link, and UNIQUE on the pair gives a container one link.
// No foreign key ties a row to its container, so a row can outlive it; join and page look the
// container up themselves.
void createTables(sql::Handle& h)
{
    h.executeScript(QStringLiteral(
        "CREATE TABLE invite_links (id TEXT PRIMARY KEY NOT NULL, container TEXT NOT NULL, container_id TEXT NOT NULL,"
        " token TEXT NOT NULL UNIQUE, role TEXT NOT NULL, created_by_id TEXT NOT NULL, UNIQUE (container, container_id));"));
}

void add(Router& v1, TopicCloser close)
{
    v1.get(QStringLiteral("/invite_links"), {{kListId, Params::Type::Text}, {kFolderId, Params::Type::Text}}, read);
    v1.post(QStringLiteral("/invite_links"), make);
    v1.put(QStringLiteral("/invite_links/{id}"), changeRole);
    v1.del(QStringLiteral("/invite_links/{id}"), turnOff);
    // The lambda keeps its own copy of close because it runs long after add has returned. "join"
    // doesn't collide with {id}, as those routes are PUT and DELETE.
    v1.post(QStringLiteral("/invite_links/join"), [close](ApiCall& call) { return join(call, close); });
}

std::optional<HttpStart> page(ServerContext& context, const HttpRequest& head)
{
    auto segments = Router::segments(head.path, 2);
    // Anything but GET /join/{token} returns nullopt before the database or the log is touched,
    // leaving the request to the caller.
    if (head.method != QLatin1String("GET") || !segments || segments->size() != 2 || segments->at(0) != QLatin1String("join"))
        return std::nullopt;
    const QString token = segments->at(1);
    // An unknown token and a container that is gone both come back as an empty title, which is
    // answered with the 404 page below.
    const QString title = context.db.read([&](sql::Handle& h) -> QString {
        auto link = h.queryOne(QStringLiteral("SELECT container, container_id FROM invite_links WHERE token = ?"), {token});
        if (!link)
            return {};
        const bool isList = link->text(QStringLiteral("container")) == kListId;
        auto row = RecordStore(h).fetch(isList ? RecordKinds::list() : RecordKinds::sharedFolder(),
            link->text(QStringLiteral("container_id")));
        return row ? row->text(QStringLiteral("title")) : QString();
    });
    HttpResponse response;
    response.contentType = "text/html; charset=utf-8";
    if (title.isEmpty()) {
        response.status = 404;
        response.body = "<!doctype html><meta charset=\"utf-8\"><title>Tallyforge</title>"
                        "<p>That invite link doesn't work any more.</p>";
    } else {
        // Two layers of encoding: percent-encoding for the URL here, then HTML escaping where it
        // is placed in the attribute.
        const QString deepLink = QStringLiteral("tallyforge://join/") + QString::fromLatin1(QUrl::toPercentEncoding(token));
        // Both values go into one arg call, which fills the markers in a single pass. With chained
        // calls, a title containing "%2" would have the link inserted into it.
        response.body = QStringLiteral("<!doctype html><meta charset=\"utf-8\"><title>Join %1</title>"
                                       "<h1>Join “%1”</h1><p><a href=\"%2\">Open in Tallyforge</a></p>")
                            .arg(escaped(title), escaped(deepLink))
                            .toUtf8();
    }
    context.log.request(head.method, head.target(), response.status);
    return HttpStart{std::move(response), nullptr};
}

} // namespace tf::server::InviteLinks
