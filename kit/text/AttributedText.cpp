/*
 * Keeps a text and the list of runs over it in step: run lengths add up to the text's length, and
 * no run is empty. Construction, slicing and attribute changes go through appendRun, which joins a
 * piece to the last run where both look the same and neither holds an attachment; the two append
 * overloads apply the same test themselves. Lookups walk the runs from the start, adding up
 * lengths, so their cost grows with the number of runs.
 */
#include "kit/text/AttributedText.h"

#include <algorithm>
#include <utility>

namespace tf::kit {

namespace {

bool sameAttachment(const TextAttachmentPtr& a, const TextAttachmentPtr& b)
{
    // With one side null the two differ; past this check both can be dereferenced.
    if (!a || !b)
        return !a && !b;
    return a == b || a->sameContent(*b);
}

} // namespace

bool AttributedText::Run::sameLook(const Run& other) const
{
    return attributes == other.attributes && paragraph == other.paragraph
        && sameAttachment(attachment, other.attachment);
}

AttributedText::AttributedText(QString text, TextAttributes attributes, ParagraphStyle paragraph)
{
    // An empty text leaves no run, so its attributes and paragraph style are dropped.
    appendRun({static_cast<int>(text.size()), std::move(attributes), paragraph, nullptr}, text);
}

AttributedText AttributedText::attachment(TextAttachmentPtr attachment, TextAttributes attributes,
    ParagraphStyle paragraph)
{
    AttributedText result;
    result.appendRun({1, std::move(attributes), paragraph, std::move(attachment)},
        QString(QChar::ObjectReplacementCharacter));
    return result;
}

// A run that goes on the last one is not copied: a long text is joined
// from many lines, each with its line feed looking as the line does. One
// that does not is known to differ from the last: it is not compared again.
void AttributedText::append(const QString& text, const TextAttributes& attributes, const ParagraphStyle& paragraph)
{
    if (text.isEmpty())
        return;
    text_ += text;
    if (!runs_.empty() && !runs_.back().attachment && runs_.back().attributes == attributes
        && runs_.back().paragraph == paragraph)
        runs_.back().length += static_cast<int>(text.size());
    else
        runs_.push_back({static_cast<int>(text.size()), attributes, paragraph, nullptr});
}

void AttributedText::append(const AttributedText& other)
{
    int offset = 0;
    for (const Run& run : other.runs_) {
        const QStringView piece = QStringView(other.text_).mid(offset, run.length);
        // The offset moves on before the empty check, so it stays in step with the runs of
        // `other`.
        offset += run.length;
        if (piece.isEmpty())
            continue;
        text_ += piece;
        if (!runs_.empty() && !run.attachment && !runs_.back().attachment && runs_.back().sameLook(run)) {
            runs_.back().length += run.length;
        } else {
            runs_.push_back(run);
            runs_.back().length = static_cast<int>(piece.size());
        }
    }
}

void AttributedText::reserve(qsizetype length, std::size_t runs)
{
    text_.reserve(length);
    runs_.reserve(runs);
}

void AttributedText::appendRun(Run run, const QString& text)
{
    if (text.isEmpty())
        return;
    // Callers may pass a copy of a longer run: the length it carries is replaced by that of
    // `text`.
    run.length = static_cast<int>(text.size());
    text_ += text;
    // An attachment stands for one character: its runs never merge.
    if (!runs_.empty() && !run.attachment && !runs_.back().attachment && runs_.back().sameLook(run))
        runs_.back().length += run.length;
    else
        runs_.push_back(std::move(run));
}

void AttributedText::setAttribute(const QString& name, const QVariant& value, TextRange range)
{
    const int start = std::clamp(range.location, 0, length());
    const int end = std::clamp(range.end(), start, length());
    // Rebuilding through appendRun lets pieces that look alike after the change join again, as
    // when the removed attribute was all that set two neighbours apart.
    AttributedText rebuilt;
    int offset = 0;
    for (const Run& run : runs_) {
        const int runEnd = offset + run.length;
        // Splits the run into the parts before, inside and after the range. A run over 3 to 8 with
        // a range of 5 to 10 gives 3, 5, 8, 8: two characters kept, three changed, and an empty
        // last part that appendRun drops.
        const int cuts[] = {offset, std::clamp(start, offset, runEnd), std::clamp(end, offset, runEnd), runEnd};
        for (int i = 0; i < 3; ++i) {
            Run piece = run;
            if (i == 1) {
                if (value.isValid())
                    piece.attributes[name] = value;
                else
                    piece.attributes.erase(name);
            }
            rebuilt.appendRun(std::move(piece), text_.mid(cuts[i], cuts[i + 1] - cuts[i]));
        }
        offset = runEnd;
    }
    *this = std::move(rebuilt);
}

const AttributedText::Run* AttributedText::runAt(int position) const
{
    // Without this a negative position would match the first run.
    if (position < 0)
        return nullptr;
    int offset = 0;
    for (const Run& run : runs_) {
        // A run's end is exclusive: with runs of 3 and 4, position 3 falls in the second, and 7 in
        // none.
        if (position < offset + run.length)
            return &run;
        offset += run.length;
    }
    return nullptr;
}

TextAttributes AttributedText::attributesAt(int position) const
{
    const Run* run = runAt(position);
    return run ? run->attributes : TextAttributes();
}

AttributedText AttributedText::slice(TextRange range) const
{
    const int start = std::clamp(range.location, 0, length());
    const int end = std::clamp(range.end(), start, length());
    AttributedText result;
    int offset = 0;
    for (const Run& run : runs_) {
        const int from = std::max(start, offset);
        const int to = std::min(end, offset + run.length);
        // Only runs that overlap the range add a piece: with runs of 3 and 4, the range 2 to 5
        // takes one character of the first and two of the second.
        if (from < to)
            result.appendRun(run, text_.mid(from, to - from));
        offset += run.length;
    }
    return result;
}

bool operator==(const AttributedText& a, const AttributedText& b)
{
    return a.text_ == b.text_
        && std::equal(a.runs_.begin(), a.runs_.end(), b.runs_.begin(), b.runs_.end(),
            [](const AttributedText::Run& x, const AttributedText::Run& y) {
                // Lengths count too: equal characters with looks that change at different places
                // are not equal.
                return x.length == y.length && x.sameLook(y);
            });
}

} // namespace tf::kit
