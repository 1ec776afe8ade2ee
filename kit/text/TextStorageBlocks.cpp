// The storage's copy of its text, block by block, kept in step with the
// document: each change re-reads only the blocks it touched. The copy is
// what tells an edit of a text view from what it replaced, and which
// character (line feed, carriage return, paragraph separator) each block
// end of the document stands for.
#include "kit/text/TextStorage.h"

#include "kit/text/TextFormatKeys.h"
#include "kit/actions/UndoManager.h"

#include <QHash>
#include <QScopedValueRollback>
#include <QStringView>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <utility>

namespace tf::kit {

namespace keys = textFormatKeys;

// The old blocks [first, end) that a change touched, joined in `before`;
// they start at `start` in the document before and after the change.
struct TextStorage::Region {
    std::size_t first = 0;
    std::size_t end = 0;
    int start = 0;
    AttributedText before;
};

namespace {

int attachmentsIn(const AttributedText& text)
{
    return static_cast<int>(std::count_if(
        text.runs().begin(), text.runs().end(), [](const AttributedText::Run& run) { return run.attachment != nullptr; }));
}

// Block ends compare equal whichever character they stand for.
QString comparable(QString text)
{
    for (QChar& c : text) {
        if (keys::breaksBlock(c))
            c = u'\n';
    }
    return text;
}

// The old items [first, end) become `fresh`: in place where the count
// stays, so typing in a line moves no other block.
template <typename T>
void splice(std::vector<T>& items, std::size_t first, std::size_t end, std::vector<T>&& fresh)
{
    const std::size_t kept = std::min(fresh.size(), end - first);
    std::move(fresh.begin(), fresh.begin() + static_cast<std::ptrdiff_t>(kept),
        items.begin() + static_cast<std::ptrdiff_t>(first));
    const auto tail = items.begin() + static_cast<std::ptrdiff_t>(first + kept);
    if (kept < fresh.size())
        items.insert(tail, std::make_move_iterator(fresh.begin() + static_cast<std::ptrdiff_t>(kept)),
            std::make_move_iterator(fresh.end()));
    else
        items.erase(tail, items.begin() + static_cast<std::ptrdiff_t>(end));
}

quint64 namesIn(const AttributedText& block)
{
    quint64 names = 0;
    for (const AttributedText::Run& run : block.runs()) {
        for (const auto& [name, value] : run.attributes)
            names |= TextStorage::nameBit(name);
    }
    return names;
}

// An attribute a format keeps not: a property without a value is none,
// and a property of no name is none of ours.
bool unkept(const std::pair<const QString, QVariant>& attribute)
{
    return attribute.first.isEmpty() || !attribute.second.isValid();
}

qsizetype commonHead(const QString& a, const QString& b)
{
    qsizetype head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head])
        ++head;
    return head;
}

qsizetype commonTail(const QString& a, const QString& b, qsizetype head)
{
    qsizetype tail = 0;
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - tail - 1] == b[b.size() - tail - 1])
        ++tail;
    return tail;
}

} // namespace

struct TextStorage::FormatReads {
    struct Run {
        TextAttributes attributes;
        TextAttachmentPtr attachment;
    };
    QHash<int, Run> runs;
    QHash<int, ParagraphStyle> paragraphs;

    const Run& run(int index, const QTextCharFormat& format)
    {
        if (const auto found = runs.constFind(index); found != runs.cend())
            return *found;
        const TextAttachmentPtr attachment = format.objectType() == keys::attachmentObject
            ? format.property(keys::attachmentProperty).value<TextAttachmentPtr>()
            : nullptr;
        return *runs.insert(index, Run{keys::attributesOf(format), attachment});
    }
    const ParagraphStyle& paragraph(const QTextBlock& block)
    {
        const int index = block.blockFormatIndex();
        if (const auto found = paragraphs.constFind(index); found != paragraphs.cend())
            return *found;
        return *paragraphs.insert(index, keys::paragraphStyleOf(block.blockFormat()));
    }
};

AttributedText TextStorage::readBlock(const QTextBlock& block, QChar separator, FormatReads& reads) const
{
    AttributedText result;
    const ParagraphStyle style = reads.paragraph(block);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const FormatReads::Run& run = reads.run(fragment.charFormatIndex(), fragment.charFormat());
        if (!run.attachment) {
            result.append(fragment.text(), run.attributes, style);
            continue;
        }
        for (int i = 0; i < fragment.length(); ++i)
            result.append(AttributedText::attachment(run.attachment, run.attributes, style));
    }
    // A block's end holds the format Qt reports as the next block's.
    if (const QTextBlock next = block.next(); next.isValid())
        result.append(QString(separator), reads.run(next.charFormatIndex(), next.charFormat()).attributes, style);
    return result;
}

