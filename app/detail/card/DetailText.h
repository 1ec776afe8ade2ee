#pragma once

#include "app/shell/BaselineOffset.h"
#include "app/shell/Palette.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <memory>
#include <optional>

class QAction;
class QObject;
class QTextDocument;

// Text on fixed lines: the detail title, comment bodies and the preview
// card's meta line each have a line height of their own, and the glyphs sit
// centred in it.
namespace tf::app::detail {

// How a run of text looks: font, colour and, when set, a fixed line height
// with the baseline correction that centres the font on it.
struct TextLook {
    QFont font;
    QColor color;
    std::optional<double> lineHeight;
    double baselineOffset = 0;
    bool wordWrap = true;

    bool operator==(const TextLook&) const = default;
};

// The detail title: the theme font of 18 pixels, bold, on 24-pixel lines.
TextLook titleAttributes(const Palette& palette);

struct TitleMeasure {
    double height = 0;
    int lines = 1;
    bool operator==(const TitleMeasure&) const = default;
};

// The height a title needs across `width` (2 pixels of padding each side):
// an empty title is one line, a final line break adds a line, and the line
// height is the look's (24 without one).
TitleMeasure titleHeight(const QString& text, const TextLook& look, double width);

// The baseline measures every fixed-line text of the program shares.
using app::baselineKey;
using app::baselineLayouts;
using app::baselineOffset;

// The look a title being edited takes, set where the title is drawn; none
// until then. Main thread only.
std::optional<TextLook>& titleTypingAttributes();

// Gives a document the look: its font and colour over all its text, and the
// fixed line height (when set) to every block.
void applyLook(QTextDocument& document, const TextLook& look);

// Carries titleTypingAttributes into an editor (a QTextEdit or
// QPlainTextEdit) over its whole text and into what is typed next; nothing
// for any other object or while no title look is set.
void applyTitleTypingAttributes(QObject* editor);

// A comment's text as styled runs on 19-pixel lines: the theme font of
// 13.5, semibold for bold, a 12.42 monospaced face for code, the italic
// face or a slant for italic, and links that are real addresses in the
// link colour. Everything else is plain text.
std::unique_ptr<QTextDocument> commentBodyText(const QString& text, const Palette& palette);

// The property of a character format that records a slant standing in for
// an italic face (0.2), for readers of the text.
inline constexpr int obliquenessProperty = 0x100000 + 0x6f;

// Gives a destructive menu item its danger colour (through the menu's kit
// style) and returns it.
QAction* tintAsDanger(QAction* action, const Palette& palette);

} // namespace tf::app::detail
