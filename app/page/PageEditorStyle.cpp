// How the page looks: the attributes a line gets from its kind and style,
// and the one pass that lays every display attribute over the page again
// from the page keys and the palette, whatever made the text. It changes
// attributes only, in one batch, and writes only what differs.
#include "app/page/PageEditor.h"

#include "app/page/ClickThroughLabel.h"
#include "app/page/PageAttachment.h"
#include "app/page/PageTextKeys.h"
#include "app/page/PageTextView.h"
#include "app/shell/AppModel.h"
#include "app/shell/BaselineOffset.h"
#include "app/shell/ThemeColor.h"
#include "core/model/values/UUIDv7.h"
#include "core/present/TextLinks.h"
#include "kit/desktop/SystemFonts.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/DeferredLayout.h"
#include "kit/text/TextStorage.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QScreen>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tf::app {

namespace keys = PageTextKeys;

namespace {

struct StyleFont {
    double size;
    QFont::Weight weight;
};

StyleFont styleFont(const std::optional<PageBlock::Style>& style)
{
    if (style == PageBlock::Style::heading)
        return {17, QFont::Bold};
    if (style == PageBlock::Style::subheading)
        return {15, QFont::Bold};
    return {14, QFont::Normal};
}

bool flag(const kit::TextAttributes& attributes, const QString& key)
{
    const auto found = attributes.find(key);
    return found != attributes.end() && found->second.typeId() == QMetaType::Bool && found->second.toBool();
}

// Between semibold and bold.
constexpr auto markedBold = QFont::Weight(650);

} // namespace

kit::ParagraphStyle PageEditor::paragraphStyle(const std::optional<ParagraphInfo>& info)
{
    kit::ParagraphStyle style{7, 7, 4, 4, 0, 2, 21};
    if (info && info->kind == PageBlock::Kind::subtask)
        return {38, 38, 2, 2, 0, 12, 22};
    if (!info || !info->style)
        return style;
    switch (*info->style) {
    case PageBlock::Style::heading:
        style.spacingBefore = 12;
        style.lineHeight = 22;
        break;
    case PageBlock::Style::subheading:
        style.spacingBefore = 10;
        style.lineHeight = 20;
        break;
    case PageBlock::Style::bullet:
    case PageBlock::Style::number:
        style.headIndent = style.firstLineIndent = 29;
        style.spacingBefore = style.spacingAfter = 2;
        break;
    case PageBlock::Style::quote:
        style.headIndent = style.firstLineIndent = 22;
        break;
    }
    return style;
}

kit::ParagraphStyle PageEditor::embedParagraphStyle()
{
    kit::ParagraphStyle style;
    style.spacingBefore = 8;
    style.spacingAfter = 4;
    return style;
}

const Palette& PageEditor::palette() const
{
    return model_.palette();
}

kit::TextDisplay PageEditor::baseDisplay(const std::optional<PageBlock::Style>& style, bool secondary) const
{
    const StyleFont size = styleFont(style);
    kit::TextDisplay display;
    display.font = palette().font(size.size, size.weight);
    display.color = themeColor(secondary ? palette().colors.fgSecondary : palette().colors.fgPrimary);
    return display;
}

// No line is shorter than the smallest font a page writes in, so no
// screen shows more of them than fit its height at that font's.
int PageEditor::linesOnScreen()
{
    const QScreen* shown = screen();
    if (!shown)
        return kit::TextStorage::shownLines;
    const double shortest = std::min(QFontMetricsF(lineLook(PageBlock::Kind::text, std::nullopt).display.font).height(),
        QFontMetricsF(kit::SystemFonts::mono(13, QFont::Normal)).height());
    return int(std::ceil(shown->geometry().height() / std::max(1.0, shortest))) + 1;
}

// Fonts and baselines cost a lookup each: worked out once per palette,
// kind and style.
const PageEditor::LineAttributes& PageEditor::lineLook(PageBlock::Kind kind, const std::optional<PageBlock::Style>& style)
{
    return lineLook(kind, style, palette().drawnKey());
}

