#include "server/model/Accounts.h"

#include "core/model/rules/SignInName.h"
#include "core/model/values/UUIDv7.h"
#include "platform/sql/Handle.h"
#include "server/model/AccountEmails.h"
#include "server/store/WireTime.h"

#include <QRegularExpression>

namespace tf::server::Accounts {

QString normalizedEmail(const QString& email)
{
    return email.trimmed().toLower();
}

bool isValidEmail(const QString& email)
{
    // The Unicode option makes \s cover spaces beyond ASCII, such as the no-break space, so these
    // are refused too.
    static const QRegularExpression pattern(QStringLiteral(R"(^[^@\s]+@[^@\s]+\.[^@\s]+$)"),
        QRegularExpression::UseUnicodePropertiesOption);
    return email.size() <= 320 && pattern.match(email).hasMatch();
}

std::optional<QString> findByEmail(sql::Handle& h, const QString& email)
{
    return AccountEmails::ownerOf(h, normalizedEmail(email));
}

bool isReserved(const QString& email, const QString& guestDomain)
{
    const QString domain = normalizedEmail(email).section(QLatin1Char('@'), -1);
    return domain == guestDomain.toLower() || domain == QLatin1String("agents.invalid");
}

std::optional<QString> emailOf(sql::Handle& h, const QString& userId)
{
    auto email = h.scalar(QStringLiteral("SELECT email FROM users WHERE id = ?"), {userId});
    if (!email || !email->text())
        return std::nullopt;
    return *email->text();
}

QString nameOf(sql::Handle& h, const QString& userId)
{
    auto name = h.scalar(QStringLiteral("SELECT name FROM users WHERE id = ?"), {userId});
    return name && name->text() ? *name->text() : QString();
}

// A name of spaces alone counts as not given. Then the guess from the address is used or, failing
// that, the text before the first '@'.
void create(Change& change, const QString& userId, const QString& email, const QString& name)
{
    const QString address = normalizedEmail(email);
    // Without a given name the client's own suggestion, so accepting it stores nothing new.
    const QString shownName = name.trimmed().isEmpty()
        ? SignInName::guess(address).value_or(address.section(QLatin1Char('@'), 0, 0))
        : name.trimmed();
    // The ids are made up front because the records refer to each other: the user names its root,
    // and the membership names the inbox.
    const QString rootId = UUIDv7::generate(change.now());
    const QString inboxId = UUIDv7::generate(change.now());
    const QString membershipId = UUIDv7::generate(change.now());
    const QString at = WireTime::format(change.now());

    change.create(RecordKinds::user(), userId,
        {{QStringLiteral("name"), shownName}, {QStringLiteral("email"), address}, {QStringLiteral("root_id"), rootId}},
        userId);
    change.create(RecordKinds::root(), rootId,
        {{QStringLiteral("user_id"), userId}, {QStringLiteral("personal"), JSONValue(0)}}, userId);
    change.create(RecordKinds::list(), inboxId,
        {{QStringLiteral("title"), QStringLiteral("Inbox")}, {QStringLiteral("position"), QStringLiteral("a0")},
            {QStringLiteral("is_inbox"), true}, {QStringLiteral("created_by_id"), userId},
            {QStringLiteral("created_at"), at}, {QStringLiteral("updated_at"), at}},
        userId);
    // The owner's membership is accepted from the start, so AccessData counts the user among the
    // inbox's acceptedIds at once.
    change.create(RecordKinds::listMembership(), membershipId,
        {{QStringLiteral("user_id"), userId}, {QStringLiteral("list_id"), inboxId},
            {QStringLiteral("role"), QStringLiteral("owner")}, {QStringLiteral("can_invite"), false},
            {QStringLiteral("status"), QStringLiteral("accepted")}, {QStringLiteral("sidebar_position"), QStringLiteral("a0")}},
        userId);
    change.setPrimary(RecordKinds::user(), userId);
    // The address table is written directly rather than as a record. The row is marked main to
    // match the email just stored on the user.
    AccountEmails::insert(change.handle(), userId, address, true);
}

bool isGuest(sql::Handle& h, const QString& userId, const QString& guestDomain)
{
    // An unknown user yields an empty text and so is no guest. The '@' in front makes the whole
    // domain count, not just its ending.
    return emailOf(h, userId).value_or(QString()).endsWith(QLatin1Char('@') + guestDomain);
}

} // namespace tf::server::Accounts
