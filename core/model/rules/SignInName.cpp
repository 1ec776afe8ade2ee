/*
 * Turns an e-mail address or a name into a display name, or into nothing if any part looks unlike
 * a name. `guess` trims the text, refuses the relay domain, keeps what stands before the first
 * "@", splits it into words and lets each pass isNameWord before capitalising them. `toSave` later
 * compares the typed name with that guess.
 */
#include "core/model/rules/SignInName.h"

#include "core/model/values/Text.h"

#include <QChar>
#include <QRegularExpression>
#include <QStringList>

#include <set>

namespace tf::SignInName {

namespace {

constexpr qsizetype maxWordLength = 20;
constexpr qsizetype maxWords = 3;

// Words that point to a role, a device or a mailbox. Entries must be lowercase, because they are
// looked up with folded text.
const std::set<QString>& stopWords()
{
    static const std::set<QString> words {
        QStringLiteral("account"), QStringLiteral("accounts"), QStringLiteral("admin"), QStringLiteral("android"),
        QStringLiteral("billing"), QStringLiteral("contact"), QStringLiteral("dev"), QStringLiteral("email"),
        QStringLiteral("hello"), QStringLiteral("help"), QStringLiteral("hi"), QStringLiteral("inbox"),
        QStringLiteral("info"), QStringLiteral("ipad"), QStringLiteral("iphone"), QStringLiteral("mac"),
        QStringLiteral("mail"), QStringLiteral("me"), QStringLiteral("news"), QStringLiteral("noreply"),
        QStringLiteral("office"), QStringLiteral("phone"), QStringLiteral("postmaster"), QStringLiteral("reply"),
        QStringLiteral("root"), QStringLiteral("sales"), QStringLiteral("service"), QStringLiteral("support"),
        QStringLiteral("team"), QStringLiteral("test"), QStringLiteral("user"), QStringLiteral("web"),
        QStringLiteral("webmaster"),
    };
    return words;
}

// Lowercase and composed, so canonically equivalent texts compare equal.
QString folded(const QString& text) { return Text::composedForm(Text::lowercased(text)); }

bool isAscii(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0x7f)
            return false;
    }
    return true;
}

// Composes first, because a separate combining accent is not a letter by itself and would fail the
// test.
bool onlyLettersAndHyphens(const QString& word)
{
    for (const char32_t scalar : Text::scalars(Text::composedForm(word))) {
        if (scalar != U'-' && !QChar::isLetter(scalar))
            return false;
    }
    return true;
}

// Refuses only plain ASCII words of four or more letters without a vowel, "y" included: "brrr"
// fails, while "ng" is too short to judge and "brrŕ" is not ASCII.
bool passesVowelTest(const QString& lower)
{
    if (!isAscii(lower) || lower.size() < 4)
        return true;
    for (const QChar c : lower) {
        if (QStringLiteral("aeiouy").contains(c))
            return true;
    }
    return false;
}

bool isNameWord(const QString& word)
{
    if (word.isEmpty() || Text::characterCount(word) > maxWordLength)
        return false;
    if (word.startsWith(QLatin1Char('-')) || word.endsWith(QLatin1Char('-')))
        return false;
    if (!onlyLettersAndHyphens(word))
        return false;
    const QString lower = folded(word);
    return !stopWords().contains(lower) && passesVowelTest(lower);
}

// Raises only the first character, which may span several code units, and keeps the rest as typed:
// "mcDonald" becomes "McDonald".
QString capitalised(const QString& piece)
{
    const QString first = Text::firstCharacter(piece);
    return first.toUpper() + piece.mid(first.size());
}

QString wordCapitalised(const QString& word)
{
    QStringList pieces = word.split(QLatin1Char('-'));
    for (QString& piece : pieces)
        piece = capitalised(piece);
    return pieces.join(QLatin1Char('-'));
}

} // namespace

QString relayDomain() { return QStringLiteral("privaterelay.tallyforge.invalid"); }

std::optional<QString> guess(const QString& text)
{
    const QString trimmed = Text::trimmed(text);
    const qsizetype at = trimmed.indexOf(QLatin1Char('@'));
    // Must come before the local part is used, or a relay address such as "jane.doe@" would still
    // yield a name. The whole domain is compared, so a subdomain does not match.
    if (at >= 0 && folded(trimmed.mid(at + 1)) == folded(relayDomain()))
        return std::nullopt;
    const QString local = at >= 0 ? trimmed.left(at) : trimmed;
    if (local.isEmpty())
        return std::nullopt;

    static const QRegularExpression separators(QStringLiteral("[._ ]"));
    // Empty pieces are kept, so "jane..doe" or ".jane" yields an empty word, which isNameWord
    // refuses.
    const QStringList words = local.split(separators);
    if (words.size() > maxWords)
        return std::nullopt;
    // Initials alone are no name: "j.d" is refused, "ng.x" passes.
    bool someLonger = false;
    for (const QString& word : words) {
        if (!isNameWord(word))
            return std::nullopt;
        someLonger = someLonger || Text::characterCount(word) > 1;
    }
    if (!someLonger)
        return std::nullopt;

    QStringList result;
    for (const QString& word : words)
        result.append(wordCapitalised(word));
    return result.join(QLatin1Char(' '));
}

std::optional<QString> toSave(const QString& typed, const std::optional<QString>& guess)
{
    const QString trimmed = Text::trimmed(typed);
    if (trimmed.isEmpty())
        return std::nullopt;
    // Canonical equality still respects letter case, so "jane doe" typed over the guess "Jane Doe"
    // is saved.
    if (guess && Text::canonicallyEqual(trimmed, *guess))
        return std::nullopt;
    return trimmed;
}

} // namespace tf::SignInName
