/*
 * Builds version-7 UUID text from a millisecond time, a 12-bit sequence step and random bits, and
 * reads the time back out of such text. `Generator::generate` fills the bytes, and `nextSequence`
 * picks the step under the lock, so that threads sharing a generator take turns. Within one
 * millisecond the steps count up until 4095. Both readers go through `leadingMillis`, which takes
 * UTF-16 and UTF-8 alike.
 */
#include "core/model/values/UUIDv7.h"

#include "core/model/values/Text.h"

#include <array>

namespace tf::UUIDv7 {
namespace {

constexpr std::uint16_t maxSequence = 4095;
constexpr std::uint32_t sequenceRange = 4096;
// A new millisecond starts in the lower half, leaving room for 2048 steps.
constexpr std::uint32_t freshSequenceRange = 2048;

// An invalid date or one before 1970 counts as 0; a negative number cast to unsigned would turn
// into a huge time.
std::uint64_t millisOf(const QDateTime& now)
{
    if (!now.isValid()) {
        return 0;
    }
    const qint64 ms = now.toMSecsSinceEpoch();
    return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

QString textOf(const std::array<std::uint8_t, 16>& bytes)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::array<char, 36> text{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits, 36
        // characters in all.
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text[at++] = '-';
        }
        text[at++] = hex[bytes[i] >> 4];
        text[at++] = hex[bytes[i] & 0x0F];
    }
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

Generator::Generator(SecureRandom::ByteSource random) : random_(std::move(random)) {}

QString Generator::generate(const QDateTime& now)
{
    const std::uint64_t ms = millisOf(now);

    std::array<std::uint8_t, 16> bytes{};
    for (int i = 0; i < 6; ++i) {
        // The highest byte goes first, which is what makes the text sort by time. Bits above 48
        // fall away.
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(ms >> (40 - 8 * i));
    }
    // The bytes are drawn before the step, so a source that throws here leaves the sequence state
    // as it was.
    random_(std::span(bytes).subspan(6));

    const std::uint16_t sequence = nextSequence(ms);
    // Version 7 and the top four bits of the step share this byte: step 939 is 0x3AB and gives
    // 0x73, then 0xAB.
    bytes[6] = static_cast<std::uint8_t>(0x70 | (sequence >> 8));
    bytes[7] = static_cast<std::uint8_t>(sequence & 0xFF);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);

    return textOf(bytes);
}

std::uint16_t Generator::nextSequence(std::uint64_t millis)
{
    const std::lock_guard guard(lock_);
    if (millis < lastMillis_) {
        // The clock went back: keep the state for when it catches up.
        return static_cast<std::uint16_t>(SecureRandom::uniformBelow(sequenceRange, random_));
    }
    if (millis == lastMillis_ && lastSequence_ < maxSequence) {
        return ++lastSequence_;
    }
    // A new millisecond, or this one ran out of steps.
    lastMillis_ = millis;
    lastSequence_ = static_cast<std::uint16_t>(SecureRandom::uniformBelow(freshSequenceRange, random_));
    return lastSequence_;
}

std::uint64_t Generator::lastMillis() const
{
    const std::lock_guard guard(lock_);
    return lastMillis_;
}

std::uint16_t Generator::lastSequence() const
{
    const std::lock_guard guard(lock_);
    return lastSequence_;
}

Generator& processGenerator()
{
    static Generator generator;
    return generator;
}

QString generate(const QDateTime& now)
{
    return processGenerator().generate(now);
}

namespace {

char16_t codeUnit(QChar c)
{
    return c.unicode();
}

char16_t codeUnit(char c)
{
    // Going through `unsigned char` keeps a byte such as 0xC3 at 0x00C3 where `char` is signed.
    return static_cast<unsigned char>(c);
}

// The first 12 non-hyphen code units as hexadecimal digits. A unit outside
// ASCII is no digit in UTF-16 as in UTF-8, so both forms agree.
template <class Units>
std::optional<qint64> leadingMillis(const Units& units)
{
    std::uint64_t millis = 0;
    int taken = 0;
    for (const auto c : units) {
        // Checked before the unit is read, so whatever follows the twelfth digit is ignored.
        if (taken == 12) {
            break;
        }
        const char16_t unit = codeUnit(c);
        if (unit == u'-') {
            continue;
        }
        const auto digit = Text::hexDigitValue(QChar(unit));
        if (!digit) {
            return std::nullopt;
        }
        millis = (millis << 4) | static_cast<std::uint64_t>(*digit);
        ++taken;
    }
    if (taken < 12) {
        return std::nullopt;
    }
    return static_cast<qint64>(millis);
}

} // namespace

std::optional<QDateTime> dateOf(const QString& text)
{
    const std::optional<qint64> millis = leadingMillis(QStringView(text));
    if (!millis) {
        return std::nullopt;
    }
    return QDateTime::fromMSecsSinceEpoch(*millis, Qt::UTC);
}

std::optional<qint64> millisecondsOf(QByteArrayView utf8)
{
    return leadingMillis(utf8);
}

} // namespace tf::UUIDv7
