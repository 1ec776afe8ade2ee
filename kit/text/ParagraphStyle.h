#pragma once

namespace tf::kit {

// What a paragraph carries besides its characters: margins in pixels and
// the level of a list item (0 when the paragraph is no list item).
struct ParagraphStyle {
    double headIndent = 0;
    double firstLineIndent = 0;
    double spacingBefore = 0;
    double spacingAfter = 0;
    int listLevel = 0;

    friend bool operator==(const ParagraphStyle&, const ParagraphStyle&) = default;
};

} // namespace tf::kit
