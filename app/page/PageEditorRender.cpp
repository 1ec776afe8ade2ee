// Refresh: the one way the text comes in line with the store. It re-reads
// the page and the children, and re-renders only when nothing being typed,
// composed or saved would be lost, and then replaces the text only when its
// characters or page keys differ, so a refresh that changes nothing keeps
// the caret and the undo history.
#include "app/page/PageEditor.h"

#include "app/page/PageAttachment.h"
#include "app/page/PageLineStretches.h"
#include "app/page/PageLineText.h"
#include "app/page/PageTextKeys.h"
#include "app/page/PageTextView.h"
#include "app/shell/AppModel.h"
#include "core/model/values/UUIDv7.h"
#include "core/pages/PageText.h"
#include "core/sync/PageReads.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"

#include <QDateTime>
#include <QTimer>

#include <algorithm>

namespace tf::app {

using PageLineText::markKey;
using PageLineText::trimmedSpaces;

namespace keys = PageTextKeys;

namespace {

// Read in place where the storage can: every line of the page is read on
// each key.
std::optional<PageEditor::ParagraphInfo> lineInfoAt(const kit::TextStorage& text, int start, bool hasAttachment)
{
    if (const kit::TextAttributes* kept = text.keptAttributes(start))
        return PageEditor::ParagraphInfo::from(*kept, hasAttachment);
    return PageEditor::ParagraphInfo::from(text.attributes(start), hasAttachment);
}

// The line of `all` that starts at `start`; its info from `head` where the
// walk of the blocks read it already.
PageEditor::Paragraph lineFrom(const kit::TextStorage& text, const QString& all, int start,
    const kit::TextAttributes* head)
{
    const qsizetype newline = all.indexOf(u'\n', start);
    const int end = newline < 0 ? int(all.size()) : int(newline);
    PageEditor::Paragraph line;
    line.range = {start, end - start};
    line.enclosing = {start, end - start + (newline < 0 ? 0 : 1)};
    const bool object = line.range.length > 0 && all[start] == QChar::ObjectReplacementCharacter;
    const kit::TextAttachmentPtr attachment = object ? text.attachment(start) : nullptr;
    if (line.range.length == 1 && PageAttachment::is(attachment))
        line.attachment = attachment;
    else if (line.enclosing.length > 0)
        line.info = head ? PageEditor::ParagraphInfo::from(*head, attachment != nullptr)
                         : lineInfoAt(text, start, attachment != nullptr);
    return line;
}

bool endsText(const PageEditor::Paragraph& line)
{
    return line.enclosing.length == line.range.length;
}

// The lines read before `change`, with those it covers read again and the
// ones after it moved: a key costs its line, not the page.
std::vector<PageEditor::Paragraph> changedLines(std::vector<PageEditor::Paragraph> lines,
    const kit::TextStorage& text, const kit::TextStorage::Change& change)
{
    const auto lineAt = [&](int position) {
        const auto after = std::upper_bound(lines.begin(), lines.end(), position,
            [](int at, const PageEditor::Paragraph& line) { return at < line.enclosing.location; });
        return std::size_t(std::max<std::ptrdiff_t>(0, after - lines.begin() - 1));
    };
    const std::size_t first = lineAt(change.start);
    const std::size_t last = lineAt(change.start + change.removed);
    const int shift = change.added - change.removed;
    const bool toEnd = last + 1 == lines.size();
    // The line feed ending the last line covered is where it was, moved.
    const int end = lines[last].enclosing.end() + shift;
    const QString all = text.text();
    std::vector<PageEditor::Paragraph> fresh;
    for (int start = lines[first].enclosing.location;;) {
        fresh.push_back(lineFrom(text, all, start, nullptr));
        start = fresh.back().enclosing.end();
        if (endsText(fresh.back()) || (!toEnd && start >= end))
            break;
    }
    for (std::size_t i = last + 1; i < lines.size(); ++i) {
        lines[i].range.location += shift;
        lines[i].enclosing.location += shift;
    }
    const auto at = lines.erase(lines.begin() + std::ptrdiff_t(first), lines.begin() + std::ptrdiff_t(last + 1));
    lines.insert(at, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    return lines;
}

} // namespace

std::optional<PageEditor::ParagraphInfo> PageEditor::ParagraphInfo::from(const kit::TextAttributes& attributes,
    bool hasAttachment)
{
    const auto block = attributes.find(keys::block);
    const auto kind = attributes.find(keys::kind);
    if (block == attributes.end() || block->second.typeId() != QMetaType::QString || kind == attributes.end()
        || kind->second.typeId() != QMetaType::QString || hasAttachment)
        return std::nullopt;
    const auto parsedKind = PageBlock::kindFromRawValue(kind->second.toString());
    if (!parsedKind)
        return std::nullopt;
    ParagraphInfo info{block->second.toString(), *parsedKind, std::nullopt, std::nullopt};
    if (const auto style = attributes.find(keys::style);
        style != attributes.end() && style->second.typeId() == QMetaType::QString)
        info.style = PageBlock::styleFromRawValue(style->second.toString());
    if (const auto ref = attributes.find(keys::ref); ref != attributes.end() && ref->second.typeId() == QMetaType::QString)
        info.ref = ref->second.toString();
    return info;
}

std::vector<PageEditor::Paragraph> PageEditor::paragraphs(const kit::TextStorage* storage, bool trailing)
{
    const kit::TextStorage& text = storage ? *storage : *storage_;
    std::vector<Paragraph> lines = &text == storage_.get() ? pageLines() : linesOf(text);
    if (trailing && &text == storage_.get() && lines.back().enclosing.length == 0)
        lines.back().info = emptyLastLineInfo(lines);
    return lines;
}

// Kept until the page's text or attributes change: a key reads the lines
// several times over. A change of the whole text, as a load, reads them
// in one walk of the blocks.
std::vector<PageEditor::Paragraph> PageEditor::pageLines()
{
    const std::optional<quint64> revision = storage_->revision();
    if (readLines_ && revision == readLines_->revision)
        return readLines_->lines;
    std::optional<kit::TextStorage::Change> change =
        readLines_ && revision ? storage_->changeSince(readLines_->revision) : std::nullopt;
    if (change && change->start == 0 && change->removed == readLines_->lines.back().enclosing.end())
        change.reset();
    std::vector<Paragraph> lines =
        change ? changedLines(std::move(readLines_->lines), *storage_, *change) : linesOf(*storage_);
    if (revision)
        readLines_ = ReadLines{*revision, lines};
    return lines;
}

std::vector<PageEditor::Paragraph> PageEditor::linesOf(const kit::TextStorage& text)
{
    const QString all = text.text();
    // Each line starts a block: its first attributes in one walk of the blocks.
    std::vector<const kit::TextAttributes*> heads;
    text.visitBlocks([&](int start, const kit::AttributedText& block) {
        if (start == 0 || all[start - 1] == u'\n')
            heads.push_back(block.runs().empty() ? nullptr : &block.runs().front().attributes);
    });
    std::vector<Paragraph> lines;
    for (int start = 0;;) {
        lines.push_back(lineFrom(text, all, start, lines.size() < heads.size() ? heads[lines.size()] : nullptr));
        if (endsText(lines.back()))
            break;
        start = lines.back().enclosing.end();
    }
    return lines;
}

PageEditor::Paragraph PageEditor::paragraphAt(int location)
{
    return paragraphAt(location, storage_->text());
}

PageEditor::Paragraph PageEditor::paragraphAt(int location, const QString& all)
{
    const int at = std::clamp(location, 0, int(all.size()));
    const int start = at == 0 ? 0 : int(all.lastIndexOf(u'\n', at - 1)) + 1;
    const qsizetype newline = all.indexOf(u'\n', at);
    if (newline < 0 && start > 0 && start == all.size()) {
        // The empty last line: its info may be the remembered trailing one.
        const std::vector<Paragraph> lines = paragraphs(nullptr, true);
        return lines.back();
    }
    const int end = newline < 0 ? int(all.size()) : int(newline);
    Paragraph line;
    line.range = {start, end - start};
    line.enclosing = {start, end - start + (newline < 0 ? 0 : 1)};
    const bool object = line.range.length > 0 && all[start] == QChar::ObjectReplacementCharacter;
    const kit::TextAttachmentPtr attachment = object ? storage_->attachment(start) : nullptr;
    if (line.range.length == 1 && PageAttachment::is(attachment))
        line.attachment = attachment;
    else if (line.enclosing.length > 0)
        line.info = lineInfoAt(*storage_, start, attachment != nullptr);
    else
        line.info = trailing_;
    return line;
}

std::optional<QString> PageEditor::lineBlockID(const Paragraph& paragraph)
{
    if (paragraph.attachment)
        return PageAttachment::blockID(*paragraph.attachment);
    if (paragraph.info)
        return paragraph.info->block;
    return std::nullopt;
}

std::optional<PageEditor::ParagraphInfo> PageEditor::emptyLastLineInfo(const std::vector<Paragraph>& lines)
{
    if (storage_->length() == 0)
        return trailing_;
    const Paragraph* previous = lines.size() >= 2 ? &lines[lines.size() - 2] : nullptr;
    const std::optional<QString> previousID = previous ? lineBlockID(*previous) : std::nullopt;
    if (trailing_ && trailingAfter_ == previousID)
        return trailing_;
    if (previous && previous->info && previous->info->kind == PageBlock::Kind::text
        && (!previous->info->style || PageBlock::isList(*previous->info->style)))
        return ParagraphInfo{previous->info->block, PageBlock::Kind::text, previous->info->style, previous->info->ref};
    trailing_ = ParagraphInfo{UUIDv7::generate(QDateTime::currentDateTimeUtc()), PageBlock::Kind::text, std::nullopt,
        std::nullopt};
    trailingAfter_ = previousID;
    return trailing_;
}

std::optional<PageEditor::ParagraphInfo> PageEditor::trailingLine()
{
    if (storage_->length() == 0)
        return trailing_;
    if (!storage_->text().endsWith(u'\n'))
        return std::nullopt;
    const std::vector<Paragraph> lines = paragraphs();
    const std::optional<QString> previousID = lines.size() >= 2 ? lineBlockID(lines[lines.size() - 2]) : std::nullopt;
    if (trailing_ && trailingAfter_ == previousID)
        return trailing_;
    const Paragraph* previous = lines.size() >= 2 ? &lines[lines.size() - 2] : nullptr;
    if (previous && previous->info && previous->info->kind == PageBlock::Kind::text && previous->info->style
        && PageBlock::isList(*previous->info->style))
        return ParagraphInfo{previous->info->block, PageBlock::Kind::text, previous->info->style, previous->info->ref};
    return std::nullopt;
}

void PageEditor::refresh()
{
    if (textView_->isComposing() || endView_->isComposing()) {
        refreshAfterComposing_ = true;
        return;
    }
    refreshAfterComposing_ = false;
    std::optional<PageRecord> page;
    try {
        page = PageReads::page(model_.store(), taskID_);
    } catch (const std::exception&) {
        page.reset();
    }
    const bool looksChanged = [&] {
        const std::map<QString, EmbedLook> before = looks_;
        readChildren();
        return looks_ != before;
    }();
    if (!saveTask_ && saving_ == 0 && !dirty_ && !hasPendingSubtaskLine())
        renderFrom(page);
    if (looksChanged)
        relayout();
    restyleIfChanged();
    updateLeftovers();
    updateHeights();
    if (page && page->revision >= 1 && !session_)
        startSession(page->id);
}

void PageEditor::renderFrom(const std::optional<PageRecord>& page)
{
    if (landedAsRead(page))
        return;
    const std::optional<QByteArray> body = page ? std::optional<QByteArray>(page->body) : std::nullopt;
    if (rendersAsShown(body)) {
        base_ = page ? std::optional<PageBase>(PageBase{page->id, page->body}) : std::nullopt;
        drawnIDs_ = renderedFrom_->drawnIDs;
        drawnTitles_ = renderedFrom_->drawnTitles;
        return;
    }
    renderedFrom_.reset();
    const PageBodyCache::Blocks blocks = page ? blocksOf(page->body) : nullptr;
    const int before = textRevision_;
    if (takePatchedRows(blocks)) {
        base_ = PageBase{page->id, page->body};
        if (textRevision_ == before)
            renderedFrom_ = RenderedFrom{body, children_, textRevision_, trailing_, trailingAfter_, drawnIDs_, drawnTitles_};
        return;
    }
    const std::vector<PageDrawn> drawn = blocks ? PageText::draw(*blocks, children_) : std::vector<PageDrawn>();
    const Rows rows = renderRows(drawn, typedTitles());
    const bool empty = rows.rows.empty() || (rows.rows.size() == 1 && rows.rows.front()->text.isEmpty());
    if (empty || !(keepShownRows(rows) || takeChangedRows(rows))) {
        const Rendering rendering{joined(rows.rows, 0, rows.rows.size()), rows.trailing};
        const bool kept = keepsCurrentText(rendering.text);
        const bool shows = !kept && takeRendering(rendering, rows.rows);
        rememberShownRows(rows, shows);
    }
    base_ = page ? std::optional<PageBase>(PageBase{page->id, page->body}) : std::nullopt;
    drawFrom(drawn);
    if (!empty)
        rememberRowsFrom(blocks, rows);
    // An empty rendering keeps or takes the text by focus, so it is not
    // remembered.
    if (textRevision_ == before && !empty)
        renderedFrom_ = RenderedFrom{body, children_, textRevision_, trailing_, trailingAfter_, drawnIDs_, drawnTitles_};
}

bool PageEditor::rendersAsShown(const std::optional<QByteArray>& body) const
{
    return renderedFrom_ && renderedFrom_->textRevision == textRevision_ && renderedFrom_->trailing == trailing_
        && renderedFrom_->trailingAfter == trailingAfter_ && renderedFrom_->children == children_
        && renderedFrom_->body == body;
}

void PageEditor::drawFrom(const std::vector<PageDrawn>& drawn)
{
    drawnIDs_.clear();
    drawnIDs_.reserve(qsizetype(drawn.size()));
    for (const PageDrawn& row : drawn) {
        if (const auto id = row.blockID())
            drawnIDs_.insert(*id);
    }
    rememberDrawnTitles();
}

void PageEditor::rememberDrawnTitles()
{
    drawnTitles_.clear();
    for (const SubtaskRecord& subtask : children_.subtasks)
        drawnTitles_.try_emplace(subtask.id.toLower(), subtask.title);
}

// Opening a body costs more than comparing it: its writer, or the last
// refresh, has read it most of the time.
PageBodyCache::Blocks PageEditor::blocksOf(const QByteArray& body)
{
    readBlocks_ = PageBodyCache::blocksOf(body);
    return readBlocks_;
}

void PageEditor::readChildren()
{
    PageChildren children;
    try {
        children = PageReads::pageChildren(model_.store(), taskID_);
    } catch (const std::exception&) {
        children = PageChildren();
    }
    children_ = children.hiding(hiding_);
    std::map<QString, EmbedLook> looks;
    for (const PageChild& child : children_.ordered())
        looks[child.key()] = PageDraft::of(child).look();
    std::erase_if(drafts_, [&](const auto& entry) { return looks.contains(entry.first); });
    looks_ = std::move(looks);
}

bool PageEditor::keepsCurrentText(const kit::AttributedText& rendered)
{
    if (!rendered.isEmpty())
        return false;
    const QString shown = storage_->text();
    if (shown.isEmpty() && trailing_
        && (trailing_->kind == PageBlock::Kind::subtask
            || (trailing_->style && PageBlock::isList(*trailing_->style))))
        return true;
    const bool onlyNewlines = !shown.isEmpty() && std::all_of(shown.begin(), shown.end(), [](QChar c) { return c == u'\n'; });
    return onlyNewlines && textView_->hasFocus();
}

bool PageEditor::takeRendering(const Rendering& rendering, const std::vector<RowPtr>& rows)
{
    const int before = textRevision_;
    const kit::AttributedText shown = storage_->attributedText();
    // Equal texts have equal signatures: a text that shows the rendering
    // already, as after its own save, costs one comparison.
    const bool same = shown == rendering.text;
    if ((!same && !sameSignature(rendering.text, shown)) || trailing_ != rendering.trailing)
        replaceText(rendering.text, &rows);
    settleTrailing(rendering.trailing);
    return same || textRevision_ != before;
}

void PageEditor::settleTrailing(const std::optional<ParagraphInfo>& trailing)
{
    trailing_ = trailing;
    trailingAfter_ = lineBeforeLastID();
    // Every subtask line now is one of the children, so none is pending.
    pendingFrom_ = PendingFrom{textRevision_, children_.subtasks, trailing_, trailingAfter_, false};
}

// The block of the line before the last one, read from that line alone.
std::optional<QString> PageEditor::lineBeforeLastID()
{
    const QString all = storage_->text();
    const qsizetype last = all.lastIndexOf(u'\n');
    if (last < 0)
        return std::nullopt;
    const qsizetype start = last == 0 ? 0 : all.lastIndexOf(u'\n', last - 1) + 1;
    return lineBlockID(paragraphAt(int(start), all));
}

QString PageEditor::signature(const kit::AttributedText& text) const
{
    QString out;
    int offset = 0;
    for (const kit::AttributedText::Run& run : text.runs()) {
        if (PageAttachment::is(run.attachment)) {
            const PageBlock::Kind kind = PageAttachment::kind(*run.attachment);
            out += QStringLiteral("⟦") + PageBlock::rawValue(kind == PageBlock::Kind::text ? PageBlock::Kind::text : kind)
                + u':' + PageAttachment::ref(*run.attachment).value_or(QString()) + u'@'
                + PageAttachment::blockID(*run.attachment).value_or(QString()) + QStringLiteral("⟧");
        } else {
            out += QStringLiteral("⟨");
            for (const QString& key : {keys::block, keys::kind, keys::style, keys::ref}) {
                const auto found = run.attributes.find(key);
                if (found != run.attributes.end() && found->second.typeId() == QMetaType::QString)
                    out += found->second.toString();
                out += u'|';
            }
            QStringList marks;
            for (const PageMark::Name name : PageMark::allNames()) {
                const auto found = run.attributes.find(markKey(name));
                if (found != run.attributes.end() && found->second.typeId() == QMetaType::Bool && found->second.toBool())
                    marks << PageMark::rawValue(name);
            }
            out += marks.join(u',') + QStringLiteral("⟩") + text.text().mid(offset, run.length);
        }
        offset += run.length;
    }
    return out;
}

// signature(a) == signature(b), run by run without writing either out:
// an embed's card is made anew by each rendering, so a page with one
// differs from its rendering in that alone, and is compared so after
// every save.
bool PageEditor::sameSignature(const kit::AttributedText& a, const kit::AttributedText& b) const
{
    if (a.runs().size() != b.runs().size() || a.text() != b.text())
        return false;
    for (std::size_t i = 0; i < a.runs().size(); ++i) {
        const kit::AttributedText::Run& x = a.runs()[i];
        const kit::AttributedText::Run& y = b.runs()[i];
        const bool embed = PageAttachment::is(x.attachment);
        if (embed != PageAttachment::is(y.attachment) || x.length != y.length)
            return false;
        if (embed) {
            if (!PageAttachment::sameKeys(*x.attachment, *y.attachment))
                return false;
        } else if (!(x.sameLook(y) || samePageKeys(x.attributes, y.attributes))) {
            return false;
        }
    }
    return true;
}

void PageEditor::replaceText(const kit::AttributedText& text, const std::vector<RowPtr>* rows)
{
    const QString old = storage_->text();
    const QString fresh = text.text();
    const kit::TextRange selection = textView_->selectedRange();
    int prefix = 0;
    while (prefix < old.size() && prefix < fresh.size() && old[prefix] == fresh[prefix])
        ++prefix;
    keepSelectedBlock_ = true;
    programmatic_ = true;
    storage_->breakUndoCoalescing();
    const bool partly = writeDifference(storage_->attributedText(), text);
    if (!partly) {
        loadOrReplace(old.isEmpty(), text);
        ++textReplaces_;
    }
    programmatic_ = false;
    keepReplaced(keptSelection(selection, prefix, int(old.size()), int(fresh.size())), rows);
}

// Into an empty page, as when it opens, the text goes in with its looks
// and its lines past the first screenful are laid out on later turns: the
// first frame waits for what the screen can show alone.
void PageEditor::loadOrReplace(bool empty, const kit::AttributedText& text)
{
    if (!empty) {
        storage_->setAttributedText(text);
        return;
    }
    storage_->load(text, [this](const kit::AttributedText::Run& run) { return writtenDisplay(run); }, linesOnScreen());
    countLayout();
}

kit::TextRange PageEditor::keptSelection(kit::TextRange selection, int prefix, int oldSize, int freshSize)
{
    int location = selection.location;
    if (prefix < location)
        location = std::max(prefix, std::min(location + freshSize - oldSize, freshSize));
    location = std::min(location, freshSize);
    return {location, std::min(selection.length, freshSize - location)};
}

void PageEditor::keepReplaced(kit::TextRange kept, const std::vector<RowPtr>* rows)
{
    textView_->setSelectedRange(kept);
    undo_->removeAllActions();
    if (rows) {
        shownChildren_.clear();
        for (const RowPtr& row : *rows) {
            if (!row->itemKey.isEmpty())
                shownChildren_.insert(row->itemKey);
        }
        if (const std::optional<quint64> revision = storage_->revision())
            itemsFromRows_ = ItemsFromRows{*revision, shownChildren_};
    } else {
        shownChildren_ = itemKeysOnPage();
    }
    if (selectedBlock_) {
        const std::vector<Paragraph> lines = paragraphs(nullptr, true);
        if (std::none_of(lines.begin(), lines.end(), [&](const Paragraph& line) { return lineBlockID(line) == selectedBlock_; }))
            selectedBlock_.reset();
    }
    keepSelectedBlock_ = false;
}

// Only the lines that differ are written, each stretch of them in an edit
// of its own and restyled at once: the others keep their layout and their
// looks. False, writing nothing, where the texts share no whole line at
// either end with the same keys.
bool PageEditor::writeDifference(const kit::AttributedText& before, const kit::AttributedText& after)
{
    const QString& a = before.text();
    const QString& b = after.text();
    if (a.isEmpty() || b.isEmpty())
        return false;
    qsizetype head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head])
        ++head;
    qsizetype tail = 0;
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    head = head == 0 ? 0 : a.lastIndexOf(u'\n', head - 1) + 1;
    const qsizetype feed = a.indexOf(u'\n', a.size() - tail);
    // The line feed that ends a changed line carries that line's keys.
    const qsizetype oldEnd = feed < 0 ? a.size() : feed + 1;
    const qsizetype kept = a.size() - oldEnd;
    const qsizetype newEnd = b.size() - kept;
    if (newEnd < head || oldEnd < head)
        return false;
    // Alike characters may still differ in keys far from where they differ:
    // then every line is compared, and the lines that differ are written.
    const bool endsAlike = before.slice({0, int(head)}) == after.slice({0, int(head)})
        && before.slice({int(oldEnd), int(kept)}) == after.slice({int(newEnd), int(kept)});
    std::vector<PageLineStretches::Stretch> stretches = endsAlike
        ? PageLineStretches::differing(before, after, int(head), int(oldEnd), int(newEnd))
        : PageLineStretches::differing(before, after, 0, int(a.size()), int(b.size()));
    if (!endsAlike && stretches.size() == 1 && stretches.front().old.location == 0
        && stretches.front().old.length == a.size())
        return false;
    // Texts alike line for line still take their one write.
    if (stretches.empty())
        stretches.push_back({{int(head), int(oldEnd - head)}, {int(head), int(newEnd - head)}});
    const auto looks = [this](const kit::AttributedText::Run& run) { return writtenDisplay(run); };
    // From the last: the stretches before keep their places.
    for (auto stretch = stretches.rbegin(); stretch != stretches.rend(); ++stretch) {
        if (!storage_->replace(stretch->old, after.slice(stretch->fresh), looks))
            return false;
        restyleEdited();
    }
    return true;
}

