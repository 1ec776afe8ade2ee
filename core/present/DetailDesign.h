#pragma once

#include "core/model/records/TaskRecord.h"

#include <QString>

namespace tf {

// The measurements of the task detail pane, in points.
namespace DetailDesign {

// Pane and card
inline constexpr double paneInset = 12, cardRadius = 16, cardPadding = 12, topSpacer = 12;
// Title
inline constexpr double titleSize = 18, titleLine = 24, titlePadding = 4, textInset = 38, titleTrailing = 40,
                        checkbox = 20, checkboxInset = 6;
// Star ribbon and star button
inline constexpr double ribbonWidth = 26, ribbonHeight = 51, ribbonNotchApex = 46.1, ribbonTails = 49,
                        ribbonCorner = 1.6, ribbonStar = 12, ribbonStarCentre = 27, plainStar = 24, plainStarTop = 16,
                        starButton = 24, starRight = 16, starCentreFromRight = 28, ribbonRight = 16, markCentre = 16;
// Row marks
inline constexpr double rowMark = 18, rowMarkInset = 7, rowMarkRadius = 5.25, subtaskBoxReach = 34;
// Pills (the chips under the title)
inline constexpr double pillHeight = 28, pillRadius = 8, pillFont = 13, pillGap = 8, pillIconGap = 6, pillIcon = 16,
                        pillAvatar = 18, pillsTop = 4, pillsBottom = 20;
// Link preview
inline constexpr double previewHeight = 170, previewRadius = 10, previewBottom = 10;
// Meta text
inline constexpr double metaFont = 12, metaLine = 16, metaGap = 6;
// Related items
inline constexpr double relatedRow = 38, relatedGap = 2, relatedMark = 18, relatedLabel = 14, unlinkButton = 26,
                        relatedBottom = 8;
// Page text
inline constexpr double pageText = 14, pageLine = 21, paragraphInset = 7, paragraphPadding = 4, heading = 17,
                        headingLine = 22, headingAbove = 12, subheading = 15, subheadingLine = 20, subheadingAbove = 10,
                        listIndent = 29, quoteBar = 3, quoteIndent = 12, dividerMargin = 12, dividerWeight = 1.5,
                        codeSize = 12.5;
// Subtask rows
inline constexpr double subtaskRow = 38, subtaskBox = 18, subtaskBoxInset = 7, subtaskTextInset = 38, subtaskGap = 2,
                        subtaskMargin = 6, rowRadius = 10, pageBottom = 24;
// Comments
inline constexpr double commentsAbove = 12, commentsRuleGap = 16, commentGap = 18, commentAvatar = 20,
                        commentAvatarGap = 8, commentText = 13.5, commentLine = 19, commentMeta = 11,
                        commentMetaLine = 14, bubbleHeight = 46, bubbleRadius = 11, bubbleAvatar = 24;
// Controls and fields
inline constexpr double control = 40, controlRadius = 10, controlGap = 12, controlsAbove = 10, fieldLeading = 16,
                        fieldTrailing = 6, fieldText = 14, touch = 44;

// Only a to-do has a checkbox before its title.
double titleInset(TaskRecord::Kind kind);
// Left of subtaskBoxReach; the reach itself is outside.
bool isOnSubtaskBox(double x);
// Author, time (when not empty) and "edited" (when edited), joined by " · ".
// The author always comes first, even when empty.
QString commentMetaText(const QString& author, const QString& time, bool edited);

} // namespace DetailDesign
} // namespace tf
