// Lines that change their nature: a typed prefix makes a subtask or a
// styled line, a line becomes a divider or a link, an embed is removed or
// put on a line of its own. Each builds the new text of the lines it
// touches and writes it with replace(), so each is one undo step. A
// converted line leaves its block: the lines after it become a block of
// their own, so that no block id spans a converted line.
#include "app/page/PageEditor.h"

#include "app/page/PageAttachment.h"
#include "app/page/PageLineText.h"
#include "app/page/PageTextKeys.h"
#include "app/page/PageTextView.h"
#include "app/shell/AppModel.h"
#include "core/model/values/Text.h"
#include "core/pages/PageText.h"
#include "core/sync/LinkEdits.h"
#include "core/sync/SyncEngine.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"

#include <QApplication>

namespace tf::app {

namespace keys = PageTextKeys;

namespace {

// The end of the line's block run: the first line after it that is not of
// the same block.
std::size_t runEnd(std::size_t index, const std::vector<PageEditor::Paragraph>& lines)
{
    // A line without info is a run of its own, so nothing after it is compared. For lines of
    // blocks b1, b1, b2, index 0 gives 2.
    std::size_t end = index + 1;
    if (!lines[index].info)
        return end;
    while (end < lines.size() && lines[end].info && lines[end].info->block == lines[index].info->block)
        ++end;
    return end;
}

// `enclosing` takes in the newline and `range` does not, so equal lengths mean that no newline
// ends the line, which only the last line can lack.
bool isLastLine(const PageEditor::Paragraph& line)
{
    return line.range.length == line.enclosing.length;
}

// The prefix is the whole of `before`: the same prefix with a title "x".
std::optional<PageText::SubtaskPrefix> wholeSubtaskPrefix(const QString& before)
{
    const auto prefix = PageText::subtaskPrefix(before);
    if (!prefix)
        return std::nullopt;
    // Text already typed after the prefix would join the x in the probe's title: "[x] " gives "x",
    // but "[x] mi" gives "mix" and is refused.
    const auto probe = PageText::subtaskPrefix(before + QStringLiteral("x"));
    if (!probe || probe->title != QStringLiteral("x"))
        return std::nullopt;
    return prefix;
}

} // namespace

// Copies the lines from `first` up to but not including `end`, newlines included, and relabels
// them as one block of `info`. Attributes other than the style, the ref and the keys of `info`
// stay on the characters.
kit::AttributedText PageEditor::blockText(std::size_t first, std::size_t end, const std::vector<Paragraph>& lines,
    const ParagraphInfo& info)
{
    // Answered first, because lines[end - 1] below is a line of the span only when the span is not
    // empty.
    if (first == end)
        return {};
    const int start = lines[first].enclosing.location;
    kit::AttributedText text = storage_->attributedText({start, lines[end - 1].enclosing.end() - start});
    const kit::TextRange whole{0, text.length()};
    // A key the new block does not have must not stay from the old one.
    text.setAttribute(keys::style, QVariant(), whole);
    text.setAttribute(keys::ref, QVariant(), whole);
    for (const auto& [name, value] : attributes(info).keys)
        text.setAttribute(name, value, whole);
    return text;
}

// `location` is the place just after the typed prefix, and only the text from the line's start up
// to there is tested. A subtask line loses the prefix and may become done; a text line becomes a
// subtask or takes a style. A line without info, or of another kind, is left alone.
void PageEditor::applyTypedPrefix(int location)
{
    const std::vector<Paragraph> lines = paragraphs(nullptr, true);
    const std::optional<std::size_t> index = paragraphIndex(location, lines);
    if (!index || !lines[*index].info)
        return;
    const Paragraph& line = lines[*index];
    const ParagraphInfo& info = *line.info;
    const QString text = storage_->text().mid(line.range.location, line.range.length);
    const QString before = text.left(location - line.range.location);
    if (info.kind == PageBlock::Kind::subtask) {
        const auto prefix = wholeSubtaskPrefix(before);
        if (!prefix || !info.ref)
            return;
        // The done state goes into the draft, which keeps the title of a subtask draft already
        // there. A prefix that is not completed only loses its characters and leaves the draft as
        // it was.
        if (prefix->completed) {
            const QString key = QStringLiteral("subtask:") + info.ref->toLower();
            QString title;
            if (const auto draft = drafts_.find(key); draft != drafts_.end())
                if (const auto* subtask = std::get_if<PageDraft::Subtask>(&draft->second.value))
                    title = subtask->title;
            drafts_.insert_or_assign(key, PageDraft{PageDraft::Subtask{title, true}});
        }
        // If the prefix was all of the last line, no character is left to carry the line's
        // attributes, so replace() is handed the info. "[ ] " alone is 4 of 4 characters; with a
        // newline after it, it is 4 of 5 and the newline remains.
        const bool whole = before.size() == line.enclosing.length;
        replace({line.range.location, int(before.size())}, {}, line.range.location,
            whole ? std::optional(info) : std::nullopt);
        return;
    }
    if (info.kind != PageBlock::Kind::text)
        return;
    if (const auto prefix = wholeSubtaskPrefix(before)) {
        makeSubtaskLine(*index, lines, text.mid(int(before.size())), prefix->completed, 0);
        return;
    }
    if (info.style && !PageBlock::isList(*info.style))
        return;
    const auto prefix = PageText::stylePrefix(before);
    // The prefix has to be everything before `location`, measured with characterCount rather than
    // size(). A prefix for the style the line already has does nothing.
    if (!prefix || prefix->length != Text::characterCount(before) || info.style == prefix->style)
        return;
    applyStyle(prefix->style, *index, lines, int(before.size()));
}

// Makes the line a subtask with a new block id and a new subtask id. Its text is built from
// `title` alone, and the caret lands `caretOffset` after the line's start.
void PageEditor::makeSubtaskLine(std::size_t index, const std::vector<Paragraph>& lines, const QString& title,
    bool done, int caretOffset)
{
    const Paragraph& line = lines[index];
    if (!line.info)
        return;
    const std::optional<PageBlock::Style> style = line.info->style;
    const QString subtaskID = PageLineText::newID();
    const ParagraphInfo subtask{PageLineText::newID(), PageBlock::Kind::subtask, std::nullopt, subtaskID};
    const LineAttributes a = attributes(subtask);
    kit::AttributedText text(title, a.keys, a.paragraph);
    // Set before a newline is added, so that only the title's characters get the key. An empty
    // title has none, and then the draft below is what holds the done state.
    if (done)
        text.setAttribute(keys::done, true, {0, text.length()});
    const std::size_t end = runEnd(index, lines);
    kit::TextRange range = line.enclosing;
    // A line alone in its run gets a newline only if it had one. Adding one to the last line would
    // make an extra empty line.
    if (end == index + 1) {
        if (line.range.length < line.enclosing.length)
            text.append(QStringLiteral("\n"), a.keys, a.paragraph);
    } else {
        text.append(QStringLiteral("\n"), a.keys, a.paragraph);
        text.append(blockText(index + 1, end, lines, {PageLineText::newID(), PageBlock::Kind::text, style, std::nullopt}));
        range = {line.enclosing.location, lines[end - 1].enclosing.end() - line.enclosing.location};
    }
    drafts_.insert_or_assign(QStringLiteral("subtask:") + subtaskID.toLower(), PageDraft{PageDraft::Subtask{title, done}});
    const bool last = index + 1 == lines.size();
    replace(range, text, line.range.location + caretOffset,
        last && text.isEmpty() ? std::optional(subtask) : std::nullopt);
}

// Slices the stored text instead of building it anew, so attributes other than the block's keys
// survive. "# Title" with a `prefixLength` of 2 leaves "Title" with the caret before the T.
void PageEditor::applyStyle(PageBlock::Style style, std::size_t index, const std::vector<Paragraph>& lines,
    int prefixLength)
{
    const Paragraph& line = lines[index];
    const std::optional<PageBlock::Style> old = line.info ? line.info->style : std::nullopt;
    const ParagraphInfo info{PageLineText::newID(), PageBlock::Kind::text, style, std::nullopt};
    kit::AttributedText own = storage_->attributedText(line.enclosing);
    // The min keeps the slice inside the text: a prefix longer than the line leaves an empty
    // slice.
    own = own.slice({std::min(own.length(), prefixLength), own.length() - std::min(own.length(), prefixLength)});
    for (const auto& [name, value] : attributes(info).keys)
        own.setAttribute(name, value, {0, own.length()});
    const std::size_t end = runEnd(index, lines);
    kit::TextRange range = line.enclosing;
    // The lines after keep the old style but need a new id, or the old id would stand on both
    // sides of the converted line.
    if (end > index + 1) {
        own.append(blockText(index + 1, end, lines, {PageLineText::newID(), PageBlock::Kind::text, old, std::nullopt}));
        range = {line.enclosing.location, lines[end - 1].enclosing.end() - line.enclosing.location};
    }
    const bool last = index + 1 == lines.size();
    replace(range, own, line.range.location, last && own.isEmpty() ? std::optional(info) : std::nullopt);
}

// Drops the line's text and puts an embed in its place: a link if `link` is set, otherwise a
// divider. Each path leaves a line below the embed for the caret.
void PageEditor::replaceLine(std::size_t index, const std::vector<Paragraph>& lines, const std::optional<QUrl>& link)
{
    const Paragraph& line = lines[index];
    const std::optional<PageBlock::Style> old = line.info ? line.info->style : std::nullopt;
    kit::TextAttachmentPtr attachment;
    if (link) {
        const QString linkID = PageLineText::newID();
        attachment = PageAttachment::make(PageLineText::newID(), PageBlock::Kind::link, linkID);
        const QString url = link->toString();
        // The attachment, this draft and the record that startLinkTask adds share one link id,
        // which is what ties them together.
        drafts_.insert_or_assign(QStringLiteral("link:") + linkID, PageDraft{PageDraft::Link{url, std::nullopt}});
        startLinkTask(url, linkID);
    } else {
        attachment = PageAttachment::make(PageLineText::newID(), PageBlock::Kind::divider, std::nullopt);
    }
    kit::AttributedText text = embedString(attachment);
    kit::TextAttributes ending = embedAttributes();
    // The newline that ends the embed's line carries the embed's block id, so the whole line
    // belongs to one block.
    ending[keys::block] = PageAttachment::blockID(*attachment).value_or(QString());
    text.append(QStringLiteral("\n"), ending, embedParagraphStyle());

    // A list goes on below the embed. Another style is dropped, also for the lines that were left
    // in the run.
    const ParagraphInfo after{PageLineText::newID(), PageBlock::Kind::text, old && PageBlock::isList(*old) ? old : std::nullopt,
        std::nullopt};
    const std::size_t end = runEnd(index, lines);
    kit::TextRange range = line.enclosing;
    std::optional<ParagraphInfo> trailing;
    if (end == index + 1) {
        // The new line below is empty. At the end of the page it has no characters, so its info
        // goes to replace() as `trailing`; elsewhere its own newline carries the attributes.
        if (isLastLine(line)) {
            trailing = after;
        } else {
            const LineAttributes a = attributes(after);
            text.append(QStringLiteral("\n"), a.keys, a.paragraph);
        }
    } else {
        text.append(blockText(index + 1, end, lines, after));
        range = {line.enclosing.location, lines[end - 1].enclosing.end() - line.enclosing.location};
    }
    // The embed and its newline are two characters, so this is the start of the line below.
    // Replacing "b" in "a\nb" puts the caret at 2 + 2 = 4.
    replace(range, text, line.range.location + 2, trailing);
}

// The record lands even when the editor is gone by then: the task holds
// only the to-do's id.
void PageEditor::startLinkTask(const QString& url, const QString& id)
{
    model_.perform([taskID = taskID_, url, id](SyncEngine& engine) -> QCoro::Task<void> {
        engine.links().addLink(taskID, url, {}, id);
        QCoro::Task<void> describing = engine.describeFromPage(id);
        co_await std::move(describing);
    });
}

// Takes out the first line that has this block id, read from the attachment if there is one and
// from the line's info otherwise. An unknown id changes nothing, not even the selected block.
void PageEditor::removeBlock(const QString& blockID)
{
    const std::vector<Paragraph> lines = paragraphs(nullptr, true);
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < lines.size() && !found; ++i) {
        const std::optional<QString> id = lines[i].attachment ? PageAttachment::blockID(*lines[i].attachment)
            : lines[i].info                                   ? std::optional(lines[i].info->block)
                                                              : std::nullopt;
        if (id == blockID)
            found = i;
    }
    if (!found)
        return;
    selectedBlock_.reset();
    const std::size_t i = *found;
    const Paragraph& line = lines[i];
    const auto isText = [&](std::size_t at) {
        return lines[at].info && lines[at].info->kind == PageBlock::Kind::text && !lines[at].attachment;
    };
    // The last line has no newline of its own, so the one before it goes too, or an empty line
    // would stay. With "a", a newline and an embed, the range is {1, 2} and the caret ends at 1.
    if (isLastLine(line) && i > 0) {
        replace({line.range.location - 1, line.range.length + 1}, {}, line.range.location - 1, std::nullopt);
        return;
    }
    // Nothing to join: a neighbour is missing or is not text, or both already share a block. The
    // tests for the first and last line come first because they guard the indexes i - 1 and i + 1.
    if (i == 0 || !isText(i - 1) || i + 1 >= lines.size() || !isText(i + 1)
        || lines[i - 1].info->block == lines[i + 1].info->block) {
        replace(line.enclosing, {}, line.enclosing.location, std::nullopt);
        return;
    }
    // The run after the embed takes over the info of the line before, so the two text blocks
    // become one with the first one's id and style.
    const std::size_t end = runEnd(i + 1, lines);
    const kit::AttributedText joined = blockText(i + 1, end, lines, *lines[i - 1].info);
    replace({line.enclosing.location, lines[end - 1].enclosing.end() - line.enclosing.location}, joined,
        line.enclosing.location, std::nullopt);
}

