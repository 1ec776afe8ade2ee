/*
 * Manages the email addresses of an account: checking that one is free, adding, removing and
 * listing them. The addresses live in AccountEmails, and the main one is copied into the user
 * record, so both have to change together. A guest's placeholder address is filtered out on
 * reading and thus counts neither toward the limit nor as a last address. add does not check
 * whether the address is taken; freeAddress does that, and add needs its result.
 */
#include "server/handlers/AccountAddresses.h"

#include "server/api/ApiCall.h"
#include "server/api/ServerContext.h"
#include "server/auth/LinkedIdentities.h"
#include "server/auth/SecurityEvents.h"
#include "server/handlers/SignInAccounts.h"
#include "server/model/AccountEmails.h"
#include "server/model/Accounts.h"
#include "server/request/ApiFailure.h"

namespace tf::server::AccountAddresses {

namespace {

// The account's own addresses: a guest's placeholder is none.
std::vector<AccountEmails::Address> ownAddresses(ApiCall& call, const QString& userId)
{
    std::vector<AccountEmails::Address> out = AccountEmails::of(call.h, userId);
    std::erase_if(out, [&](const AccountEmails::Address& a) {
        return Accounts::isReserved(a.email, call.server.options.guestDomain);
    });
    return out;
}

// Has to follow each change of the main address, or the user record would keep the old one.
void setUserEmail(ApiCall& call, const QString& userId, const QString& email)
{
    call.change().update(RecordKinds::user(), userId, {{QStringLiteral("email"), email}});
    call.change().setPrimary(RecordKinds::user(), userId);
}

} // namespace

// Returns the address as checkedEmail gives it, and that form, not the raw input, is what should
// be stored. A taken address is a 409 in both cases; only the message tells whether the owner is
// the caller.
QString freeAddress(const ApiCall& call, const QString& email)
{
    const QString address = SignInAccounts::checkedEmail(call, email);
    if (auto owner = Accounts::findByEmail(call.h, address)) {
        throw ApiFailure::error(409, QStringLiteral("email_taken"),
            *owner == call.caller.userId ? QStringLiteral("That address is already on your account")
                                         : QStringLiteral("Another account uses that address"));
    }
    return address;
}

void requireRoom(ApiCall& call, const QString& userId)
{
    if (ownAddresses(call, userId).size() >= static_cast<std::size_t>(AccountEmails::max))
        throw ApiFailure::error(422, QStringLiteral("too_many_emails"), QStringLiteral("An account has at most 10 addresses"));
}

void add(ApiCall& call, const QString& userId, const QString& email)
{
    requireRoom(call, userId);
    // Empty also means a guest who has just the placeholder. It is erased first, and the new
    // address becomes the main one; later addresses are added as not main.
    if (ownAddresses(call, userId).empty()) {
        AccountEmails::eraseAll(call.h, userId);
        AccountEmails::insert(call.h, userId, email, true);
        setUserEmail(call, userId, email);
    } else {
        AccountEmails::insert(call.h, userId, email, false);
    }
    SecurityEvents::record(call.h, userId, QStringLiteral("email_added"), QStringLiteral("Added %1").arg(email), call.now);
    call.notifyAccount(userId);
}

void remove(ApiCall& call, const QString& userId, const QString& email)
{
    // The comparison below is exact, so the input has to be normalized first.
    const QString address = Accounts::normalizedEmail(email);
    const std::vector<AccountEmails::Address> own = ownAddresses(call, userId);
    auto it = std::find_if(own.begin(), own.end(), [&](const AccountEmails::Address& a) { return a.email == address; });
    if (it == own.end())
        throw ApiFailure::error(404, QStringLiteral("not_found"), QStringLiteral("That address isn't on your account"));
    if (own.size() == 1)
        throw ApiFailure::error(422, QStringLiteral("last_email"), QStringLiteral("You can't remove your only address"));
    AccountEmails::erase(call.h, address);
    // `it` points into the local copy, so it stays valid after the erase.
    if (it->main) {
        // Picks the first address that remains: own[1] if the removed one was first, otherwise
        // own[0]. own[1] exists because a single address was refused above.
        const QString next = (it == own.begin() ? own[1] : own.front()).email;
        AccountEmails::makeMain(call.h, userId, next);
        setUserEmail(call, userId, next);
    }
    SecurityEvents::record(call.h, userId, QStringLiteral("email_removed"), QStringLiteral("Removed %1").arg(address), call.now);
    call.notifyAccount(userId);
}

// For a guest with only the placeholder the list of emails is empty.
JSONValue listing(ApiCall& call, const QString& userId)
{
    JSONValue::Array emails;
    for (const AccountEmails::Address& a : ownAddresses(call, userId))
        emails.push_back(JSONValue::object({{QStringLiteral("email"), a.email}, {QStringLiteral("main"), a.main}}));
    return JSONValue::object({
        {QStringLiteral("emails"), JSONValue(std::move(emails))},
        {QStringLiteral("max"), JSONValue(AccountEmails::max)},
        {QStringLiteral("apple"), LinkedIdentities::isLinked(call.h, userId)},
    });
}

} // namespace tf::server::AccountAddresses