// The blocks a write of the whole text makes, as a read of the document
// gives them: each block end ends its block, the runs keep what their
// formats keep, and each block takes the paragraph style its block format
// holds. Each run's attributes are looked at once, for what a format keeps
// of them and for their names.
TextStorage::WrittenBlocks TextStorage::blocksOf(const AttributedText& text) const
{
    WrittenBlocks written;
    std::vector<AttributedText>& blocks = written.blocks;
    blocks.resize(1);
    blocks.reserve(std::size_t(document_->blockCount()));
    written.names.reserve(std::size_t(document_->blockCount()));
    written.names.push_back(0);
    FormatReads reads;
    QTextBlock block = document_->begin();
    ParagraphStyle style = reads.paragraph(block);
    const QString& all = text.text();
    int offset = 0;
    for (const AttributedText::Run& run : text.runs()) {
        bool unkeptAny = false;
        quint64 names = 0;
        for (const auto& attribute : run.attributes) {
            if (unkept(attribute))
                unkeptAny = true;
            else
                names |= nameBit(attribute.first);
        }
        std::optional<TextAttributes> cut;
        if (unkeptAny) {
            cut = run.attributes;
            erase_if(*cut, unkept);
        }
        const TextAttributes& attributes = cut ? *cut : run.attributes;
        const int end = offset + run.length;
        if (run.attachment) {
            for (; offset < end; ++offset)
                blocks.back().append(AttributedText::attachment(run.attachment, attributes, style));
            written.names.back() |= names;
            written.attachments += run.length;
            continue;
        }
        while (offset < end) {
            int stop = offset;
            while (stop < end && !keys::breaksBlock(all[stop]))
                ++stop;
            const bool breaks = stop < end;
            blocks.back().append(all.mid(offset, stop + int(breaks) - offset), attributes, style);
            written.names.back() |= names;
            offset = stop + int(breaks);
            if (breaks) {
                block = block.next();
                style = reads.paragraph(block);
                blocks.emplace_back();
                written.names.push_back(0);
            }
        }
    }
    return written;
}

// The blocks before `position` are unchanged, so the block holding it has
// the same number and start as before; the region runs to the first block
// end behind the change, after which nothing changed either.
std::optional<TextStorage::Region> TextStorage::regionOf(int position, int removed) const
{
    const QTextBlock block = document_->findBlock(position);
    if (!block.isValid() || static_cast<std::size_t>(block.blockNumber()) >= blocks_.size())
        return std::nullopt;
    Region region;
    region.first = static_cast<std::size_t>(block.blockNumber());
    region.end = region.first;
    region.start = block.position();
    int end = region.start;
    while (region.end < blocks_.size() && end <= position + removed) {
        end += blocks_[region.end].length();
        region.before.append(blocks_[region.end]);
        ++region.end;
    }
    return region;
}

// The character each block end of the changed region stands for: what a
// programmatic write put there, what stood there when the block end was
// not touched, and a line feed for one a text view made.
QString TextStorage::separatorsOf(const Region& region, int position, int added) const
{
    const QString before = region.before.text();
    const int delta = length() - shadowLength_;
    QString after;
    std::vector<int> ends;
    for (QTextBlock block = document_->findBlock(region.start);
         block.isValid() && after.size() < before.size() + delta; block = block.next()) {
        after += block.text();
        if (!block.next().isValid())
            break;
        ends.push_back(static_cast<int>(after.size()));
        after += u'\n';
    }
    const QString old = comparable(before);
    const qsizetype head = written_ ? 0 : commonHead(old, after);
    const qsizetype tail = written_ ? 0 : commonTail(old, after, head);
    QString kinds;
    for (const int at : ends) {
        const int absolute = region.start + at;
        QChar kind = u'\n';
        int oldAt = -1;
        if (written_ && absolute >= written_->location && absolute < written_->location + written_->text.size())
            kind = written_->text[absolute - written_->location];
        else if (written_)
            oldAt = absolute < written_->location ? at : at - delta;
        else if (at < head || absolute < position)
            oldAt = at;
        else if (at >= after.size() - tail || absolute >= position + added)
            oldAt = at - delta;
        if (oldAt >= 0 && oldAt < before.size() && keys::breaksBlock(before[oldAt]))
            kind = before[oldAt];
        kinds += kind;
    }
    return kinds;
}

