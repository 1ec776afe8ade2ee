/*
 * Answers Unicode questions about QStrings at three levels: UTF-16 units, scalars and grapheme
 * clusters. Where it can, the code first scans for texts whose units already give the answer, and
 * hands the rest to QTextBoundaryFinder or ICU. Walks by scalar go through scalarAt and
 * scalarBefore, which give a lone surrogate its defined value. Trimming drops scalars, then widens
 * the cut to whole clusters; comparisons compose first where canonical equality matters. The only
 * state kept between calls is a pair of collators per thread, rebuilt when the default locale
 * changes.
 */
#include "core/model/values/Text.h"

#include <QChar>
#include <QCollator>
#include <QLocale>
#include <QTextBoundaryFinder>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace tf::Text {

namespace {

// Below U+0300 every code unit but CR is a cluster of its own and already in
// composed form, which lets ids, keys and plain Latin text skip ICU.
bool isSimple(QStringView text)
{
    for (QChar c : text) {
        // CR is left out because CR LF is one cluster: characterCount of that pair is 1, and the
        // short cut would answer 2.
        if (c.unicode() >= 0x300 || c == u'\r') {
            return false;
        }
    }
    return true;
}

bool isAscii(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80) {
            return false;
        }
    }
    return true;
}

// In ASCII the default lowercase mapping moves only A to Z.
char16_t asciiLowercased(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

// No text made only of code units below U+0300 changes under canonical
// composition, and its UTF-16 order is its scalar order.
bool isComposedAsIs(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x300) {
            return false;
        }
    }
    return true;
}

// A decoded code point and the UTF-16 units it took, 1 or 2, so that a walk knows how far to step.
struct Scalar {
    char32_t value;
    qsizetype units;
};

// Needs 0 <= i < size. Called in the middle of a pair it gives the low half as a scalar of its
// own, so a walk must start on a scalar boundary and advance by the returned units.
Scalar scalarAt(QStringView text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        return {QChar::surrogateToUcs4(c, text[i + 1]), 2};
    }
    return {c.unicode(), 1};
}

// The mirror of scalarAt, for walking backwards: reads the scalar that ends just before `end`,
// which must be at least 1.
Scalar scalarBefore(QStringView text, qsizetype end)
{
    const QChar c = text[end - 1];
    if (c.isLowSurrogate() && end >= 2 && text[end - 2].isHighSurrogate()) {
        return {QChar::surrogateToUcs4(text[end - 2], c), 2};
    }
    return {c.unicode(), 1};
}

bool atClusterBoundary(const QString& text, qsizetype offset)
{
    return isCharacterBoundary(text, offset);
}

qsizetype clusterStartAtOrBefore(const QString& text, qsizetype offset)
{
    // The early return matters: from a boundary, toPreviousBoundary would step back over the whole
    // cluster before it.
    if (atClusterBoundary(text, offset)) {
        return offset;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(offset);
    return finder.toPreviousBoundary();
}

qsizetype clusterEndAtOrAfter(const QString& text, qsizetype offset)
{
    // As above, but forwards: from a boundary, toNextBoundary would take in one cluster too many.
    if (atClusterBoundary(text, offset)) {
        return offset;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(offset);
    return finder.toNextBoundary();
}

// Drops whole clusters made only of scalars that `drop` accepts.
template <typename Pred>
QString trimWith(const QString& text, Pred drop, bool atStart, bool atEnd)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    if (atStart) {
        while (begin < end) {
            const Scalar s = scalarAt(text, begin);
            if (!drop(s.value)) {
                break;
            }
            begin += s.units;
        }
    }
    if (atEnd) {
        while (end > begin) {
            const Scalar s = scalarBefore(text, end);
            if (!drop(s.value)) {
                break;
            }
            end -= s.units;
        }
    }
    if (begin == 0 && end == text.size()) {
        return text;
    }
    if (begin == end) {
        return {};
    }
    // The loops above stop at scalars, perhaps inside a cluster. For a space, U+0301 and "a",
    // begin stops at 1, between the space and its mark; moving it back to 0 keeps that cluster
    // whole.
    begin = clusterStartAtOrBefore(text, begin);
    end = clusterEndAtOrAfter(text, end);
    return text.mid(begin, end - begin);
}

// ICU's canonical composition, or none where its data is missing.
const icu::Normalizer2* composition()
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    return U_SUCCESS(status) ? nfc : nullptr;
}