const PageEditor::LineAttributes& PageEditor::lineLook(PageBlock::Kind kind, const std::optional<PageBlock::Style>& style,
    const QString& drawn)
{
    if (drawn != lineLooksKey_) {
        lineLooks_.clear();
        lineLooksKey_ = drawn;
    }
    const std::pair key{kind, style};
    const auto found = lineLooks_.find(key);
    if (found != lineLooks_.end())
        return found->second;
    LineAttributes a;
    const ParagraphInfo info{QString(), kind, style, std::nullopt};
    a.paragraph = paragraphStyle(info);
    a.display = baseDisplay(style, style == PageBlock::Style::quote);
    a.display.baselineOffset = baselineOffset(a.display.font, a.paragraph.lineHeight);
    return lineLooks_.emplace(key, std::move(a)).first->second;
}

PageEditor::LineAttributes PageEditor::attributes(const ParagraphInfo& info)
{
    return attributes(info, palette().drawnKey());
}

PageEditor::LineAttributes PageEditor::attributes(const ParagraphInfo& info, const QString& drawn)
{
    LineAttributes a = lineLook(info.kind, info.style, drawn);
    a.keys = lineKeys(info);
    return a;
}

kit::TextAttributes PageEditor::lineKeys(const ParagraphInfo& info)
{
    // Made in place: every line of a page opening gets its own.
    kit::TextAttributes::Map out;
    out.emplace(keys::block, info.block);
    out.emplace(keys::kind, PageBlock::rawValue(info.kind));
    if (info.style)
        out.emplace(keys::style, PageBlock::rawValue(*info.style));
    if (info.ref)
        out.emplace(keys::ref, *info.ref);
    return kit::TextAttributes(std::move(out));
}

std::optional<EmbedLook> PageEditor::look(const kit::TextAttachment& attachment) const
{
    if (PageAttachment::kind(attachment) == PageBlock::Kind::divider)
        return EmbedLook::divider();
    const std::optional<QString> ref = PageAttachment::ref(attachment);
    if (!ref)
        return std::nullopt;
    const QString key = PageAttachment::key(attachment, *ref);
    if (const auto found = looks_.find(key); found != looks_.end())
        return found->second;
    if (const auto draft = drafts_.find(key); draft != drafts_.end())
        return draft->second.look();
    return std::nullopt;
}

std::optional<bool> PageEditor::subtaskDone(const std::optional<QString>& id, std::optional<bool> fallback) const
{
    if (!id)
        return fallback;
    const QString lower = id->toLower();
    for (const SubtaskRecord& subtask : children_.subtasks) {
        if (subtask.id.toLower() == lower)
            return subtask.completed;
    }
    if (const auto draft = drafts_.find(QStringLiteral("subtask:") + lower); draft != drafts_.end()) {
        if (const auto* subtask = std::get_if<PageDraft::Subtask>(&draft->second.value))
            return subtask->completed;
    }
    return fallback;
}

// What a restyle reads besides the text: when none of it changed since the
// last one and every edit since has restyled its lines, another pass would
// write nothing.
void PageEditor::restyleIfChanged()
{
    const bool same = styled_ && styled_->palette == palette().drawnKey() && styled_->children == children_
        && styled_->drafts == drafts_ && styled_->textReplaces == textReplaces_ && !unstyled_ && !restyleAll_;
    if (!same)
        restyle();
}

void PageEditor::restyle()
{
    styled_ = StyledFrom{palette().drawnKey(), children_, drafts_, textReplaces_};
    const QColor linkColor = themeColor(palette().colors.link);
    for (PageTextView* view : {textView_, endView_}) {
        QPalette colors = view->palette();
        colors.setColor(QPalette::Highlight, QColor(linkColor.red(), linkColor.green(), linkColor.blue(), 46));
        colors.setColor(QPalette::HighlightedText, themeColor(palette().colors.fgPrimary));
        colors.setColor(QPalette::Text, linkColor);
        view->setPalette(colors);
    }
    const LineAttributes plain = attributes({UUIDv7::generate(QDateTime::currentDateTimeUtc()), PageBlock::Kind::text,
        std::nullopt, std::nullopt});
    endView_->setTypingAttributes(plain.keys, plain.display);
    if (storage_->length() > 0) {
        restyling_ = true;
        const auto restyled = qScopeGuard([this] { restyling_ = false; });
        storage_->beginAttributeBatch();
        const QString text = storage_->text();
        // The lines still hidden get their looks when they are shown: a long
        // page just opened reads only its first screenful here.
        const std::vector<Paragraph> lines = storage_->deferredLayout().isPending()
            ? shownLinesAround({0, int(text.size())}, text)
            : paragraphs(nullptr, true);
        for (const Paragraph& line : lines)
            restyleLine(line, text);
        storage_->endAttributeBatch();
    }
    updateTypingAttributes();
    placeholder_->setFont(palette().font(14, QFont::Normal));
    QPalette ink = placeholder_->palette();
    ink.setColor(QPalette::WindowText, themeColor(palette().colors.fgTertiary));
    placeholder_->setPalette(ink);
    textView_->viewport()->update();
}

