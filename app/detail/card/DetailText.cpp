/*
 * Builds the text styling of the detail pane: a title's look and measured height, and a comment
 * turned into a styled document. A look bundles font, colour, line height and baseline shift, and
 * small helpers translate it into Qt's character and block formats. The title look sits in one
 * shared slot, which has to be filled before an editor can take it on. Comments are parsed into
 * runs, and each run is inserted with a format that is cached by style.
 */
#include "app/detail/card/DetailText.h"

#include "app/shell/ThemeColor.h"
#include "core/present/CommentText.h"
#include "core/present/PathSegment.h"
#include "kit/actions/MenuInk.h"
#include "kit/desktop/SystemFonts.h"

#include <QAction>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <array>
#include <cmath>

namespace tf::app::detail {
namespace {

constexpr double titleSize = 18;
constexpr double titleLine = 24;
constexpr double titlePadding = 2;
constexpr double commentSize = 13.5;
constexpr double commentLine = 19;
constexpr int codeSize = 12; // 12.42 on whole pixels
constexpr double slant = 0.2;

void selectAll(QTextCursor& cursor)
{
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
}

// Qt moves a run by a share of its own font's height.
void raise(QTextCharFormat& format, double offset)
{
    // Turns pixels into the percentage Qt expects: 3 pixels on a font 20 high is 15. The format
    // must already hold its final font, and a font without height gets no shift.
    const double height = QFontMetricsF(format.font()).height();
    format.setBaselineOffset(height > 0 ? 100 * offset / height : 0);
}

QTextCharFormat charFormat(const TextLook& look)
{
    QTextCharFormat format;
    format.setFont(look.font);
    format.setForeground(look.color);
    raise(format, look.baselineOffset);
    return format;
}

QTextBlockFormat blockFormat(const TextLook& look)
{
    QTextBlockFormat format;
    // Without a line height the format stays empty, so merging it leaves a block's existing height
    // alone.
    if (look.lineHeight) {
        format.setLineHeight(*look.lineHeight, QTextBlockFormat::FixedHeight);
    }
    return format;
}

QTextOption wrapping(bool wordWrap)
{
    QTextOption option;
    option.setWrapMode(wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    return option;
}

// The italic face of the same family, or the upright one with a slant.
QTextCharFormat italicOf(const QTextCharFormat& upright)
{
    QTextCharFormat format = upright;
    QFont font = format.font();
    QFont italic = font;
    italic.setStyle(QFont::StyleItalic);
    // QFontInfo tells which face was really matched, not which was asked for. The family is
    // compared too, because an italic borrowed from another family would not fit the text around
    // it.
    const QFontInfo info(italic);
    if (info.style() == QFont::StyleItalic && info.family() == QFontInfo(font).family()) {
        format.setFont(italic);
        return format;
    }
    font.setStyle(QFont::StyleOblique);
    format.setFont(font);
    format.setProperty(obliquenessProperty, slant);
    return format;
}

// The formats of a comment's runs, each made once per comment: looking
// fonts up is what costs.
class CommentFormats {
public:
    // Keeps references only, so the look and the palette must outlive this object.
    CommentFormats(const TextLook& base, const Palette& palette) : base_(base), palette_(palette) {}

    QTextCharFormat of(const CommentText::Run& run)
    {
        // One bit per style gives keys 0 to 7, one for each slot; strong and emphasized together
        // make 6. Links stay out of the key because every link has its own address.
        const int key = (run.code ? 1 : 0) | (run.strong ? 2 : 0) | (run.emphasized ? 4 : 0);
        std::optional<QTextCharFormat>& cached = formats_[std::size_t(key)];
        if (!cached) {
            cached = make(run);
        }
        // Works on a copy, so that a link's address and colour never reach the cached format.
        QTextCharFormat format = *cached;
        if (run.link) {
            format.setAnchor(true);
            format.setAnchorHref(run.link->toString());
            format.setForeground(themeColor(palette_.colors.link));
        }
        return format;
    }

private:
    QTextCharFormat make(const CommentText::Run& run) const
    {
        QTextCharFormat format = charFormat(base_);
        const QFont::Weight weight = run.strong ? QFont::DemiBold : QFont::Normal;
        format.setFont(run.code ? kit::SystemFonts::mono(codeSize, weight) : palette_.font(commentSize, weight));
        if (run.emphasized) {
            format = italicOf(format);
        }
        // The font has changed since charFormat set the shift, so the percentage is worked out
        // again. A shift of 2 pixels is 10 percent of a font 20 high but 12.5 percent of one 16
        // high; this keeps all runs on one baseline.
        raise(format, base_.baselineOffset);
        return format;
    }

    const TextLook& base_;
    const Palette& palette_;
    std::array<std::optional<QTextCharFormat>, 8> formats_;
};

} // namespace

TextLook titleAttributes(const Palette& palette)
{
    const QFont font = palette.font(titleSize, QFont::Bold);
    return {font, themeColor(palette.colors.fgPrimary), titleLine, baselineOffset(font, titleLine), true};
}

TitleMeasure titleHeight(const QString& text, const TextLook& look, double width)
{
    QTextDocument scratch;
    scratch.setDocumentMargin(0);
    scratch.setDefaultFont(look.font);
    scratch.setDefaultTextOption(wrapping(true));
    // At least 1, since Qt reads a width of -1 as no wrapping at all. A width of 4 less the
    // padding is 0 and becomes 1.
    scratch.setTextWidth(std::max(width - 2 * titlePadding, 1.0));
    scratch.setPlainText(text.isEmpty() ? QStringLiteral("X") : text);
    // Called only to make Qt lay the text out. Before that the blocks have no lines, and the loop
    // would count one for each block however far it wraps.
    scratch.size();
    int lines = 0;
    for (QTextBlock block = scratch.firstBlock(); block.isValid(); block = block.next()) {
        lines += block.layout() ? std::max(1, block.layout()->lineCount()) : 1;
    }
    const double lineHeight = look.lineHeight.value_or(titleLine);
    lines = std::max(1, lines);
    // Multiplies the line count instead of asking the document for its height, which would follow
    // the font's own line spacing: 3 lines of 24 give 72.
    return {std::max(1.0, lineHeight) * lines, lines};
}

std::optional<TextLook>& titleTypingAttributes()
{
    static std::optional<TextLook> look;
    return look;
}

void applyLook(QTextDocument& document, const TextLook& look)
{
    document.setDefaultFont(look.font);
    document.setDefaultTextOption(wrapping(look.wordWrap));
    QTextCursor cursor(&document);
    selectAll(cursor);
    // Merging replaces only what the look sets; other properties in the text, such as a link's
    // address, remain.
    cursor.mergeCharFormat(charFormat(look));
    cursor.mergeBlockFormat(blockFormat(look));
}

void applyTitleTypingAttributes(QObject* editor)
{
    const std::optional<TextLook>& look = titleTypingAttributes();
    if (!look) {
        return;
    }
    if (auto* edit = qobject_cast<QTextEdit*>(editor)) {
        applyLook(*edit->document(), *look);
        QTextCursor typing = edit->textCursor();
        typing.mergeCharFormat(charFormat(*look));
        typing.mergeBlockFormat(blockFormat(*look));
        // textCursor returned a copy, so the changed cursor has to be handed back. The current
        // format is set after that, for what is typed next.
        edit->setTextCursor(typing);
        edit->setCurrentCharFormat(charFormat(*look));
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(editor)) {
        applyLook(*plain->document(), *look);
        plain->setCurrentCharFormat(charFormat(*look));
    }
}

std::unique_ptr<QTextDocument> commentBodyText(const QString& text, const Palette& palette)
{
    const QFont font = palette.font(commentSize, QFont::Normal);
    const TextLook base{font, themeColor(palette.colors.fgPrimary), commentLine, baselineOffset(font, commentLine), true};
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentMargin(0);
    document->setDefaultFont(font);
    document->setDefaultTextOption(wrapping(true));
    QTextCursor cursor(document.get());
    // Set on the first block before any text goes in; a line break in the inserted text starts a
    // block that takes over the same format.
    cursor.setBlockFormat(blockFormat(base));
    CommentFormats formats(base, palette);
    // One change for the whole text: the layout then runs once.
    cursor.beginEditBlock();
    for (const CommentText::Run& run : CommentText::attributed(text)) {
        cursor.insertText(run.text, formats.of(run));
    }
    cursor.endEditBlock();
    return document;
}

QAction* tintAsDanger(QAction* action, const Palette& palette)
{
    // A null action is passed through untouched.
    if (action) {
        kit::MenuInk::set(*action, themeColor(palette.colors.fgDanger));
    }
    return action;
}

} // namespace tf::app::detail