// The text read in place by ICU, not copied.
icu::UnicodeString aliased(QStringView text)
{
    // The false tells ICU not to expect a NUL after the last unit. The result points into the
    // text's own units, so it must not outlive them.
    return icu::UnicodeString(false, reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
}

// Canonical composition through ICU: past U+0300 its quick check tells from
// its tables a text that composition leaves as it is, as most titles outside
// ASCII are, and it composes the others several times faster than Qt does.
QString composed(const QString& text)
{
    if (isComposedAsIs(text)) {
        return text;
    }
    if (const icu::Normalizer2* nfc = composition()) {
        const icu::UnicodeString source = aliased(text);
        UErrorCode status = U_ZERO_ERROR;
        // The quick check can also answer "maybe", for marks that might combine with what precedes
        // them; only a definite yes lets the text through unchanged.
        if (nfc->quickCheck(source, status) == UNORM_YES && U_SUCCESS(status)) {
            return text;
        }
        // ICU calls do nothing when handed a status that already holds an error, so one left by
        // the quick check is cleared first.
        status = U_ZERO_ERROR;
        const icu::UnicodeString out = nfc->normalize(source, status);
        if (U_SUCCESS(status)) {
            return fromIcu(out);
        }
    }
    return text.normalized(QString::NormalizationForm_C);
}

// Scalar by scalar, without decoding either text into a copy.
int compareScalars(QStringView a, QStringView b)
{
    // Equal units up to the first difference are equal scalars, and there
    // UTF-16 order is scalar order unless a surrogate takes part.
    const qsizetype common = std::min(a.size(), b.size());
    qsizetype at = 0;
    while (at < common && a[at] == b[at]) {
        ++at;
    }
    if (at == common) {
        // One text is a prefix of the other, or they are equal; the shorter comes first.
        return (a.size() > common) - (b.size() > common);
    }
    // U+FF5E against U+1F600 shows why surrogates need decoding: the leading unit 0xD83D is below
    // 0xFF5E, yet the scalar 0x1F600 is above it.
    if (!a[at].isSurrogate() && !b[at].isSurrogate()) {
        return a[at].unicode() < b[at].unicode() ? -1 : 1;
    }
    // A high surrogate always begins a scalar: the walk starts at the one
    // that holds the difference.
    qsizetype i = at > 0 && a[at - 1].isHighSurrogate() ? at - 1 : at;
    // The texts are equal before i, so one starting offset serves both.
    qsizetype j = i;
    while (i < a.size() && j < b.size()) {
        const Scalar x = scalarAt(a, i);
        const Scalar y = scalarAt(b, j);
        if (x.value != y.value) {
            return x.value < y.value ? -1 : 1;
        }
        i += x.units;
        j += y.units;
    }
    return (i < a.size()) - (j < b.size());
}

int sign(int value)
{
    return (value > 0) - (value < 0);
}

// The current locale's order with case ignored, digit runs by value or not.
int compareCaseInsensitive(const QString& a, const QString& b, bool numeric)
{
    // Opening a collator is costly; sorts call this once per comparison.
    thread_local std::unique_ptr<QCollator> collators[2];
    // Each mode has its own collator, so callers that alternate between the two do not keep
    // rebuilding one.
    std::unique_ptr<QCollator>& collator = collators[numeric ? 1 : 0];
    const QLocale locale;
    // Checked on each call, since a kept collator would otherwise go on sorting by the old locale
    // after the default changes.
    if (!collator || collator->locale() != locale) {
        collator = std::make_unique<QCollator>(locale);
        collator->setCaseSensitivity(Qt::CaseInsensitive);
        collator->setNumericMode(numeric);
    }
    return sign(collator->compare(a, b));
}

} // namespace