// After an edit only the lines it touched can look different: the rest of
// the page keeps its looks, so restyling them would write nothing.
void PageEditor::restyleEdited()
{
    const std::optional<kit::TextRange> edited = std::exchange(unstyled_, std::nullopt);
    if (std::exchange(restyleAll_, false)) {
        restyle();
        return;
    }
    // Restyled already, when the editor wrote the text itself.
    if (!edited)
        return;
    // Read before the batch, while the storage's copy answers for the lines.
    restyleLines(shownLinesAround(*edited, storage_->text()));
}

void PageEditor::restyleLines(const std::vector<Paragraph>& lines)
{
    const QString text = storage_->text();
    {
        restyling_ = true;
        const auto restyled = qScopeGuard([this] { restyling_ = false; });
        storage_->beginAttributeBatch();
        for (const Paragraph& line : lines)
            restyleLine(line, text);
        storage_->endAttributeBatch();
    }
    updateTypingAttributes();
    textView_->viewport()->update();
}

// Lines a long paste hides until their layout is due get their looks just
// before they are shown, and are laid out once with them.
std::vector<PageEditor::Paragraph> PageEditor::shownLinesAround(kit::TextRange range, const QString& all)
{
    const std::optional<kit::TextRange> hidden = storage_->deferredLayout().hidden();
    if (!hidden || range.end() < hidden->location || range.location > hidden->end())
        return linesAround(range, all);
    std::vector<Paragraph> lines;
    if (range.location < hidden->location)
        lines = linesAround({range.location, hidden->location - 1 - range.location}, all);
    if (range.end() > hidden->end()) {
        const std::vector<Paragraph> after = linesAround({hidden->end() + 1, range.end() - hidden->end() - 1}, all);
        lines.insert(lines.end(), after.begin(), after.end());
    }
    return lines;
}

// Every line that holds part of `range`, its ends included.
std::vector<PageEditor::Paragraph> PageEditor::linesAround(kit::TextRange range, const QString& all)
{
    const int from = std::clamp(range.location, 0, int(all.size()));
    const int to = std::clamp(range.end(), from, int(all.size()));
    std::vector<Paragraph> lines;
    for (int start = from == 0 ? 0 : int(all.lastIndexOf(u'\n', from - 1)) + 1; start <= to;) {
        lines.push_back(paragraphAt(start, all));
        const qsizetype newline = all.indexOf(u'\n', start);
        if (newline < 0)
            break;
        start = int(newline) + 1;
    }
    return lines;
}

void PageEditor::restyleLine(const Paragraph& line, const QString& all)
{
    restyleLine(line, all, line.range.length > 0 ? storage_->attributedText(line.range) : kit::AttributedText());
}

