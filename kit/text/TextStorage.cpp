#include "kit/text/TextStorage.h"

#include "kit/text/BlockFormatRuns.h"
#include "kit/text/DeferredLayout.h"
#include "kit/text/TextFormatKeys.h"
#include "kit/actions/UndoManager.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <tuple>

namespace tf::kit {

namespace keys = textFormatKeys;

TextStorage::TextStorage(QObject* parent)
    : QObject(parent), document_(new QTextDocument(this)), deferred_(nullptr), blocks_(1), blockNames_(1, 0)
{
    // Undo is ours: the document's own stack would split steps differently.
    document_->setUndoRedoEnabled(false);
    // Qt tells changes only to a document that has a layout: made now, the
    // block copy follows every change, with or without a view.
    document_->documentLayout();
    connect(document_, &QTextDocument::contentsChange, this, &TextStorage::documentChanged);
    deferred_ = new DeferredLayout(*document_);
}

TextStorage::~TextStorage() = default;

int TextStorage::length() const
{
    return document_->characterCount() - 1;
}

// From the blocks, which know the character each separator stands for.
QString TextStorage::text() const
{
    if (text_)
        return *text_;
    QString all;
    all.reserve(shadowLength_);
    for (const AttributedText& block : blocks_)
        all += block.text();
    text_ = all;
    return all;
}

std::optional<quint64> TextStorage::revision() const
{
    if (batchLevel_ > 0 || shadowLength_ != length())
        return std::nullopt;
    return revision_;
}

namespace {

// Enough for the edits between two reads of a page.
constexpr std::size_t keptChanges = 32;

// Enough for the looks of one restyle's lines.
constexpr std::size_t keptDisplays = 8;

// `first` and then `second` as one change of the text before both.
TextStorage::Change joinedChanges(const TextStorage::Change& first, const TextStorage::Change& second)
{
    const int from = std::min(first.start, second.start);
    const int to = std::max(first.start + first.added, second.start + second.removed);
    return {from, to - first.added + first.removed - from, to - second.removed + second.added - from};
}

} // namespace

std::optional<TextStorage::Change> TextStorage::changeSince(quint64 revision) const
{
    if (!this->revision() || revision > revision_)
        return std::nullopt;
    if (revision == revision_)
        return Change{};
    if (changes_.empty() || changes_.front().first > revision + 1)
        return std::nullopt;
    std::optional<Change> joined;
    for (const auto& [made, change] : changes_) {
        if (made > revision)
            joined = joined ? joinedChanges(*joined, change) : change;
    }
    return joined;
}

void TextStorage::keepChange(const Change& change)
{
    changes_.emplace_back(revision_, change);
    if (changes_.size() > keptChanges)
        changes_.pop_front();
}

TextRange TextStorage::clamped(TextRange range) const
{
    const int start = std::clamp(range.location, 0, length());
    const int end = std::clamp(range.end(), start, length());
    return {start, end - start};
}

// The format of the character at `position`. A block's separator holds the
// format Qt reports as the next block's character format.
QTextCharFormat TextStorage::formatAt(int position) const
{
    if (position < 0 || position >= length())
        return {};
    const QTextBlock block = document_->findBlock(position);
    if (position == block.position() + block.length() - 1)
        return block.next().charFormat();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.contains(position))
            return fragment.charFormat();
    }
    return {};
}

std::optional<QVariant> TextStorage::attribute(const QString& name, int position) const
{
    const QTextCharFormat format = formatAt(position);
    const int property = keys::propertyOf(name);
    if (!format.hasProperty(property))
        return std::nullopt;
    return format.property(property);
}

// From the block's copy, which holds them read already; within a batch the
// copy may wait for the batch's end, so the document answers.
TextAttributes TextStorage::attributes(int position) const
{
    if (position < 0 || position >= length())
        return {};
    if (const TextAttributes* kept = keptAttributes(position))
        return *kept;
    return keys::attributesOf(formatAt(position));
}

