/*
 * Strips accents and then folds letter case on ICU strings, so that texts differing only in those
 * come out equal.
 */
#include "core/model/values/TextFold.h"

#include "core/model/values/Text.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace tf::Text {

namespace {

// Turkish and Azeri fold the dotted and dotless i apart.
bool foldsTurkic(const QLocale& locale)
{
    return locale.language() == QLocale::Turkish || locale.language() == QLocale::Azerbaijani;
}

// If ICU reports a failure, the text comes back with its marks on, and `folded` still folds its
// case.
icu::UnicodeString withoutMarks(const icu::UnicodeString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status))
        return text;
    const icu::UnicodeString decomposed = nfd->normalize(text, status);
    if (U_FAILURE(status))
        return text;
    icu::UnicodeString out;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        // "é" splits into "e" and U+0301 and loses the mark; "Ø" has no canonical decomposition,
        // so it keeps its stroke.
        if (u_charType(c) != U_NON_SPACING_MARK)
            out.append(c);
        i += U16_LENGTH(c);
    }
    return out;
}

} // namespace

QString folded(const QString& text, const QLocale& locale)
{
    icu::UnicodeString unfolded = withoutMarks(toIcu(text));
    unfolded.foldCase(foldsTurkic(locale) ? U_FOLD_CASE_EXCLUDE_SPECIAL_I : U_FOLD_CASE_DEFAULT);
    return fromIcu(unfolded);
}

} // namespace tf::Text
