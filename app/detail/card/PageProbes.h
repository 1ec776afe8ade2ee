#pragma once

#include "app/page/PageEditor.h"

#include <QString>

#include <vector>

// What the detail pane's facts read from the page it hosts.
namespace tf::app::detail::probes {

// Whether the page exists and sits in a shown window.
bool pageInWindow(const PageEditor* page);

struct SubtaskLine {
    // The embed's title for an attachment line (empty without a look),
    // else the line's text.
    QString label;
    PageEditor::Paragraph paragraph;
};
// The page's subtask lines, top to bottom.
std::vector<SubtaskLine> subtaskLines(PageEditor& page);

// The card x of a point of the page's text, `x` from where the text starts,
// to a whole pixel.
double pageTextX(const PageEditor& page, double x, const QWidget& card);

} // namespace tf::app::detail::probes