void TextStorage::documentChanged(int position, int removed, int added)
{
    const QScopedValueRollback changing(changing_, true);
    // Qt may report a wider range than changed, or one past the end; the
    // change in length fixes how much was removed.
    const int now = length();
    position = std::clamp(position, 0, std::min(now, shadowLength_));
    added = std::clamp(added, 0, now - position);
    removed = added - (now - shadowLength_);
    if (removed < 0 || position + removed > shadowLength_) {
        position = 0;
        removed = shadowLength_;
        added = now;
    }
    const std::optional<Region> region = regionOf(position, removed);
    if (!region) {
        resync();
        return;
    }
    if (keepWritten(*region, now))
        return;
    const QString kinds = separatorsOf(*region, position, added);
    const bool toEnd = region->end == blocks_.size();
    const int newEnd = region->start + region->before.length() + (now - shadowLength_);
    std::vector<AttributedText> fresh;
    AttributedText after;
    FormatReads reads;
    qsizetype kind = 0;
    for (QTextBlock block = document_->findBlock(region->start); block.isValid() && (toEnd || block.position() < newEnd);
         block = block.next()) {
        const QChar separator = kind < kinds.size() ? kinds[kind++] : QChar(u'\n');
        fresh.push_back(readBlock(block, separator, reads));
        after.append(fresh.back());
    }
    if (after.length() != region->before.length() + (now - shadowLength_)) {
        resync();
        return;
    }
    attachmentCount_ += attachmentsIn(after) - attachmentsIn(region->before);
    std::vector<quint64> freshNames;
    for (const AttributedText& block : fresh)
        freshNames.push_back(namesIn(block));
    splice(blocks_, region->first, region->end, std::move(fresh));
    splice(blockNames_, region->first, region->end, std::move(freshNames));
    shadowLength_ = now;
    // The joined text changes where the blocks did: a long text is not
    // joined again from every block after each change.
    if (text_ && QStringView(*text_).mid(region->start, region->before.length()) != after.text())
        text_->replace(region->start, region->before.length(), after.text());
    ++revision_;
    keepChange({region->start, region->before.length(), after.length()});
    if (!isProgrammatic())
        reportTyping(region->start, region->before, after);
}

// The change that ends a write of the whole text takes the blocks the
// write knows: read again they would be the same, at the cost of a read
// of every block.
bool TextStorage::keepWritten(const Region& region, int now)
{
    if (!written_ || !written_->blocks || region.first != 0 || region.end != blocks_.size()
        || now != written_->text.size() || std::ssize(written_->blocks->blocks) != document_->blockCount())
        return false;
    WrittenBlocks written = *std::exchange(written_->blocks, std::nullopt);
    blocks_ = std::move(written.blocks);
    blockNames_ = std::move(written.names);
    attachmentCount_ = written.attachments;
    shadowLength_ = now;
    text_ = written_->text;
    ++revision_;
    keepChange({0, region.before.length(), now});
    return true;
}

// Reads every block again; a block end it cannot place reads as a line feed.
void TextStorage::resync()
{
    text_.reset();
    ++revision_;
    changes_.clear();
    blocks_.clear();
    blockNames_.clear();
    attachmentCount_ = 0;
    FormatReads reads;
    for (QTextBlock block = document_->begin(); block.isValid(); block = block.next()) {
        blocks_.push_back(readBlock(block, u'\n', reads));
        blockNames_.push_back(namesIn(blocks_.back()));
        attachmentCount_ += attachmentsIn(blocks_.back());
    }
    shadowLength_ = length();
}

// Only the characters that differ are the edit.
void TextStorage::reportTyping(int start, const AttributedText& before, const AttributedText& after)
{
    if (before == after)
        return;
    int head = 0;
    while (head < before.length() && head < after.length() && before.slice({head, 1}) == after.slice({head, 1}))
        ++head;
    int tail = 0;
    while (tail < before.length() - head && tail < after.length() - head
        && before.slice({before.length() - tail - 1, 1}) == after.slice({after.length() - tail - 1, 1}))
        ++tail;
    const AttributedText removed = before.slice({head, before.length() - head - tail});
    const AttributedText inserted = after.slice({head, after.length() - head - tail});
    recordTyping(start + head, removed, inserted);
    emit edited({start + head, inserted.length()}, inserted.length() - removed.length(),
        removed.text() != inserted.text());
}

} // namespace tf::kit