const TextAttributes* TextStorage::keptAttributes(int position) const
{
    if (position < 0 || position >= length() || batchLevel_ > 0 || shadowLength_ != length())
        return nullptr;
    const QTextBlock block = document_->findBlock(position);
    const auto index = static_cast<std::size_t>(block.blockNumber());
    if (index >= blocks_.size())
        return nullptr;
    const AttributedText::Run* run = blocks_[index].runAt(position - block.position());
    return run ? &run->attributes : nullptr;
}

bool TextStorage::visitBlocks(const std::function<void(int start, const AttributedText& block)>& visit) const
{
    if (!revision())
        return false;
    int start = 0;
    for (const AttributedText& block : blocks_) {
        visit(start, block);
        start += block.length();
    }
    return true;
}

ParagraphStyle TextStorage::paragraphStyle(int position) const
{
    if (position < 0 || position >= length())
        return {};
    return keys::paragraphStyleOf(document_->findBlock(position).blockFormat());
}

TextAttachmentPtr TextStorage::attachment(int position) const
{
    const QTextCharFormat format = formatAt(position);
    if (format.objectType() != keys::attachmentObject)
        return nullptr;
    return format.property(keys::attachmentProperty).value<TextAttachmentPtr>();
}

// From the blocks' runs, which hold the attributes read already; within a
// batch the copy may wait for the batch's end, so the document answers.
void TextStorage::enumerateAttribute(const QString& name, TextRange range,
    const std::function<void(const QVariant& value, TextRange run)>& visit) const
{
    const TextRange within = clamped(range);
    if (within.length == 0)
        return;
    if (batchLevel_ > 0 || shadowLength_ != length()) {
        enumerateInDocument(name, within, visit);
        return;
    }
    std::optional<std::pair<QVariant, int>> open;
    const auto take = [&](const QVariant& value, int from) {
        if (open && open->first == value)
            return;
        if (open)
            visit(open->first, {open->second, from - open->second});
        open = std::pair(value, from);
    };
    const quint64 bit = nameBit(name);
    const QTextBlock first = document_->findBlock(within.location);
    auto index = static_cast<std::size_t>(first.blockNumber());
    for (int position = first.position(); index < blocks_.size() && position < within.end(); ++index) {
        if ((blockNames_[index] & bit) == 0) {
            if (blocks_[index].length() > 0)
                take(QVariant(), std::max(position, within.location));
            position += blocks_[index].length();
            continue;
        }
        for (const AttributedText::Run& run : blocks_[index].runs()) {
            if (position + run.length > within.location && position < within.end()) {
                const auto found = run.attributes.find(name);
                take(found == run.attributes.end() ? QVariant() : found->second, std::max(position, within.location));
            }
            position += run.length;
        }
    }
    if (open)
        visit(open->first, {open->second, within.end() - open->second});
}

void TextStorage::enumerateInDocument(const QString& name, TextRange within,
    const std::function<void(const QVariant& value, TextRange run)>& visit) const
{
    int runStart = within.location;
    QVariant runValue;
    for (int position = within.location; position < within.end(); ++position) {
        const QVariant value = attribute(name, position).value_or(QVariant());
        if (position > runStart && value != runValue) {
            visit(runValue, {runStart, position - runStart});
            runStart = position;
        }
        runValue = value;
    }
    if (within.length > 0)
        visit(runValue, {runStart, within.end() - runStart});
}

// Read from the blocks the range crosses, so a read costs what it reads.
AttributedText TextStorage::attributedText(TextRange range) const
{
    const TextRange within = clamped(range);
    AttributedText result;
    if (within.length == 0)
        return result;
    const QTextBlock first = document_->findBlock(within.location);
    auto index = static_cast<std::size_t>(first.blockNumber());
    for (int start = first.position(); index < blocks_.size() && start < within.end(); ++index) {
        const AttributedText& block = blocks_[index];
        // Cut to the block, the slice still ends where the range does.
        result.append(block.slice({within.location - start, within.length}));
        start += block.length();
    }
    return result;
}

std::vector<std::pair<int, TextAttachmentPtr>> TextStorage::attachments(TextRange range) const
{
    std::vector<std::pair<int, TextAttachmentPtr>> result;
    const TextRange within = clamped(range);
    if (attachmentCount_ == 0 || within.length == 0)
        return result;
    const QTextBlock first = document_->findBlock(within.location);
    auto index = static_cast<std::size_t>(first.blockNumber());
    for (int start = first.position(); index < blocks_.size() && start < within.end(); ++index) {
        int position = start;
        for (const AttributedText::Run& run : blocks_[index].runs()) {
            if (run.attachment && within.contains(position))
                result.emplace_back(position, run.attachment);
            position += run.length;
        }
        start = position;
    }
    return result;
}

