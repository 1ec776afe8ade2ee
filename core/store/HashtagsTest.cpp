/*
 * Checks the tag reader three ways: on hand-picked texts with their expected tags, on a sweep of
 * the code points past ASCII, and against a regular expression run over every short text of two
 * small alphabets. The sweep and the expression both lowercase through Text::lowercased, so their
 * expectations follow it.
 */
#include "core/store/Hashtags.h"

#include "core/model/values/Text.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <vector>

namespace tf {
namespace {

TEST(Hashtags, In)
{
    struct Case {
        QString text;
        QStringList expected;
    };
    // In "#a#b" the second "#" follows a letter rather than white space, so only "a" is a tag.
    const std::vector<Case> cases{
        {"#Work and #home", {"work", "home"}},
        {"call #work_2 then #re-do", {"work_2", "re-do"}},
        {"#WORK #work #Work", {"work"}},
        {"email#work", {}},
        {"#a#b", {"a"}},
        {"# lone and #", {}},
        {"tab\t#café", {"café"}},
        {"line\n#Straße", {"straße"}},
        {"#日本 #٣", {"日本", "٣"}},
        {"work", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(Hashtags::in(c.text), c.expected);
    }
}

TEST(Hashtags, OnlyTheCharactersNamedLowercaseIntoAscii)
{
    std::vector<char32_t> found;
    for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
        // Surrogates are halves of a UTF-16 pair, not characters by themselves.
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const QString lower = Text::lowercased(QString::fromUcs4(&c, 1));
        if (!lower.isEmpty() && lower[0].unicode() < 0x80)
            found.push_back(c);
    }
    const std::vector<char32_t> named(std::begin(Hashtags::lowercasedIntoAscii), std::end(Hashtags::lowercasedIntoAscii));
    // The sweep finds characters in ascending order, so the array has to list them that way too.
    EXPECT_EQ(found, named);
}

// Every text up to a length over an alphabet.
std::vector<QString> textsOver(const QString& alphabet, std::size_t longest)
{
    // Texts from `from` up to `to` are those of the last length made, and each pass extends them
    // by one character: two characters up to length 2 give 1 + 2 + 4 = 7 texts, the empty one
    // included.
    std::vector<QString> texts{QString()};
    for (std::size_t from = 0, length = 0; length < longest; ++length) {
        const std::size_t to = texts.size();
        for (std::size_t i = from; i < to; ++i) {
            for (const QChar c : alphabet)
                texts.push_back(texts[i] + c);
        }
        from = to;
    }
    return texts;
}

// Short texts over the ASCII edges (each white space the pattern knows and a
// control character it does not, both letter cases, a digit, "_", "-",
// punctuation) and one non-ASCII letter, and longer ones over fewer of them,
// read as the pattern reads them.
TEST(Hashtags, ShortTextsReadAsThePatternReadsThem)
{
    const QRegularExpression pattern(QStringLiteral("(?:^|\\s)#([\\p{L}\\p{N}_-]+)"),
        QRegularExpression::UseUnicodePropertiesOption);
    auto byPattern = [&](const QString& text) {
        QStringList tags;
        for (const QRegularExpressionMatch& m : pattern.globalMatch(text)) {
            const QString tag = Text::lowercased(m.captured(1));
            if (!tags.contains(tag))
                tags.push_back(tag);
        }
        return tags;
    };
    // The literal is split after \x1C because the "a" and "B" would otherwise be read as more hex
    // digits.
    std::vector<QString> texts = textsOver(QStringLiteral("# \t\n\v\f\r\x1C" "aB1_-.") + QChar(0x00C9), 4);
    const std::vector<QString> longer = textsOver(QStringLiteral("# a-\t."), 6);
    texts.insert(texts.end(), longer.begin(), longer.end());
    int differing = 0;
    for (const QString& text : texts) {
        // Every difference is counted, but only the first five are printed.
        if (Hashtags::in(text) != byPattern(text) && ++differing <= 5)
            ADD_FAILURE() << "\"" << text.toStdString() << "\"";
    }
    EXPECT_EQ(differing, 0);
}

} // namespace
} // namespace tf
