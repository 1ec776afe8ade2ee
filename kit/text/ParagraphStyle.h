#pragma once

namespace tf::kit {

// What a paragraph carries besides its characters: margins in pixels and
// the level of a list item (0 when the paragraph is no list item). The
// spacing after one paragraph and before the next add up.
struct ParagraphStyle {
    double headIndent = 0;
    double firstLineIndent = 0;
    double spacingBefore = 0;
    double spacingAfter = 0;
    int listLevel = 0;
    // Room kept free at the end of each line.
    double tailIndent = 0;
    // Every line exactly this high; 0: as high as its font.
    double lineHeight = 0;

    friend bool operator==(const ParagraphStyle&, const ParagraphStyle&) = default;
};

} // namespace tf::kit
