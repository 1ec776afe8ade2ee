#pragma once

#include "core/model/values/JSONValue.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace tf {

// The account's e-mail addresses as the server lists them.
struct AccountEmails {
    struct Email {
        QString email;
        bool main = false;

        const QString& id() const { return email; }
        bool operator==(const Email&) const = default;
    };

    // How many addresses an account may have when the server does not say.
    static constexpr std::int64_t defaultMax = 10;

    std::vector<Email> emails;
    std::int64_t max = defaultMax;
    bool apple = false;

    bool canAdd() const { return static_cast<std::int64_t>(emails.size()) < max; }
    bool canRemove() const { return emails.size() >= 2; }

    // Elements without a string "email" are skipped; a "max" that is no
    // finite number within 64 bits reads as the default.
    static AccountEmails fromJSON(const JSONValue& json);

    bool operator==(const AccountEmails&) const = default;
};

} // namespace tf
