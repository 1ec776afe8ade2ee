/*
 * Picks among the phone layout's constants by kind, neighbours, row size or keyboard state, and
 * leaves the comment meta text to DetailDesign.
 */
#include "core/present/PhoneDetail.h"

#include "core/present/DetailDesign.h"

namespace tf::PhoneDetail {

double titleInset(TaskRecord::Kind kind)
{
    return kind == TaskRecord::Kind::todo ? textInset : checkboxInset;
}

Padding subtaskPadding(bool subtaskAbove, bool subtaskBelow)
{
    return Padding{subtaskAbove ? 4.0 : 12.0, subtaskBelow ? 4.0 : 12.0};
}

double tileHeight(const AttachmentGrid::Row& row)
{
    // Exactly two tiles share a row at 132 points; any other count gets 190.
    return row.items.size() == 2 ? tilePaired : tileWide;
}

double navSideFor(bool writing)
{
    return writing ? navSideAboveKeyboard : navSide;
}

double navBottom(double homeIndicator)
{
    // A home indicator of 34 gives -6.
    return navAbove - homeIndicator;
}

QString commentMetaText(const QString& author, const QString& time, bool edited)
{
    return DetailDesign::commentMetaText(author, time, edited);
}

} // namespace tf::PhoneDetail
