/*
 * Works out the tables of TitleStarts again from Unicode's data, as Text and QString apply it, and
 * compares them with the ones the code carries. A second test builds real titles from a character
 * and a suffix and checks that none has a place below the bound TitleStarts gives, which also
 * covers the lookups over those tables. A third covers the reading of a first code point from
 * UTF-8.
 */
#include "core/store/TitleStarts.h"

#include "core/model/values/Text.h"

#include <QChar>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tf::testing {
namespace {

char32_t firstScalar(const QString& s)
{
    return s.isEmpty() ? 0 : Text::scalars(s).front();
}

// Not QString::fromUcs4, which drops a leading U+FEFF as a byte order mark.
QString of(char32_t c)
{
    return Text::fromScalars(std::u32string_view(&c, 1));
}

bool isScalar(char32_t c)
{
    // Surrogates stand for no character of their own, so the scans leave them out.
    return c < 0xD800 || (c > 0xDFFF && c <= 0x10FFFF);
}

bool isHangulSyllable(char32_t c)
{
    return c >= 0xAC00 && c <= 0xD7A3;
}

// The least first character of the place of a title that starts with each
// character: from its lowercase's first character, the composed characters
// that its decomposition's first could make with marks that follow (or that
// one alone, where nothing recomposes it), and a leading mark's least place,
// U+0300, where a mark may lead. Hangul syllables only grow with what
// follows.
struct Derived {
    std::vector<TitleStarts::Range> apart;
    std::vector<TitleStarts::Lower> lower;
    std::vector<TitleStarts::Lower> raised;
};

Derived derived()
{
    // For each first character of a decomposition, the least character that composes from it. The
    // second pass needs this map finished: U+00E0 to U+00E5 all decompose to an "a" and a mark, so
    // the entry of "a" is U+00E0.
    std::map<char32_t, char32_t> leastComposed;
    for (char32_t p = 0; p <= 0x10FFFF; ++p) {
        if (!isScalar(p) || isHangulSyllable(p))
            continue;
        const QString decomposed = of(p).normalized(QString::NormalizationForm_D);
        // Only characters that decompose into two or more and that composing gives back can be the
        // result of a composition; the others never appear in a composed title because of marks
        // that follow.
        if (Text::scalars(decomposed).size() < 2 || of(p).normalized(QString::NormalizationForm_C) != of(p))
            continue;
        auto [it, fresh] = leastComposed.emplace(firstScalar(decomposed), p);
        if (!fresh)
            it->second = std::min(it->second, p);
    }
    Derived out;
    for (char32_t d = 0; d <= 0x10FFFF; ++d) {
        if (!isScalar(d))
            continue;
        const QString lowered = Text::lowercased(of(d));
        const char32_t l = firstScalar(lowered);
        const QString decomposed = of(l).normalized(QString::NormalizationForm_D);
        const char32_t base = firstScalar(decomposed);
        // Two characters traced: "A" lowers to "a", whose least is min(U+00E0, U+0061) = U+0061,
        // 32 past U+0041, so it is raised. U+00E9 has the base "e", whose least composed character
        // is U+00E8, one below it, so it goes to the lower table.
        char32_t least = d;
        // The character, its lowercase and that one's decomposition are each asked, since a mark
        // at the front of any of them can be reordered with marks that follow.
        bool markLeads = QChar::combiningClass(d) != 0 || QChar::combiningClass(l) != 0
            || QChar::combiningClass(base) != 0;
        if (markLeads) {
            least = 0x0300;
        } else if (!isHangulSyllable(d)) {
            // The entry is looked for before it is read, because operator[] would insert a 0 for a
            // missing base and 0 would win each minimum after it. 0x110000 lies past the last code
            // point, so it loses to any real candidate.
            least = leastComposed.count(base) ? leastComposed[base] : char32_t(0x110000);
            if (Text::scalars(decomposed).size() == 1 || of(l).normalized(QString::NormalizationForm_C) != of(l))
                least = std::min(least, base);
            least = std::min(least, firstScalar(Text::composedForm(lowered)));
        }
        // A place exactly 64 below its character still counts as near. One that starts 1 to 15
        // past its character meets none of the branches and gets no entry.
        if (markLeads || least + TitleStarts::nearBelow < d) {
            // Neighbours join into one range that keeps the least place of them all, so a range's
            // bound may be lower than some of its characters need, but not higher.
            if (!out.apart.empty() && out.apart.back().to + 1 == d)
                out.apart.back() = {out.apart.back().from, d, std::min(out.apart.back().lowest, least)};
            else
                out.apart.push_back({d, d, least});
        } else if (least < d) {
            out.lower.push_back({d, least});
        } else if (least >= d + TitleStarts::raisedFrom) {
            out.raised.push_back({d, least});
        }
    }
    return out;
}

std::string asSource(const Derived& d)
{
    std::string text = "apart:\n";
    char buffer[64];
    for (const TitleStarts::Range& r : d.apart) {
        std::snprintf(buffer, sizeof buffer, "{0x%04X, 0x%04X, 0x%04X}, ", unsigned(r.from), unsigned(r.to),
            unsigned(r.lowest));
        text += buffer;
    }
    for (const auto& [name, table] : {std::pair{"\nlower:\n", &d.lower}, std::pair{"\nraised:\n", &d.raised}}) {
        text += name;
        for (const TitleStarts::Lower& l : *table) {
            std::snprintf(buffer, sizeof buffer, "{0x%04X, 0x%04X}, ", unsigned(l.from), unsigned(l.lowest));
            text += buffer;
        }
    }
    return text;
}

TEST(TitleStarts, TheTablesAreThoseUnicodesDataGives)
{
    const Derived d = derived();
    const auto apart = TitleStarts::apart();
    const auto lower = TitleStarts::lower();
    const auto raised = TitleStarts::raised();
    const auto sameEntry = [](const auto& a, const auto& b) { return a.from == b.from && a.lowest == b.lowest; };
    // With both ends given, std::equal also compares the lengths, so a missing or surplus entry
    // fails as a wrong one does.
    const bool same = std::equal(apart.begin(), apart.end(), d.apart.begin(), d.apart.end(),
                          [](const auto& a, const auto& b) { return a.from == b.from && a.to == b.to && a.lowest == b.lowest; })
        && std::equal(lower.begin(), lower.end(), d.lower.begin(), d.lower.end(), sameEntry)
        && std::equal(raised.begin(), raised.end(), d.raised.begin(), d.raised.end(), sameEntry);
    // On a mismatch the message holds the derived tables written as rows of braces, in the shape
    // of the structs' initialisers.
    EXPECT_TRUE(same) << asSource(d);
}

// The bound holds for titles that go on past their first character: marks
// that reorder before its own or compose with it, a vowel or final jamo, a
// final sigma, a dotted capital I.
TEST(TitleStarts, NoTitleStartingWithACharacterHasAPlaceBelowItsBound)
{
    // Shorter suffixes are filled up with zeros, which the loop below passes over; the first one
    // leaves the character alone.
    const char32_t suffixes[][3] = {{}, {U'a'}, {0x0323}, {0x0301}, {0x0300, 0x0323}, {0x0308, 0x0301}, {0x0345},
        {0x0327, 0x0301}, {0x1161}, {0x11A8}, {0x3099}, {0x05B4}, {0x093C}, {0x03A3}, {0x0130}, {0x0F71, 0x0F72}};
    std::vector<char32_t> starts;
    // Every code point below U+3100 is tried, and from there on one in 97 to keep the run short.
    // The table entries added next make up for the gaps where a character has a rule of its own.
    for (char32_t c = 0; c <= 0x10FFFF; c += c < 0x3100 ? 1 : 97)
        starts.push_back(c);
    for (const TitleStarts::Lower& l : TitleStarts::lower())
        starts.push_back(l.from);
    for (const TitleStarts::Lower& l : TitleStarts::raised())
        starts.push_back(l.from);
    for (const TitleStarts::Range& r : TitleStarts::apart())
        starts.insert(starts.end(), {r.from, r.to});
    // The first syllable has no final consonant and so composes with the suffix U+11A8 into
    // U+AC01; the other two already have one.
    starts.insert(starts.end(), {0xAC00, 0xAC01, 0xD7A3});
    for (const char32_t d : starts) {
        if (!isScalar(d))
            continue;
        const TitleStarts::Range* apart = TitleStarts::apartRange(d);
        // The order matters: leastPlaceFrom leaves out the characters read apart or raised, so its
        // bound holds only once both are ruled out.
        const char32_t bound = apart             ? apart->lowest
            : TitleStarts::raisedRange(d) ? TitleStarts::raisedLeastFrom(d)
                                          : TitleStarts::leastPlaceFrom(d);
        for (const auto& suffix : suffixes) {
            QString title = of(d);
            for (const char32_t c : suffix) {
                if (c)
                    title += of(c);
            }
            const char32_t place = firstScalar(Text::composedForm(Text::lowercased(title)));
            ASSERT_GE(place, bound) << std::hex << "U+" << unsigned(d) << " followed by U+" << unsigned(suffix[0]);
        }
    }
}

TEST(TitleStarts, TheFirstCodePointOfUtf8)
{
    // The cases cover sequences of one to four bytes. A lone lead byte, cut off before the rest,
    // comes back as its own value, 0xC3.
    const struct {
        const char* utf8;
        char32_t first;
    } cases[] = {{"", 0}, {"a\xC3\xA9", U'a'}, {"\xC3\xA9t\xC3\xA9", 0xE9}, {"\xE3\x81\x82", 0x3042},
        {"\xF0\x9F\x98\x80!", 0x1F600}, {"\xC3", 0xC3}};
    for (const auto& c : cases)
        EXPECT_EQ(TitleStarts::firstOf(QByteArrayView(c.utf8)), c.first) << c.utf8;
}

} // namespace
} // namespace tf::testing
