#pragma once

#include "platform/random/SecureRandom.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <mutex>
#include <optional>

namespace tf {

// Time-ordered ids: version-7 UUID text whose first 48 bits are the creation
// time in Unix milliseconds, so ids sort by creation time as plain text.
namespace UUIDv7 {

// The sequence state that keeps ids of one millisecond in creation order.
// The process has one (`generate` uses it); tests make their own with a
// scripted random source.
class Generator {
public:
    explicit Generator(SecureRandom::ByteSource random = SecureRandom::fill);

    // Never fails unless the random source does (RandomSourceError).
    QString generate(const QDateTime& now);

    std::uint64_t lastMillis() const;
    std::uint16_t lastSequence() const;

private:
    std::uint16_t nextSequence(std::uint64_t millis);

    SecureRandom::ByteSource random_;
    mutable std::mutex lock_;
    std::uint64_t lastMillis_ = 0;
    std::uint16_t lastSequence_ = 0;
};

// The process-wide generator, created on first use.
Generator& processGenerator();

// A fresh id for a record made at `now` (the current date).
QString generate(const QDateTime& now);

// The creation time held in an id (UTC, to the millisecond), or nothing when
// its first 12 non-hyphen characters are not hexadecimal digits.
std::optional<QDateTime> dateOf(const QString& text);
// The same time in Unix milliseconds, of an id's UTF-8 text as stored.
std::optional<qint64> millisecondsOf(QByteArrayView utf8);

} // namespace UUIDv7
} // namespace tf
