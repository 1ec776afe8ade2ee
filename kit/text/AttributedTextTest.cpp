#include "kit/text/AttributedText.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace tf::kit;

// Named, not anonymous: the test files of a folder are built as one unit.
namespace appending {

const QString blockKey = QStringLiteral("tfPageBlock");

struct Piece {
    QString text;
    // None for an attachment character.
    std::optional<QString> block;
    double spacingBefore = 0;
};

ParagraphStyle spaced(double before)
{
    ParagraphStyle style;
    style.spacingBefore = before;
    return style;
}

AttributedText pieceText(const Piece& piece)
{
    if (!piece.block)
        return AttributedText::attachment(std::make_shared<TextAttachment>(QStringLiteral("file"),
            std::map<QString, QVariant>{{QStringLiteral("ref"), QStringLiteral("F1")}}, QSizeF(200, 38)));
    return AttributedText(piece.text, {{blockKey, *piece.block}}, spaced(piece.spacingBefore));
}

// Each run as its length, its block, its spacing and whether it holds an
// attachment.
std::vector<std::string> runsOf(const AttributedText& text)
{
    std::vector<std::string> runs;
    for (const AttributedText::Run& run : text.runs()) {
        const auto block = run.attributes.find(blockKey);
        runs.push_back(QStringLiteral("%1 %2 %3%4")
                           .arg(run.length)
                           .arg(block == run.attributes.end() ? QStringLiteral("-") : block->second.toString())
                           .arg(run.paragraph.spacingBefore)
                           .arg(run.attachment ? QStringLiteral(" @") : QString())
                           .toStdString());
    }
    return runs;
}

} // namespace appending

// Runs join only where they look the same: the same attributes, the same
// paragraph style and no attachment on either side, whether a piece comes
// as characters with their attributes or as a text of its own.
TEST(AttributedText, AppendedPiecesJoinOnlyWhereTheyLookTheSame)
{
    using namespace appending;
    struct Case {
        const char* name;
        std::vector<Piece> pieces;
        std::vector<std::string> runs;
    };
    const std::vector<Case> cases = {
        {"a line and its line feed", {{"One", "b1", 4}, {"\n", "b1", 4}}, {"4 b1 4"}},
        {"another block", {{"One", "b1", 4}, {"\n", "b1", 4}, {"Two", "b2", 4}}, {"4 b1 4", "3 b2 4"}},
        {"another paragraph style", {{"One", "b1", 4}, {"\n", "b1", 12}}, {"3 b1 4", "1 b1 12"}},
        {"an empty piece between", {{"One", "b1", 4}, {"", "b2", 0}, {"\n", "b1", 4}}, {"4 b1 4"}},
        {"an attachment between", {{"One", "b1", 0}, {"", std::nullopt, 0}, {"\n", "b1", 0}},
            {"3 b1 0", "1 - 0 @", "1 b1 0"}},
        {"two attachments", {{"", std::nullopt, 0}, {"", std::nullopt, 0}}, {"1 - 0 @", "1 - 0 @"}},
    };
    for (const Case& c : cases) {
        AttributedText byCharacters;
        AttributedText byTexts;
        QString expected;
        for (const Piece& piece : c.pieces) {
            const AttributedText text = pieceText(piece);
            if (piece.block)
                byCharacters.append(piece.text, {{blockKey, *piece.block}}, spaced(piece.spacingBefore));
            else
                byCharacters.append(text);
            byTexts.append(text);
            expected += text.text();
        }
        EXPECT_EQ(runsOf(byCharacters), c.runs) << c.name;
        EXPECT_EQ(runsOf(byTexts), c.runs) << c.name;
        EXPECT_EQ(byCharacters.text(), expected) << c.name;
        EXPECT_EQ(byTexts.text(), expected) << c.name;
    }
}
