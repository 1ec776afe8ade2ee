/*
 * Makes text keys that sort between two others, so an item can be placed without renumbering its
 * neighbours. A key is an integer part, whose first letter fixes its length, and an optional
 * fraction. keyBetween validates both ends, then prefers a short key by stepping the integer, and
 * calls midpoint to extend the fraction where no whole step fits. Plain string comparison must
 * agree with key order throughout.
 */
#include "core/model/values/FractionalIndex.h"

#include <QList>
#include <QStringView>

#include <algorithm>
#include <utility>

namespace tf::FractionalIndex {
namespace {

// The digits stand in ascending character code, so comparing keys as text also compares their
// digit values.
constexpr char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int digitCount = 62;

QChar digitOf(int value)
{
    return QLatin1Char(digits[value]);
}

QString characterText(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

const QString& smallestInteger()
{
    static const QString smallest = QStringLiteral("A") + QString(26, u'0');
    return smallest;
}

const QString& firstKey()
{
    static const QString first = QStringLiteral("a0");
    return first;
}

struct Parts {
    QString integer;
    QString fraction;
};

// Counts code units, while validate counts code points. The two agree for a validated key, whose
// characters are all ASCII digits or letters.
Parts split(const QString& key)
{
    if (key.isEmpty()) {
        throw InvalidKey(QStringLiteral("empty key"));
    }
    const int length = integerLength(key.at(0).unicode());
    if (key.size() < length) {
        throw InvalidKey(QStringLiteral("invalid key ") + key);
    }
    return {key.left(length), key.mid(length)};
}

// A's character at `n`, reading A as padded on the right with "0".
QChar paddedAt(QStringView a, qsizetype n)
{
    return n < a.size() ? a[n] : QChar(u'0');
}

void checkFractions(QStringView a, const std::optional<QStringView>& b)
{
    if (b && !(a < *b)) {
        throw InvalidKey(a.toString() + QStringLiteral(" is not before ") + b->toString());
    }
    // Nothing sorts between "1" and "10", so a fraction ending in zero could leave no room for a
    // new key.
    if (a.endsWith(u'0') || (b && b->endsWith(u'0'))) {
        throw InvalidKey(QStringLiteral("trailing zero"));
    }
}

} // namespace

InvalidKey::InvalidKey(QString reason) : TfError(std::move(reason)) {}

// The length includes the head: "a" gives 2 and "z" 27, while "Z" gives 2 and "A" 27. Longer
// integers thus sort further out on both sides, and capitals sort before small letters.
int integerLength(char32_t head)
{
    if (head >= U'a' && head <= U'z') {
        return 2 + static_cast<int>(head - U'a');
    }
    if (head >= U'A' && head <= U'Z') {
        return 2 + static_cast<int>(U'Z' - head);
    }
    throw InvalidKey(QStringLiteral("invalid head ") + characterText(head));
}

int digitValue(char32_t digit)
{
    if (digit >= U'0' && digit <= U'9') {
        return static_cast<int>(digit - U'0');
    }
    if (digit >= U'A' && digit <= U'Z') {
        return 10 + static_cast<int>(digit - U'A');
    }
    if (digit >= U'a' && digit <= U'z') {
        return 36 + static_cast<int>(digit - U'a');
    }
    throw InvalidKey(QStringLiteral("invalid digit ") + characterText(digit));
}

void validate(const QString& key)
{
    // Nothing valid sorts before the bare smallest integer, so it is refused as a key; with a
    // fraction behind it, it is allowed.
    if (key == smallestInteger()) {
        throw InvalidKey(QStringLiteral("invalid key ") + key);
    }
    if (key.isEmpty()) {
        throw InvalidKey(QStringLiteral("empty key"));
    }
    const QList<uint> characters = key.toUcs4();
    const int length = integerLength(characters.front());
    if (characters.size() < length) {
        throw InvalidKey(QStringLiteral("invalid key ") + key);
    }
    for (const uint c : characters) {
        digitValue(c);
    }
    if (characters.size() > length && characters.back() == U'0') {
        throw InvalidKey(QStringLiteral("trailing zero in ") + key);
    }
}

// Each round either finishes or moves past a shared prefix or one digit of
// A, so a long fraction costs a loop, not a deep call stack.
QString midpoint(const QString& aText, const std::optional<QString>& bText)
{
    QStringView a(aText);
    std::optional<QStringView> b;
    if (bText) {
        b = QStringView(*bText);
    }
    QString result;
    for (;;) {
        checkFractions(a, b);
        if (b && !b->isEmpty()) {
            qsizetype n = 0;
            while (n < b->size() && paddedAt(a, n) == (*b)[n]) {
                ++n;
            }
            // A shared prefix goes straight into the result. For "" and "01" the zero is shared
            // because A is read as padded, leaving "" and "1".
            if (n > 0) {
                result += b->left(n);
                a = a.mid(std::min(n, a.size()));
                b = b->mid(n);
                continue;
            }
        }
        const int digitA = a.isEmpty() ? 0 : digitValue(a[0].unicode());
        // Without an upper bound the digit limit is 62, one past the last digit, so "" with no
        // bound gives (0 + 62 + 1) / 2 = 31, which is "V".
        const int digitB = (!b || b->isEmpty()) ? digitCount : digitValue((*b)[0].unicode());
        if (digitB - digitA >= 2) {
            return result + digitOf((digitA + digitB + 1) / 2);
        }
        // The digits are neighbours, but B goes on after its first digit, so that digit alone lies
        // between: "1" and "21" give "2".
        if (b && b->size() > 1) {
            return result + (*b)[0];
        }
        result += digitOf(digitA);
        a = a.mid(std::min<qsizetype>(1, a.size()));
        // Keeping A's digit already puts the result below B, so the bound can go: "1" and "2"
        // become "1" plus the midpoint after "", which is "1V".
        b.reset();
    }
}

// Adds one with carry, from the last digit to the first: "a0" gives "a1" and "az" gives "b00".
// Nothing comes back after the largest integer.
std::optional<QString> incrementInteger(const QString& integer)
{
    if (integer.isEmpty()) {
        throw InvalidKey(QStringLiteral("empty key"));
    }
    const QChar head = integer.at(0);
    integerLength(head.unicode());
    QString rest = integer.mid(1);
    for (qsizetype i = rest.size() - 1; i >= 0; --i) {
        const int value = digitValue(rest[i].unicode());
        if (value < digitCount - 1) {
            rest[i] = digitOf(value + 1);
            return QString(head) + rest;
        }
        rest[i] = u'0';
    }
    if (head == u'Z') {
        return firstKey();
    }
    if (head == u'z') {
        return std::nullopt;
    }
    const QChar nextHead(head.unicode() + 1);
    // The number of digits must follow the new head as in integerLength: small letters grow by one
    // digit, capitals shrink, so "Yzz" becomes "Z0".
    if (nextHead.isLower()) {
        rest += u'0';
    } else {
        rest.chop(1);
    }
    return QString(nextHead) + rest;
}

// The reverse, with borrow: "b00" gives "az", "a0" gives "Zz" and "Z0" gives "Yzz". Nothing comes
// back before the smallest integer.
std::optional<QString> decrementInteger(const QString& integer)
{
    if (integer.isEmpty()) {
        throw InvalidKey(QStringLiteral("empty key"));
    }
    const QChar head = integer.at(0);
    integerLength(head.unicode());
    QString rest = integer.mid(1);
    for (qsizetype i = rest.size() - 1; i >= 0; --i) {
        const int value = digitValue(rest[i].unicode());
        if (value > 0) {
            rest[i] = digitOf(value - 1);
            return QString(head) + rest;
        }
        rest[i] = u'z';
    }
    if (head == u'a') {
        return QStringLiteral("Zz");
    }
    if (head == u'A') {
        return std::nullopt;
    }
    const QChar previousHead(head.unicode() - 1);
    if (previousHead.isUpper()) {
        rest += u'z';
    } else {
        rest.chop(1);
    }
    return QString(previousHead) + rest;
}

QString keyBetween(const std::optional<QString>& a, const std::optional<QString>& b)
{
    if (!a && !b) {
        return firstKey();
    }
    if (a) {
        validate(*a);
    }
    if (b) {
        validate(*b);
    }
    if (a && b) {
        if (!(*a < *b)) {
            throw InvalidKey(*a + QStringLiteral(" is not before ") + *b);
        }
        const Parts first = split(*a);
        const Parts second = split(*b);
        if (first.integer == second.integer) {
            return first.integer + midpoint(first.fraction, second.fraction);
        }
        const auto next = incrementInteger(first.integer);
        if (!next) {
            throw InvalidKey(QStringLiteral("cannot go after ") + *a);
        }
        // "a0" and "a1V" give "a1". If the next integer is B itself, as with "a0" and "a1", the
        // key stays in A's integer and becomes "a0V".
        if (*next < *b) {
            return *next;
        }
        return first.integer + midpoint(first.fraction, std::nullopt);
    }
    if (a) {
        const Parts parts = split(*a);
        if (const auto next = incrementInteger(parts.integer)) {
            return *next;
        }
        // No larger integer exists, so the key grows in its fraction instead.
        return parts.integer + midpoint(parts.fraction, std::nullopt);
    }
    const Parts parts = split(*b);
    // Must come before the next check, which would return the bare smallest integer, a key that
    // validate refuses. The fraction is not empty here for the same reason.
    if (parts.integer == smallestInteger()) {
        return parts.integer + midpoint(QString(), parts.fraction);
    }
    // B has a fraction, so its bare integer already sorts before it: "a0V" gives "a0".
    if (parts.integer < *b) {
        return parts.integer;
    }
    const auto previous = decrementInteger(parts.integer);
    if (!previous) {
        throw InvalidKey(QStringLiteral("cannot go before ") + *b);
    }
    return *previous;
}

QString keyAfter(const std::optional<QString>& key)
{
    return keyBetween(key, std::nullopt);
}

QString keyBefore(const std::optional<QString>& key)
{
    return keyBetween(std::nullopt, key);
}

} // namespace tf::FractionalIndex
