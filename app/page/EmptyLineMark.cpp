/*
 * Turns a paragraph's kind and style into the mark drawn for it, if any, and gives that mark a
 * name.
 */
#include "app/page/EmptyLineMark.h"

namespace tf::app {

std::optional<EmptyLineMark> EmptyLineMark::from(const PageEditor::ParagraphInfo& info)
{
    // The kind is tested before the style, so a subtask shows its box whatever style it carries.
    if (info.kind == PageBlock::Kind::subtask)
        return EmptyLineMark{Shape::box};
    if (!info.style)
        return std::nullopt;
    switch (*info.style) {
    case PageBlock::Style::bullet:
        return EmptyLineMark{Shape::bullet};
    case PageBlock::Style::number:
        return EmptyLineMark{Shape::number};
    case PageBlock::Style::quote:
        return EmptyLineMark{Shape::quoteBar};
    case PageBlock::Style::heading:
    case PageBlock::Style::subheading:
        // Both heading styles leave the switch and end as no mark.
        break;
    }
    return std::nullopt;
}

QString EmptyLineMark::name() const
{
    switch (shape) {
    case Shape::box:
        return QStringLiteral("box");
    case Shape::bullet:
        return QStringLiteral("bullet");
    case Shape::number:
        return QStringLiteral("number");
    case Shape::quoteBar:
        break;
    }
    return QStringLiteral("quoteBar");
}

} // namespace tf::app