qsizetype characterCount(const QString& text)
{
    if (isSimple(text)) {
        return text.size();
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // The finder starts at 0 and does not report it, so each boundary found is the end of one
    // cluster, the text's end included.
    while (finder.toNextBoundary() != -1) {
        ++count;
    }
    return count;
}

qsizetype offsetAfterCharacters(const QString& text, qsizetype count)
{
    if (count <= 0) {
        return 0;
    }
    if (isSimple(text)) {
        return std::min(count, text.size());
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype offset = 0;
    for (qsizetype n = 0; n < count; ++n) {
        const qsizetype next = finder.toNextBoundary();
        // The text has fewer clusters than asked for; offset already stands at its end.
        if (next == -1) {
            break;
        }
        offset = next;
    }
    return offset;
}

QString firstCharacters(const QString& text, qsizetype count)
{
    return text.left(offsetAfterCharacters(text, count));
}

QString firstCharacter(const QString& text)
{
    return firstCharacters(text, 1);
}

bool isCharacterBoundary(const QString& text, qsizetype offset)
{
    // Both ends, and offsets beyond them, count as boundaries, which also keeps setPosition below
    // inside the text.
    if (offset <= 0 || offset >= text.size()) {
        return true;
    }
    if (isSimple(text)) {
        return true;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(offset);
    return finder.isAtBoundary();
}

std::u32string scalars(QStringView text)
{
    std::u32string out;
    // A scalar takes at least one unit, so the unit count is room enough.
    out.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size();) {
        const Scalar s = scalarAt(text, i);
        out.push_back(s.value);
        i += s.units;
    }
    return out;
}

qsizetype scalarCount(QStringView text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++count) {
        i += scalarAt(text, i).units;
    }
    return count;
}

qsizetype utf8Size(const QString& text)
{
    return text.toUtf8().size();
}

bool isEmoji(char32_t scalar)
{
    // The Emoji property also holds for the ASCII digits, # and *, so a true result alone does not
    // mean the scalar shows as a picture.
    return u_hasBinaryProperty(static_cast<UChar32>(scalar), UCHAR_EMOJI);
}

bool hasEmojiPresentation(char32_t scalar)
{
    return u_hasBinaryProperty(static_cast<UChar32>(scalar), UCHAR_EMOJI_PRESENTATION);
}

bool isEmojiModifier(char32_t scalar)
{
    return u_hasBinaryProperty(static_cast<UChar32>(scalar), UCHAR_EMOJI_MODIFIER);
}

bool isWhitespaceOrLineBreak(char32_t scalar)
{
    // These are control characters by category, so the separator categories below do not cover
    // them.
    if ((scalar >= 0x09 && scalar <= 0x0D) || scalar == 0x85) {
        return true;
    }
    switch (QChar::category(scalar)) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

bool isSpaceOrTab(char32_t scalar)
{
    // The category takes in more than U+0020, the no-break space U+00A0 among them.
    return scalar == 0x09 || QChar::category(scalar) == QChar::Separator_Space;
}

QString trimmed(const QString& text)
{
    return trimWith(text, isWhitespaceOrLineBreak, true, true);
}

QString trimmedStart(const QString& text)
{
    return trimWith(text, isWhitespaceOrLineBreak, true, false);
}

QString trimmedSpacesAndTabs(const QString& text)
{
    return trimWith(text, isSpaceOrTab, true, true);
}

QStringList words(const QString& text)
{
    QStringList out;
    QString word;
    for (const QString& c : characters(text)) {
        // The first scalar decides for the whole cluster, so CR LF is one separator, and a space
        // carrying a combining mark also splits words, though trimWith would keep it.
        if (isWhitespaceOrLineBreak(firstScalar(c))) {
            // Pushing only a non-empty word, and emptying it in the same step, means that leading,
            // trailing and repeated white space adds no empty entries.
            if (!word.isEmpty())
                out.push_back(std::exchange(word, QString()));
        } else {
            word += c;
        }
    }
    if (!word.isEmpty())
        out.push_back(word);
    return out;
}

std::optional<QString> trimmedNonEmpty(const std::optional<QString>& text)
{
    if (!text) {
        return std::nullopt;
    }
    QString t = trimmed(*text);
    if (t.isEmpty()) {
        return std::nullopt;
    }
    return t;
}

QString lowercased(const QString& text)
{
    if (isAscii(text)) {
        const auto upper
            = std::find_if(text.begin(), text.end(), [](QChar c) { return c != asciiLowercased(c.unicode()); });
        if (upper == text.end()) {
            return text;
        }
        QString out = text;
        // Everything before the first capital is already lowercase, so mapping starts there.
        for (qsizetype i = upper - text.begin(); i < out.size(); ++i) {
            out[i] = QChar(asciiLowercased(out[i].unicode()));
        }
        return out;
    }
    const auto* source = reinterpret_cast<const UChar*>(text.constData());
    const auto length = static_cast<int32_t>(text.size());
    // Most texts keep their length: one pass into that much room, a second
    // only where the mapping grew the text.
    QString out(length, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t needed = u_strToLower(reinterpret_cast<UChar*>(out.data()), length, source, length, "", &status);
    // By the default mapping U+0130 becomes two units, i and U+0307, so the result can outgrow the
    // source. ICU then returns the length it needs, which sizes the second pass.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out = QString(needed, Qt::Uninitialized);
        status = U_ZERO_ERROR;
        u_strToLower(reinterpret_cast<UChar*>(out.data()), needed, source, length, "", &status);
    }
    // An exact fit leaves no room for a terminating NUL; ICU reports that as a warning, which
    // U_FAILURE does not count.
    if (U_FAILURE(status)) {
        return text.toLower();
    }
    // Units past the length ICU wrote were never initialised and must not be returned.
    out.truncate(needed);
    return out;
}

int comparePlain(const QString& a, const QString& b)
{
    if (isComposedAsIs(a) && isComposedAsIs(b)) {
        return sign(QStringView(a).compare(QStringView(b), Qt::CaseSensitive));
    }
    // Composing first makes e followed by U+0301 compare equal to U+00E9; the raw scalars would
    // differ.
    return compareScalars(composed(a), composed(b));
}

int compareLowercased(const QString& a, const QString& b)
{
    // Sorts compare each text many times: ASCII, the commonest, is compared
    // as it is mapped, unit by unit, without making either mapped text.
    if (isAscii(a) && isAscii(b)) {
        const qsizetype common = std::min(a.size(), b.size());
        for (qsizetype i = 0; i < common; ++i) {
            const char16_t x = asciiLowercased(a[i].unicode());
            const char16_t y = asciiLowercased(b[i].unicode());
            // The mapped units decide: "a_" comes before "aB" because _ (0x5F) is below b (0x62),
            // although it is above B (0x42). This keeps the order the same as that of the slower
            // path below.
            if (x != y) {
                return x < y ? -1 : 1;
            }
        }
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    }
    return comparePlain(lowercased(a), lowercased(b));
}

int compareLocaleStandard(const QString& a, const QString& b)
{
    // With digit runs read as numbers, "file 9" comes before "file 10";
    // compareLocaleCaseInsensitive puts them the other way round.
    return compareCaseInsensitive(a, b, true);
}

bool canonicallyEqual(const QString& a, const QString& b)
{
    if (a == b) {
        return true;
    }
    // Such texts are their own composed form, so two that differ cannot be canonically equal and
    // need no ICU call.
    if (isComposedAsIs(a) && isComposedAsIs(b)) {
        return false;
    }
    return composed(a) == composed(b);
}

icu::UnicodeString toIcu(QStringView text)
{
    // Unlike aliased, this constructor copies the units, so the result may outlive the text.
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
}

QString fromIcu(const icu::UnicodeString& text)
{
    // Passing the length keeps any NUL inside the text instead of ending there.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}


QStringList characters(const QString& text)
{
    QStringList out;
    if (isSimple(text)) {
        out.reserve(text.size());
        for (QChar c : text) {
            out.push_back(QString(c));
        }
        return out;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    qsizetype next = 0;
    while ((next = finder.toNextBoundary()) != -1) {
        if (next > start) {
            out.push_back(text.mid(start, next - start));
        }
        start = next;
    }
    return out;
}

char32_t firstScalar(QStringView text)
{
    // A text that begins with U+0000 gives 0 as well, so callers that must tell it from an empty
    // one have to check for emptiness themselves.
    return text.isEmpty() ? 0 : scalarAt(text, 0).value;
}

int compareCodePoints(QStringView a, QStringView b)
{
    return compareScalars(a, b);
}

QString composedForm(const QString& text)
{
    return composed(text);
}

qsizetype utf16Offset(QStringView text, qsizetype scalarOffset)
{
    qsizetype i = 0;
    // For "a" followed by U+1F600, a scalar offset of 2 gives 1 + 2 = 3. An offset past the end
    // stops at the text's length, and a negative one gives 0.
    for (qsizetype n = 0; n < scalarOffset && i < text.size(); ++n) {
        i += scalarAt(text, i).units;
    }
    return i;
}

QString fromScalars(std::u32string_view scalars)
{
    QString out;
    // Only a lower bound: a scalar above U+FFFF takes two units, and the string then grows as
    // needed.
    out.reserve(static_cast<qsizetype>(scalars.size()));
    for (char32_t c : scalars) {
        if (QChar::requiresSurrogates(c)) {
            out.append(QChar(QChar::highSurrogate(c)));
            out.append(QChar(QChar::lowSurrogate(c)));
        } else {
            out.append(QChar(static_cast<char16_t>(c)));
        }
    }
    return out;
}

bool isPunctuationOrSymbol(char32_t scalar)
{
    switch (QChar::category(scalar)) {
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
    case QChar::Symbol_Modifier:
    case QChar::Symbol_Other:
        return true;
    default:
        return false;
    }
}

bool isWhiteSpaceProperty(char32_t scalar)
{
    return u_isUWhiteSpace(static_cast<UChar32>(scalar));
}

// Letters count on from ten in either case: b is 1 + 10 = 11.
std::optional<int> hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return std::nullopt;
}

int compareLocaleCaseInsensitive(const QString& a, const QString& b)
{
    return compareCaseInsensitive(a, b, false);
}

} // namespace tf::Text
