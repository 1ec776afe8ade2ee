/*
 * Checks the Text functions against tables of literal cases: counting and cutting by character,
 * trimming, splitting, lowercasing, ordering and conversion to and from scalars. Plain order and
 * canonical equality are also held against slow reference versions that normalize both texts with
 * Qt first. Many tables carry lone surrogates, because a QString can hold them and the functions
 * have to keep them as they are. The constants at the top are shared by the tests and stand for
 * characters made of several scalars.
 */
#include "core/model/values/Text.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <random>

using namespace tf;

namespace {

// UTF-8 has no form for a lone surrogate, so such texts are built with `unit` instead.
QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Puts one UTF-16 unit into a text unchecked, which is how a surrogate without its partner gets
// into the tables.
QString unit(char16_t c)
{
    return QString(QChar(c));
}

// Four people joined by three U+200D make seven scalars but one character. The other constants
// work alike: each flag is a pair of regional indicators, the keycap is a digit with two scalars
// after it, and the thumb is followed by a skin tone.
const QString family = u("👨‍👩‍👧‍👦");
const QString flags = u("🇩🇪🇫🇷");
const QString keycap = u("1️⃣");
const QString thumb = u("👍🏽");
const QString decomposedE = u("e\u0301");

// The plain order by its definition: compose both texts, then compare scalars.
int referencePlain(const QString& a, const QString& b)
{
    // Scalars are compared because UTF-16 units would order differently: U+1F600 begins with the
    // unit 0xD83D, which is below 0xFFFD, though the scalar is above it.
    const std::u32string sa = Text::scalars(a.normalized(QString::NormalizationForm_C));
    const std::u32string sb = Text::scalars(b.normalized(QString::NormalizationForm_C));
    const int c = sa.compare(sb);
    // `compare` may return any positive or negative number; this brings it to -1, 0 or 1, so that
    // it can be tested for equality with `comparePlain`.
    return (c > 0) - (c < 0);
}

bool referenceEqual(const QString& a, const QString& b)
{
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

} // namespace

TEST(Text, CountsCharactersNotUnitsOrScalars)
{
    // "\r\n" is one character of two scalars. A lone surrogate counts as one character and one
    // scalar and does not join its neighbour, so 0xD800 before "a" gives 2 and 2.
    struct Case {
        QString text;
        qsizetype characters;
        qsizetype scalars;
    } cases[] = {
        {"", 0, 0},
        {"abc", 3, 3},
        {decomposedE, 1, 2},
        {family, 1, 7},
        {flags, 2, 4},
        {keycap, 1, 3},
        {thumb, 1, 2},
        {"\r\n", 1, 2},
        {u("Aα日"), 3, 3},
        {unit(0xD800) + "a", 2, 2},
        {"a" + unit(0xDC00), 2, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text::characterCount(c.text), c.characters) << c.text.toStdString();
        EXPECT_EQ(Text::scalarCount(c.text), c.scalars) << c.text.toStdString();
    }
}

TEST(Text, FirstCharactersNeverCutsACluster)
{
    // A count past the end gives the whole text, and 0 gives an empty one. The count is in
    // characters: 1 takes all seven scalars of the family, and both units of "\r\n". A lead
    // surrogate with no trail after it is cut off alone.
    struct Case {
        QString text;
        qsizetype count;
        QString expected;
    } cases[] = {
        {"abc", 2, "ab"},
        {"abc", 0, ""},
        {"abc", 9, "abc"},
        {"", 1, ""},
        {thumb + "x", 1, thumb},
        {decomposedE + "b", 1, decomposedE},
        {flags, 1, u("🇩🇪")},
        {family + family, 1, family},
        {keycap + " First", 1, keycap},
        {"\r\nx", 1, "\r\n"},
        {unit(0xD83D) + "x", 1, unit(0xD83D)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text::firstCharacters(c.text, c.count), c.expected) << c.text.toStdString();
    }
}

TEST(Text, ScalarsDecodePairsAndKeepLoneSurrogates)
{
    EXPECT_EQ(Text::scalars(u("a😀")), std::u32string({U'a', U'\U0001F600'}));
    // A trail before a lead is no pair, so both units come out as they stand and in the same
    // order.
    EXPECT_EQ(Text::scalars(unit(0xDC00) + unit(0xD800)), std::u32string({char32_t(0xDC00), char32_t(0xD800)}));
    // "a" takes one byte, "é" two and the emoji four, although the emoji is two units in UTF-16.
    EXPECT_EQ(Text::utf8Size(u("aé😀")), 1 + 2 + 4);
}

TEST(Text, EmojiProperties)
{
    EXPECT_TRUE(Text::hasEmojiPresentation(U'\U0001F6D2'));
    // U+263A is an emoji that is shown as text by default, so the two properties differ for it.
    // The digit "1" is an emoji too, since it can start a keycap.
    EXPECT_FALSE(Text::hasEmojiPresentation(U'\u263A'));
    EXPECT_TRUE(Text::isEmoji(U'\u263A'));
    EXPECT_TRUE(Text::isEmoji(U'1'));
    EXPECT_FALSE(Text::isEmoji(U'a'));
    EXPECT_TRUE(Text::isEmojiModifier(U'\U0001F3FD'));
    // A surrogate is no character of its own, and the lookup has to answer false for it.
    EXPECT_FALSE(Text::isEmoji(0xD800));
}

TEST(Text, Trimming)
{
    // `spacesAndTabs` works on both ends but stops at a line break: "\nx\t" loses its tab and
    // keeps its newline. U+00A0 and U+3000 go like spaces, while U+2028 counts as a line break and
    // stays.
    struct Case {
        QString text;
        QString trimmed;
        QString start;
        QString spacesAndTabs;
    } cases[] = {
        {"  a b \n", "a b", "a b \n", "a b \n"},
        {" \t\r\n ", "", "", "\r\n"},
        {"", "", "", ""},
        {u("\u00A0x\u2028"), "x", u("x\u2028"), u("x\u2028")},
        {u("\u3000x\u3000"), "x", u("x\u3000"), "x"},
        {"\nx\t", "x", "x\t", "\nx"},
        // A space that carries a combining mark is one character; it stays whole.
        {u(" \u0301x "), u(" \u0301x"), u(" \u0301x "), u(" \u0301x")},
        {unit(0xD800) + " ", unit(0xD800), unit(0xD800) + " ", unit(0xD800)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text::trimmed(c.text), c.trimmed) << c.text.toStdString();
        EXPECT_EQ(Text::trimmedStart(c.text), c.start) << c.text.toStdString();
        EXPECT_EQ(Text::trimmedSpacesAndTabs(c.text), c.spacesAndTabs) << c.text.toStdString();
    }
    EXPECT_EQ(Text::trimmedNonEmpty(std::nullopt), std::nullopt);
    // A text that is empty after trimming becomes nothing, so a caller sees one kind of absence
    // for a missing and a blank text.
    EXPECT_EQ(Text::trimmedNonEmpty(QString(" \n ")), std::nullopt);
    EXPECT_EQ(Text::trimmedNonEmpty(QString(" Title ")), QString("Title"));
}

TEST(Text, WordsAreCutAtWhiteSpaceAndLineBreaks)
{
    // A run of separators makes one cut and leaves no empty words, so "due  tom" with two spaces
    // gives two words. In the row with the combining mark, the mark goes away together with the
    // space that carries it.
    struct Case {
        QString text;
        QStringList words;
    } cases[] = {
        {"", {}},
        {" \t\n ", {}},
        {"due  tom", {"due", "tom"}},
        {u("a\u2028b\u00A0c\u3000d\re"), {"a", "b", "c", "d", "e"}},
        // A space under a combining mark is one character that starts with white space.
        {u("x \u0301y"), {"x", "y"}},
        {u("\U0001F600 caf\u00E9"), {u("\U0001F600"), u("caf\u00E9")}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text::words(c.text), c.words) << c.text.toStdString();
    }
}

TEST(Text, LowercaseIsTheFullMappingWithoutLocale)
{
    // A sigma at the end of a word becomes "ς" and elsewhere "σ", so the mapping depends on the
    // neighbours. "İ" grows to two scalars, so the result can be longer than the text. The signs
    // between "Z" and "a" in ASCII must stay unchanged.
    struct Case {
        QString text;
        QString lower;
    } cases[] = {
        {"", ""},
        {u("ÄBC"), u("äbc")},
        {"Az[_`Z", "az[_`z"},
        {"as is", "as is"},
        {u("GRÜN und ΣΟΣ"), u("grün und σος")},
        {u("İ"), u("i\u0307")},
        {u("ΟΔΟΣ"), u("οδος")},
        {unit(0xD800) + "A", unit(0xD800) + "a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text::lowercased(c.text), c.lower) << c.text.toStdString();
    }
}

TEST(Text, PlainOrderIsScalarOrderAfterComposition)
{
    // Neither case nor the value of numbers plays a part: "a1" comes before "aZ" and "aZ" before
    // "az", just as their scalars do. A text that is the start of another comes first.
    struct Case {
        QString a;
        QString b;
        int expected;
    } cases[] = {
        {"Z", "a", -1},
        {"", "a", -1},
        {"a", "ab", -1},
        {"a1", "aZ", -1},
        {"aZ", "az", -1},
        {"b", "a", 1},
        {u("é"), decomposedE, 0},
        // UTF-16 units would put the emoji's surrogates below U+FFFD.
        {u("\uFFFD"), u("😀"), -1},
        {unit(0xD800), unit(0xD801), -1},
        {"abc", "abc", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text::comparePlain(c.a, c.b), c.expected) << c.a.toStdString() << " | " << c.b.toStdString();
        // Swapping the texts must turn the sign round; 0 stays 0.
        EXPECT_EQ(Text::comparePlain(c.b, c.a), -c.expected) << c.a.toStdString() << " | " << c.b.toStdString();
    }
    EXPECT_TRUE(Text::canonicallyEqual(u("é"), decomposedE));
    EXPECT_FALSE(Text::canonicallyEqual("e", decomposedE));
}

// Texts below U+0300 skip composition; mixing them with texts that need it
// must give the same order as composing everything.
TEST(Text, PlainOrderMatchesComposingBothTexts)
{
    // U+02FF and U+0300 lie on both sides of the bound where composition starts to matter. Some
    // rows are equal only once composed: both orders of the two marks on "e" give U+1EC7, and the
    // three jamo give U+D55C.
    const QString texts[] = {
        "",
        "a",
        "abc",
        "Abc",
        "a\r\nb",
        u("caf\u00e9"),
        u("cafe\u0301"),
        u("cafe\u0301s"),
        u("caf\u00e9s"),
        u("\u00ff"),
        u("\u0178"),
        u("\u02ff"),
        u("\u0300"),
        u("a\u0300"),
        u("\u00e0"),
        u("e\u0323\u0302"),  // marks out of canonical order
        u("e\u0302\u0323"),
        u("\u1ec7"),
        u("\ud55c"),          // a Hangul syllable
        u("\u1112\u1161\u11ab"), // the same as conjoining jamo
        u("\u1112\u1161"),
        u("\uac00"),
        u("\u212b"),          // the angstrom sign composes to U+00C5
        u("\u00c5"),
        u("\uFFFD"),
        u("\uE000"),
        u("😀"),
        u("😀\u0301"),
        thumb,
        family,
        unit(0xD800),
        unit(0xDC00),
    };
    // Each text meets each other one in both orders, and itself, so a fast path is also tried
    // against a text that cannot take it.
    for (const QString& a : texts) {
        for (const QString& b : texts) {
            EXPECT_EQ(Text::comparePlain(a, b), referencePlain(a, b)) << a.toStdString() << " | " << b.toStdString();
            EXPECT_EQ(Text::canonicallyEqual(a, b), referenceEqual(a, b)) << a.toStdString() << " | " << b.toStdString();
        }
    }
}

TEST(Text, PlainOrderMatchesComposingOnRandomTexts)
{
    // Pieces that compose, reorder or sort differently as UTF-16 units.
    const QString pieces[] = {"a", "e", "Z", "\r", u("\u00e9"), u("\u00c5"), u("\u02ff"), u("\u0301"),
        u("\u0323"), u("\u030a"), u("\u1112"), u("\u1161"), u("\u11ab"), u("\ud55c"), u("\u212b"), u("\uE000"),
        u("\uFFFD"), u("😀"), u("🏽"), unit(0xD800)};
    // The fixed seed makes each run draw the same texts, so a failure can be repeated. `mt19937`
    // gives the same numbers on every standard library, and the plain `%` keeps it so, where the
    // library's distributions may differ.
    std::mt19937 random(7);
    const auto text = [&] {
        QString out;
        // Lengths run from 0 to 4, so empty texts come up as well.
        const auto length = random() % 5;
        for (unsigned i = 0; i < length; ++i) {
            out += pieces[random() % std::size(pieces)];
        }
        return out;
    };
    for (int n = 0; n < 20000; ++n) {
        const QString a = text();
        // About one round in four compares a text with itself, as two separate draws would seldom
        // be equal.
        const QString b = random() % 4 == 0 ? a : text();
        ASSERT_EQ(Text::comparePlain(a, b), referencePlain(a, b)) << a.toStdString() << " | " << b.toStdString();
        ASSERT_EQ(Text::canonicallyEqual(a, b), referenceEqual(a, b)) << a.toStdString() << " | " << b.toStdString();
    }
}

TEST(Text, LowercasedAndLocaleOrders)
{
    // The characters between Z and a are where mapping to capitals instead
    // would differ; texts in ASCII are compared apart from the others.
    struct Lowercased {
        QString a;
        QString b;
        // "_" is 0x5F, below "a" at 0x61 but above "A" at 0x41, so "_" before "A" holds only when
        // both are mapped to small letters. "İ" becomes "i" and U+0307 and so comes after the
        // shorter "i".
        int expected;
    } lowercased[] = {
        {"apple", "Banana", -1},
        {"Report", "report", 0},
        {"", "a", -1},
        {"", "", 0},
        {"_", "A", -1},
        {"a_", "A[", 1},
        {"Zeta", "alpha", 1},
        {"abc", "ABCD", -1},
        {u("\u00c4rger"), "arger", 1},
        {u("\u00c4rger"), u("a\u0308rger"), 0},
        {u("\u00c9tude"), u("e\u0301tude"), 0},
        {u("\u00c9tude"), "Etude", 1},
        {u("\u0130"), "i", 1},
    };
    for (const auto& c : lowercased) {
        EXPECT_EQ(Text::compareLowercased(c.a, c.b), c.expected) << c.a.toStdString() << " | " << c.b.toStdString();
        EXPECT_EQ(Text::compareLowercased(c.b, c.a), -c.expected) << c.a.toStdString() << " | " << c.b.toStdString();
    }

    // Here digits count as numbers, so 2 comes before 10, and texts that differ only in case are
    // equal.
    struct Case {
        QString a;
        QString b;
        int expected;
    } cases[] = {
        {"Week 2", "Week 10", -1},
        {"file9.txt", "file10.txt", -1},
        {"apple", "Banana", -1},
        {"apple", "Apple", 0},
        {"b", "A", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text::compareLocaleStandard(c.a, c.b), c.expected) << c.a.toStdString() << " | " << c.b.toStdString();
    }
}

TEST(Text, CharactersAndFirstScalars)
{
    struct Case {
        QString text;
        QStringList characters;
    } cases[] = {
        {"", {}},
        {"ab", {"a", "b"}},
        {"e\u0301x", {"e\u0301", "x"}},
        {"\r\n!", {"\r\n", "!"}},
        {"👍🏽🇩🇪", {"👍🏽", "🇩🇪"}},
        {QString(QChar(0xD800)) + "a", {QString(QChar(0xD800)), "a"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text::characters(c.text), c.characters) << c.text.toStdString();
        // Joined again, the characters must give the text back, so nothing is dropped or replaced
        // on the way.
        EXPECT_EQ(Text::characters(c.text).join(QString()), c.text);
    }
    // The first scalar is less than the first character: the thumb comes without its skin tone,
    // and "e" without its accent. An empty text gives U+0000.
    EXPECT_EQ(Text::firstScalar(u"👍🏽"), U'\U0001F44D');
    EXPECT_EQ(Text::firstScalar(u"e\u0301"), U'e');
    EXPECT_EQ(Text::firstScalar(u""), U'\0');
}

TEST(Text, CodePointOrderIsUtf8ByteOrder)
{
    const QString astral = u("😀");           // U+1F600, a surrogate pair
    const QString privateUse = unit(0xE000);  // above every surrogate unit
    // In each row `a` comes before `b`. Nothing is composed here, so "e" with a mark comes before
    // "é", as 0x65 is below 0xE9.
    struct Case {
        QString a;
        QString b;
    } cases[] = {
        {"A", "a"},
        {"ab", "abc"},
        {"", "a"},
        {privateUse, astral},
        {u("é"), astral},
        {decomposedE, u("é")},
        {"a" + unit(0xD800), "a" + privateUse},
        // Differing past a shared lead surrogate, or after a common start.
        {u("😀"), u("😁")},
        {"x" + unit(0xD83D) + "a", "x" + astral},
        {unit(0xD83D) + privateUse, astral},
        {"ab" + privateUse, "ab" + astral},
        {"ab" + privateUse + "a", "ab" + privateUse + "b"},
    };
    // Take 0xD83D with U+E000 after it against the emoji, 0xD83D 0xDE00. By units the second place
    // decides and 0xE000 is greater; by scalars the lone 0xD83D is below 0x1F600, so the first
    // text comes first.
    for (const auto& c : cases) {
        EXPECT_LT(Text::compareCodePoints(c.a, c.b), 0) << c.a.toStdString() << " | " << c.b.toStdString();
        EXPECT_GT(Text::compareCodePoints(c.b, c.a), 0);
        EXPECT_EQ(Text::compareCodePoints(c.a, c.a), 0);
    }
    // Plain UTF-16 order says the opposite for the pair above U+FFFF.
    EXPECT_GT(QStringView(privateUse).compare(QStringView(astral)), 0);
}

TEST(Text, ComposedFormIsEqualExactlyForCanonicallyEqualTexts)
{
    EXPECT_EQ(Text::composedForm(decomposedE), u("é"));
    // Pure ASCII has nothing to compose and must come back unchanged.
    EXPECT_EQ(Text::composedForm("plain-id"), "plain-id");
    EXPECT_NE(Text::composedForm(u("e")), Text::composedForm(u("é")));
    // Outside ASCII, composed already, or with a character that composes
    // with the one before it, or alone.
    const QString texts[] = {
        u("Ёлка Σημείωση über 日本語 ひらがな 한국어"),
        u("Й"),
        u("각"),
        u("が"),
        u("Å"),
        u("Ёлка étude"),
        u("क़"),
        unit(0xD800) + u("ё"),
    };
    // Qt's own normalization is the reference. Composed form is not always the shortest: "क़" is
    // left as a letter and a separate mark, because Unicode excludes it from composition.
    for (const QString& text : texts)
        EXPECT_EQ(Text::composedForm(text), text.normalized(QString::NormalizationForm_C)) << text.toStdString();
}

TEST(Text, Utf16OffsetOfAScalarOffsetIsClamped)
{
    // The units are "a" at 0, the emoji at 1 and 2, "e" at 3, its mark at 4, the lone trail at 5
    // and "z" at 6. So scalar offset 2 is unit 3, and offset 3 falls between "e" and its mark.
    const QString text = "a" + u("😀") + decomposedE + unit(0xDC00) + "z";
    struct Case {
        qsizetype scalars;
        qsizetype units;
    } cases[] = {{-3, 0}, {0, 0}, {1, 1}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {99, 7}};
    for (const auto& c : cases) {
        EXPECT_EQ(Text::utf16Offset(text, c.scalars), c.units) << c.scalars;
    }
}

TEST(Text, PunctuationSymbolsAndWhiteSpaceProperty)
{
    // Symbols such as "+", "$" and "^" belong to other Unicode categories than punctuation, and
    // both kinds must count.
    for (char32_t c : {U'!', U'*', U'_', U'(', U'«', U'-', U'+', U'$', U'^', U'©', U'😀', U'。'}) {
        EXPECT_TRUE(Text::isPunctuationOrSymbol(c)) << std::hex << static_cast<unsigned>(c);
    }
    for (char32_t c : {U'a', U'1', U' ', U'\n', U'\u0301', U'中'}) {
        EXPECT_FALSE(Text::isPunctuationOrSymbol(c)) << std::hex << static_cast<unsigned>(c);
    }
    for (char32_t c : {U' ', U'\t', U'\n', U'\u0085', U'\u00a0', U'\u2028', U'\u3000'}) {
        EXPECT_TRUE(Text::isWhiteSpaceProperty(c)) << std::hex << static_cast<unsigned>(c);
    }
    // U+200B and U+180E are invisible and sound like spaces, but they do not have the White_Space
    // property.
    for (char32_t c : {U'a', U'\u200b', U'\u180e', U'_'}) {
        EXPECT_FALSE(Text::isWhiteSpaceProperty(c)) << std::hex << static_cast<unsigned>(c);
    }
}

TEST(Text, FromScalarsKeepsLoneSurrogates)
{
    // The "x" keeps the two surrogates apart; side by side they would read as one pair and come
    // back as such.
    for (const QString& text : {QString(), "abc" + u("😀") + decomposedE, unit(0xD800) + "x" + unit(0xDFFF)}) {
        EXPECT_EQ(Text::fromScalars(Text::scalars(text)), text);
    }
}