// The end of the selection counts only while the text view has the focus; otherwise the place is
// the end of the page.
int PageEditor::insertionPoint() const
{
    if (window() && QApplication::focusWidget() == textView_)
        return textView_->selectedRange().end();
    return storage_->length();
}

void PageEditor::insertEmbed(const kit::TextAttachmentPtr& attachment, int location)
{
    const int a = std::clamp(location, 0, storage_->length());
    kit::TextAttributes ending = embedAttributes();
    ending[keys::block] = PageAttachment::blockID(*attachment).value_or(QString());
    const Paragraph line = paragraphAt(a);
    // An empty text line gives its place to the embed, newline and all. An empty last line has an
    // enclosing length of 0 and takes the path below.
    if (line.info && line.info->kind == PageBlock::Kind::text && line.range.length == 0 && line.enclosing.length > 0) {
        kit::AttributedText text = embedString(attachment);
        text.append(QStringLiteral("\n"), ending, embedParagraphStyle());
        replace(line.enclosing, text, line.range.location + text.length(), std::nullopt);
        return;
    }
    const QString all = storage_->text();
    kit::AttributedText text;
    // In the middle or at the end of a line, a newline must first end the text before. It takes
    // the look of the character before it, so that it belongs to that line.
    if (a > 0 && all[a - 1] != u'\n') {
        const std::optional<ParagraphInfo> before =
            ParagraphInfo::from(storage_->attributes(a - 1), isAttachment(a - 1));
        if (before) {
            const LineAttributes look = attributes(*before);
            text.append(QStringLiteral("\n"), look.keys, look.paragraph);
        } else {
            text.append(QStringLiteral("\n"), embedAttributes(), embedParagraphStyle());
        }
    }
    text.append(embedString(attachment));
    // Only text right after the embed needs pushing down; an existing newline already ends the
    // embed's line. At 2 in "abcd" three characters go in, and the caret lands at 5, before the c.
    if (a < all.size() && all[a] != u'\n')
        text.append(QStringLiteral("\n"), ending, embedParagraphStyle());
    replace({a, 0}, text, a + text.length(), std::nullopt);
}

} // namespace tf::app