// A look at every line, kept until the text or the subtasks change.
bool PageEditor::hasPendingSubtaskLine()
{
    if (pendingFrom_ && pendingFrom_->textRevision == textRevision_ && pendingFrom_->trailing == trailing_
        && pendingFrom_->trailingAfter == trailingAfter_ && pendingFrom_->subtasks == children_.subtasks)
        return pendingFrom_->pending;
    const bool pending = findsPendingSubtaskLine();
    pendingFrom_ = PendingFrom{textRevision_, children_.subtasks, trailing_, trailingAfter_, pending};
    return pending;
}

bool PageEditor::findsPendingSubtaskLine()
{
    for (const Paragraph& line : paragraphs(nullptr, true)) {
        if (!line.info || line.info->kind != PageBlock::Kind::subtask || !line.info->ref)
            continue;
        const QString ref = line.info->ref->toLower();
        const bool known = std::any_of(children_.subtasks.begin(), children_.subtasks.end(),
            [&](const SubtaskRecord& s) { return s.id.toLower() == ref; });
        if (!known && trimmedSpaces(storage_->text().mid(line.range.location, line.range.length)).isEmpty())
            return true;
    }
    return false;
}

PageEditor::Rendering PageEditor::render(const std::vector<PageBlock>& blocks)
{
    const Rows rows = renderRows(PageText::draw(blocks, children_), typedTitles());
    return {joined(rows.rows, 0, rows.rows.size()), rows.trailing};
}

kit::AttributedText PageEditor::embedString(const kit::TextAttachmentPtr& attachment)
{
    kit::TextAttributes attributes = embedAttributes();
    if (const auto id = PageAttachment::blockID(*attachment))
        attributes[keys::block] = *id;
    const std::optional<EmbedLook> shown = look(*attachment);
    const double height = PageAttachment::kind(*attachment) == PageBlock::Kind::divider ? 17 : shown && shown->tile ? 222 : 38;
    attachment->setSize({cardWidth(), height});
    return kit::AttributedText::attachment(attachment, attributes, embedParagraphStyle());
}

kit::TextAttributes PageEditor::embedAttributes() const
{
    return {};
}

void PageEditor::refreshLater()
{
    QTimer::singleShot(0, this, [this] { refresh(); });
}

} // namespace tf::app