AttributedText TextStorage::attributedText() const
{
    return attributedText({0, length()});
}

// Sets each piece of `range` that has one format (a fragment part or a
// separator) to its own format changed by `change`, where that differs.
void TextStorage::rewriteFormats(TextRange range, const std::function<void(QTextCharFormat&)>& change,
    Rewrites* known)
{
    const TextRange within = clamped(range);
    if (within.length == 0)
        return;
    struct Piece {
        int start = 0;
        int end = 0;
        QTextCharFormat format;
    };
    std::vector<Piece> pieces;
    const auto rewritten = [&](const QTextCharFormat& current) {
        QTextCharFormat changed = current;
        change(changed);
        return changed != current ? std::optional(changed) : std::nullopt;
    };
    const auto take = [&](int start, int end, int index, const auto& current) {
        start = std::max(start, within.location);
        end = std::min(end, within.end());
        if (start >= end)
            return;
        std::optional<QTextCharFormat> changed;
        if (!known)
            changed = rewritten(current());
        else if (const auto found = known->constFind(index); found != known->cend())
            changed = *found;
        else
            changed = *known->insert(index, rewritten(current()));
        if (changed)
            pieces.push_back({start, end, *changed});
    };
    for (QTextBlock block = document_->findBlock(within.location); block.isValid() && block.position() < within.end();
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            take(fragment.position(), fragment.position() + fragment.length(), fragment.charFormatIndex(),
                [&] { return fragment.charFormat(); });
        }
        // A block's end holds the format Qt reports as the next block's.
        const int separator = block.position() + block.length() - 1;
        if (const QTextBlock next = block.next(); next.isValid())
            take(separator, separator + 1, next.charFormatIndex(), [&] { return next.charFormat(); });
    }
    QTextCursor cursor(document_);
    for (const Piece& piece : pieces) {
        cursor.setPosition(piece.start);
        cursor.setPosition(piece.end, QTextCursor::KeepAnchor);
        cursor.setCharFormat(piece.format);
    }
}

void TextStorage::setAttribute(const QString& name, const QVariant& value, TextRange range)
{
    const int property = keys::propertyOf(name);
    {
        Programmatic guard(*this);
        rewriteFormats(range, [&](QTextCharFormat& format) {
            if (value.isValid())
                format.setProperty(property, value);
            else
                format.clearProperty(property);
        });
    }
    attributesChanged(clamped(range));
}

TextDisplay TextStorage::display(int position) const
{
    return keys::displayOf(formatAt(position));
}

// Within a batch the formats stay what they are under their indexes, so
// what a look makes of each is worked out once for the batch.
TextStorage::Rewrites* TextStorage::displayRewrites(const TextDisplay& display)
{
    if (batchLevel_ == 0)
        return nullptr;
    const auto found = std::find_if(batchDisplays_.begin(), batchDisplays_.end(),
        [&](const std::pair<TextDisplay, Rewrites>& known) { return known.first == display; });
    if (found != batchDisplays_.end())
        return &found->second;
    // A restyle writes a few looks: the oldest make way.
    if (batchDisplays_.size() >= keptDisplays)
        batchDisplays_.erase(batchDisplays_.begin());
    batchDisplays_.emplace_back(display, Rewrites());
    return &batchDisplays_.back().second;
}

void TextStorage::setDisplay(TextRange range, const TextDisplay& display)
{
    {
        Programmatic guard(*this);
        rewriteFormats(range, [&](QTextCharFormat& format) { keys::applyDisplay(format, display); },
            displayRewrites(display));
    }
    attributesChanged(clamped(range));
}

