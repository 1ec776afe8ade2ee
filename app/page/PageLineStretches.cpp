#include "app/page/PageLineStretches.h"

#include "app/page/PageAttachment.h"

#include <QStringView>

#include <algorithm>

namespace tf::app::PageLineStretches {

namespace {

using Run = kit::AttributedText::Run;

// A text's runs walked forward once, so that comparing every line of a
// page costs its runs, not its runs for each line.
class RunWalk {
public:
    explicit RunWalk(const kit::AttributedText& text) : runs_(text.runs()) {}

    // The run holding `position`; positions asked never go back.
    const Run& at(int position)
    {
        while (index_ + 1 < runs_.size() && position >= start_ + runs_[index_].length) {
            start_ += runs_[index_].length;
            ++index_;
        }
        return runs_[index_];
    }
    int runEnd() const { return start_ + runs_[index_].length; }

private:
    const std::vector<Run>& runs_;
    std::size_t index_ = 0;
    int start_ = 0;
};

// Where each line of [from, to) of `text` starts, and `to`.
std::vector<int> lineBounds(const QString& text, int from, int to)
{
    std::vector<int> bounds{from};
    for (qsizetype feed = text.indexOf(u'\n', from); feed >= 0 && feed + 1 < to; feed = text.indexOf(u'\n', feed + 1))
        bounds.push_back(int(feed + 1));
    if (to > from)
        bounds.push_back(to);
    return bounds;
}

// Embeds alike in keys are one embed: a card's size follows the width it
// was rendered at, and the shown one keeps its widget.
bool sameRun(const Run& a, const Run& b)
{
    if (PageAttachment::is(a.attachment) && PageAttachment::is(b.attachment))
        return a.attributes == b.attributes && a.paragraph == b.paragraph
            && PageAttachment::sameKeys(*a.attachment, *b.attachment);
    return a.sameLook(b);
}

bool sameLine(const kit::AttributedText& a, RunWalk& aRuns, kit::TextRange x, const kit::AttributedText& b,
    RunWalk& bRuns, kit::TextRange y)
{
    if (x.length != y.length || QStringView(a.text()).mid(x.location, x.length) != QStringView(b.text()).mid(y.location, y.length))
        return false;
    for (int done = 0; done < x.length;) {
        if (!sameRun(aRuns.at(x.location + done), bRuns.at(y.location + done)))
            return false;
        done = std::min(aRuns.runEnd() - x.location, bRuns.runEnd() - y.location);
    }
    return true;
}

} // namespace

std::vector<Stretch> differing(const kit::AttributedText& before, const kit::AttributedText& after, int head,
    int oldEnd, int newEnd, std::size_t most)
{
    const std::vector<Stretch> whole{{{head, oldEnd - head}, {head, newEnd - head}}};
    const std::vector<int> old = lineBounds(before.text(), head, oldEnd);
    const std::vector<int> fresh = lineBounds(after.text(), head, newEnd);
    if (old.size() != fresh.size())
        return whole;
    RunWalk oldRuns(before);
    RunWalk freshRuns(after);
    std::vector<Stretch> stretches;
    for (std::size_t i = 0; i + 1 < old.size(); ++i) {
        const kit::TextRange x{old[i], old[i + 1] - old[i]};
        const kit::TextRange y{fresh[i], fresh[i + 1] - fresh[i]};
        if (sameLine(before, oldRuns, x, after, freshRuns, y))
            continue;
        if (!stretches.empty() && stretches.back().old.end() == x.location) {
            stretches.back().old.length += x.length;
            stretches.back().fresh.length += y.length;
        } else if (stretches.size() == most) {
            return whole;
        } else {
            stretches.push_back({x, y});
        }
    }
    return stretches;
}

} // namespace tf::app::PageLineStretches