// The look of one line: its base font and colour, struck through when it
// is a done subtask, then its marks and the links found in its text, read
// from `runs`, the line's characters with their page keys.
void PageEditor::restyleLine(const Paragraph& line, const QString& all, const kit::AttributedText& runs)
{
    if (line.enclosing.length == 0)
        return;
    if (line.attachment) {
        storage_->setParagraphStyle(line.enclosing, embedParagraphStyle());
        storage_->setDisplay(line.enclosing, baseDisplay(std::nullopt, false));
        return;
    }
    if (!line.info)
        return;
    const ParagraphInfo& info = *line.info;
    bool done = false;
    if (info.kind == PageBlock::Kind::subtask) {
        const auto drawn = storage_->attribute(keys::done, line.range.location);
        const std::optional<bool> fallback = drawn && drawn->typeId() == QMetaType::Bool
            ? std::optional<bool>(drawn->toBool())
            : std::nullopt;
        done = subtaskDone(info.ref, fallback).value_or(false);
    }
    const LineAttributes a = attributes(info);
    const kit::TextDisplay base = lineDisplay(info, done);
    storage_->setParagraphStyle(line.enclosing, a.paragraph);
    if (line.enclosing.length > line.range.length)
        storage_->setDisplay({line.range.end(), 1}, base);
    if (line.range.length == 0)
        return;
    std::vector<TextLinks::Found> links;
    if (info.kind != PageBlock::Kind::subtask)
        links = linksIn(all.mid(line.range.location, line.range.length));
    const QColor linkColor = themeColor(palette().colors.link);
    // Cut at every run and link edge, each piece one look.
    std::vector<int> cuts{0, line.range.length};
    int offset = 0;
    for (const kit::AttributedText::Run& run : runs.runs()) {
        offset += run.length;
        cuts.push_back(offset);
    }
    for (const TextLinks::Found& link : links) {
        cuts.push_back(int(link.location));
        cuts.push_back(int(link.location + link.length));
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const int from = std::clamp(cuts[i], 0, line.range.length);
        const int to = std::clamp(cuts[i + 1], 0, line.range.length);
        if (from >= to)
            continue;
        kit::TextDisplay piece = markedDisplay(base, info, done, runs.attributesAt(from));
        for (const TextLinks::Found& link : links) {
            if (from >= link.location && to <= link.location + link.length) {
                piece.link = link.url;
                piece.color = linkColor;
                piece.underline = true;
            }
        }
        storage_->setDisplay({line.range.location + from, to - from}, piece);
    }
}

// A line's own font and colour, before its marks.
kit::TextDisplay PageEditor::lineDisplay(const ParagraphInfo& info, bool done)
{
    kit::TextDisplay base = lineLook(info.kind, info.style).display;
    base.color = themeColor(done || info.style == PageBlock::Style::quote ? palette().colors.fgSecondary
                                                                          : palette().colors.fgPrimary);
    return base;
}

kit::TextDisplay PageEditor::markedDisplay(const kit::TextDisplay& base, const ParagraphInfo& info, bool done,
    const kit::TextAttributes& marks) const
{
    kit::TextDisplay piece = base;
    piece.strike = done;
    const bool bold = flag(marks, keys::bold);
    if (flag(marks, keys::code)) {
        // Its fill is drawn behind the text, with rounded ends.
        piece.font = kit::SystemFonts::mono(13, bold ? QFont::Bold : QFont::Normal);
    } else if (bold && (!info.style || PageBlock::isList(*info.style))) {
        piece.font = palette().font(base.font.pixelSize(), markedBold);
    }
    if (flag(marks, keys::italic))
        piece.font.setItalic(true);
    piece.underline = flag(marks, keys::underline);
    return piece;
}

// How the restyle will have a written run look, links aside: written so,
// the restyle after the write finds nothing to change, and the document
// is laid out once.
kit::TextDisplay PageEditor::writtenDisplay(const kit::AttributedText::Run& run)
{
    const std::optional<ParagraphInfo> info = ParagraphInfo::from(run.attributes, run.attachment != nullptr);
    if (!info)
        return baseDisplay(std::nullopt, false);
    bool done = false;
    if (info->kind == PageBlock::Kind::subtask) {
        const auto drawn = run.attributes.find(keys::done);
        const std::optional<bool> fallback = drawn != run.attributes.end() && drawn->second.typeId() == QMetaType::Bool
            ? std::optional<bool>(drawn->second.toBool())
            : std::nullopt;
        done = subtaskDone(info->ref, fallback).value_or(false);
    }
    return markedDisplay(lineDisplay(*info, done), *info, done, run.attributes);
}

// Most lines are the same between two restyles: their links are found once.
std::vector<TextLinks::Found> PageEditor::linksIn(const QString& text)
{
    if (const auto found = links_.constFind(text); found != links_.cend())
        return *found;
    if (links_.size() > 4 * std::max(64, storage_->document()->blockCount()))
        links_.clear();
    std::vector<TextLinks::Found> found = TextLinks::find(text);
    links_.insert(text, found);
    return found;
}

void PageEditor::updateTypingAttributes()
{
    const std::optional<ParagraphInfo> info = paragraphAt(textView_->selectedRange().location).info;
    const LineAttributes a = attributes(info.value_or(ParagraphInfo{UUIDv7::generate(QDateTime::currentDateTimeUtc()),
        PageBlock::Kind::text, std::nullopt, std::nullopt}));
    textView_->setTypingAttributes(a.keys, a.display);
}

} // namespace tf::app