// Qt keeps the larger of two neighbours' margins where the spacing of both
// is meant: each block's margins are worked out from its own spacing and
// its neighbours', from the block before `first` to the one after `last`.
// Alike blocks after alike blocks settle alike, and a run of them is
// written at once: the lines of a long paste are thousands of the same.
void TextStorage::settleSpacing(int first, int last)
{
    QTextBlock block = document_->findBlock(first);
    if (block.previous().isValid())
        block = block.previous();
    const QTextBlock end = document_->findBlock(std::max(first, last)).next();
    BlockFormatRuns runs;
    // The formats of a block and the one before, by index, and whether it is last.
    std::tuple<int, int, bool> settledFrom{-2, -2, false};
    QTextBlockFormat settled;
    for (; block.isValid(); block = block.next()) {
        const QTextBlock previous = block.previous();
        const std::tuple from{block.blockFormatIndex(), previous.isValid() ? previous.blockFormatIndex() : -1,
            !block.next().isValid()};
        if (from != settledFrom) {
            settled = block.blockFormat();
            const QTextBlockFormat before = previous.blockFormat();
            keys::settleMargins(settled, previous.isValid() ? &before : nullptr, std::get<2>(from));
            settledFrom = from;
        }
        runs.take(block, settled);
        if (end.isValid() && block == end)
            break;
    }
    runs.finish();
}

void TextStorage::applyParagraphStyle(int blockPosition, const ParagraphStyle& style)
{
    QTextCursor cursor(document_->findBlock(blockPosition));
    QTextBlockFormat format = cursor.blockFormat();
    keys::applyParagraphStyle(format, style);
    // A block made after one of the same style has it already.
    if (format != cursor.blockFormat())
        cursor.setBlockFormat(format);
}

void TextStorage::setParagraphStyle(TextRange range, const ParagraphStyle& style)
{
    const TextRange within = clamped(range);
    {
        Programmatic guard(*this);
        QTextBlock block = document_->findBlock(within.location);
        const QTextBlock last = document_->findBlock(std::max(within.location, within.end() - 1));
        while (block.isValid()) {
            applyParagraphStyle(block.position(), style);
            if (block == last)
                break;
            block = block.next();
        }
        if (batchLevel_ > 0)
            unsettled_ = unsettled_ ? TextRange{std::min(unsettled_->location, within.location),
                                          std::max(unsettled_->end(), within.end())
                                              - std::min(unsettled_->location, within.location)}
                                    : within;
        else
            settleSpacing(within.location, within.end());
    }
    attributesChanged(within);
}

// One edit of the document for the whole batch: Qt lays the text out and
// tells the change once, not once for each run written.
void TextStorage::beginAttributeBatch()
{
    if (batchLevel_++ == 0) {
        batchCursor_ = std::make_unique<QTextCursor>(document_);
        batchCursor_->beginEditBlock();
    }
}

void TextStorage::endAttributeBatch()
{
    if (batchLevel_ == 0)
        throw UndoError(QStringLiteral("An attribute batch ended that was never begun"));
    if (--batchLevel_ > 0)
        return;
    {
        Programmatic guard(*this);
        if (unsettled_)
            settleSpacing(unsettled_->location, unsettled_->end());
        unsettled_.reset();
        batchDisplays_.clear();
        batchCursor_->endEditBlock();
        batchCursor_.reset();
    }
    if (!batchRange_)
        return;
    const TextRange range = *batchRange_;
    batchRange_.reset();
    emit edited(range, 0, false);
}

void TextStorage::attributesChanged(TextRange range)
{
    if (batchLevel_ == 0) {
        emit edited(range, 0, false);
        return;
    }
    if (!batchRange_) {
        batchRange_ = range;
        return;
    }
    const int start = std::min(batchRange_->location, range.location);
    const int end = std::max(batchRange_->end(), range.end());
    batchRange_ = TextRange{start, end - start};
}

void TextStorage::setUndoManager(UndoManager* undo)
{
    if (undo_)
        disconnect(undo_, nullptr, this, nullptr);
    undo_ = undo;
    typing_.reset();
    if (undo_) {
        // Another step on the stack ends the word being typed.
        connect(undo_, &UndoManager::stepOpened, this, [this] {
            if (!registeringTyping_)
                typing_.reset();
        });
    }
}

void TextStorage::breakUndoCoalescing()
{
    typing_.reset();
}

} // namespace tf::kit
