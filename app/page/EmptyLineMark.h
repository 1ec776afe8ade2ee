#pragma once

#include "app/page/PageEditor.h"

#include <QString>

#include <optional>

namespace tf::app {

// What the page draws on its empty last line, from what that line carries:
// a subtask's box, a list's bullet or number, a quote's bar.
struct EmptyLineMark {
    enum class Shape { box, bullet, number, quoteBar };

    Shape shape = Shape::box;

    // None for a line that shows no mark (plain text, a heading).
    static std::optional<EmptyLineMark> from(const PageEditor::ParagraphInfo& info);
    // "box", "bullet", "number" or "quoteBar".
    QString name() const;
};

} // namespace tf::app
