#pragma once

#include "core/model/records/TaskRecord.h"
#include "core/present/AttachmentGrid.h"

#include <QString>

namespace tf {

// The task detail laid out for a narrow, phone-sized screen, in points; a
// member named as one of DetailDesign plays the same role.
namespace PhoneDetail {

struct Size {
    double width = 0, height = 0;
    bool operator==(const Size&) const = default;
};
struct Padding {
    double top = 0, bottom = 0;
    bool operator==(const Padding&) const = default;
};

// Sheet and card
inline constexpr double sheetBelowStatusBar = 0, paneInset = 0, cardRadius = 0, cardPadding = 12, topSpacer = 12,
                        scrollBottom = 132;
// Title, checkbox and star
inline constexpr double titleSize = 24, titleLine = 30, titlePadding = 4, titleTrailing = 40, textInset = 40,
                        checkbox = 22, checkboxInset = 6, checkboxTop = 8, ribbonWidth = 26, ribbonHeight = 48,
                        ribbonRight = 18, ribbonStar = 17.28, ribbonStarCentre = 26, plainStar = 24, plainStarTop = 16;
inline constexpr Size starTarget{42, 52};
// Chips
inline constexpr double pillHeight = 32, pillRadius = 10, pillFont = 14, pillGap = 8, pillIconGap = 6, pillIcon = 16,
                        pillAvatar = 22, pillsTop = 10, pillsBottom = 13;
// Body, preview and meta line
inline constexpr double bodyInset = 6, previewHeight = 220, previewRadius = 14, previewTop = 18, previewBottom = 10,
                        metaFont = 12, metaLine = 16, metaGap = 6;
// Page text
inline constexpr double pageText = 17, pageLine = 25, paragraphInset = 0, paragraphPadding = 5, paragraphGap = 10,
                        heading = 21, headingLine = 27, headingAbove = 12, subheading = 19, subheadingLine = 25,
                        subheadingAbove = 10, listIndent = 29, quoteBar = 3, quoteIndent = 12, dividerMargin = 12,
                        dividerWeight = 1.5, codeSize = 15, pageBottom = 24;
// Subtasks
inline constexpr double subtaskRow = 48, subtaskGap = 4, subtaskMargin = 8, rowRadius = 12, rowMark = 22,
                        rowMarkRadius = 7, rowMarkInset = 14, subtaskBox = 22, subtaskBoxInset = 0,
                        subtaskTextInset = 34, markGap = 12, subtaskItemGap = 8, subtaskGroupMargin = 12;
// Related items
inline constexpr double relatedRow = 48, relatedGap = 4, relatedMark = 22, relatedLabel = 17, relatedBottom = 8,
                        unlinkButton = 26;
// Attachment tiles
inline constexpr double tileRadius = 12, tilePaired = 132, tileWide = 190, tileGap = 8, wideTileAbove = 12;
// Comments
inline constexpr double commentsAbove = 26, commentsRuleGap = 18, commentGap = 16, commentAvatar = 28,
                        commentAvatarGap = 10, commentText = 16, commentLine = 22, commentMeta = 13,
                        commentMetaLine = 16, commentMetaGap = 3;
// Bubble bar
inline constexpr double bubbleHeight = 52, bubbleRadius = 26, bubbleAvatar = 32, bubbleAbove = 86, bubbleText = 15,
                        bubbleTextLine = 20, bubbleBadge = 36;
// Bottom bar and text field
inline constexpr double navAbove = 28, navControl = 48, navGap = 10, navSide = 16, navSideAboveKeyboard = 9,
                        navAboveKeyboard = 6, navFieldLeading = 20, navFieldTrailing = 7, navPlus = 28, navSend = 32,
                        navFieldVertical = 13, fieldText = 17, touch = 44;

double titleInset(TaskRecord::Kind kind);
// Tight beside a neighbouring subtask, roomy at the ends of the list.
Padding subtaskPadding(bool subtaskAbove, bool subtaskBelow);
double tileHeight(const AttachmentGrid::Row& row);
// The side margin of the bottom bar, narrower while the keyboard is up.
double navSideFor(bool writing);
// Not clamped: an inset above navAbove gives a negative value.
double navBottom(double homeIndicator);
QString commentMetaText(const QString& author, const QString& time, bool edited);

} // namespace PhoneDetail
} // namespace tf
