#pragma once

#include "core/model/records/EntityType.h"

#include <QString>

#include <cstdint>
#include <map>
#include <optional>

namespace tf {

class ApiError;

// A change the server declined for good. It is never thrown: the push
// undoes the local change and hands this to the engine's refusal handler,
// and the program shows `message()` as a toast.
class Refusal {
public:
    // `settings`: for refused settings, each key with the value that was
    // sent; empty for every other kind of record.
    // `recordID`: the refused record, so that a caller can tell its own
    // changes from others'; empty for settings sent together.
    Refusal(EntityType type, std::map<QString, QString> settings, std::optional<QString> reason, std::int64_t status,
            QString recordID = {})
        : type_(type), settings_(std::move(settings)), reason_(std::move(reason)), status_(status),
          recordID_(std::move(recordID))
    {
    }

    EntityType type() const { return type_; }
    const std::map<QString, QString>& settings() const { return settings_; }
    const std::optional<QString>& reason() const { return reason_; }
    std::int64_t status() const { return status_; }
    const QString& recordID() const { return recordID_; }

    // The server's "message" text; else the first text of the
    // alphabetically first "fields" entry that has one; else the error code.
    // Never throws, whatever shape the body has.
    static std::optional<QString> reason(const ApiError& error);

    // The sentence for the user. Only settings are named; any other record
    // is "a change".
    QString message() const;

    friend bool operator==(const Refusal&, const Refusal&) = default;

private:
    EntityType type_;
    std::map<QString, QString> settings_;
    std::optional<QString> reason_;
    std::int64_t status_;
    QString recordID_;
};

} // namespace tf
