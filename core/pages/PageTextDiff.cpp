#include "core/pages/PageText.h"

#include "core/model/values/Text.h"
#include "core/pages/PageCompare.h"

#include <QHash>

#include <algorithm>

namespace tf::PageText {

namespace {

using PageCompare::sameText;

// The target without the later copies of an id, and its blocks by id.
struct Target {
    std::vector<PageBlock> blocks;
    QHash<QString, qsizetype> byID;

    explicit Target(const std::vector<PageBlock>& to)
    {
        for (const PageBlock& block : to) {
            const QString key = Text::composedForm(block.id);
            if (!byID.contains(key)) {
                byID.insert(key, static_cast<qsizetype>(blocks.size()));
                blocks.push_back(block);
            }
        }
    }

    const PageBlock* find(const QString& id) const
    {
        auto it = byID.constFind(Text::composedForm(id));
        return it == byID.cend() ? nullptr : &blocks[*it];
    }

    std::optional<QString> idBefore(qsizetype position) const
    {
        if (position == 0) {
            return std::nullopt;
        }
        return blocks[position - 1].id;
    }
};

// Every emitted edit lands on the working copy at once, so each later
// decision sees the page as the earlier edits left it. Lookups go through an
// index of the working copy instead of a scan per block, so an unchanged
// page costs one pass: a removal (which may join blocks) makes it again, an
// insertion adds its id, and positions are recounted only when asked for
// after blocks moved.
struct Diff {
    const Target& target;
    std::vector<PageBlock> work;
    std::vector<PageEdit> out;
    QHash<QString, qsizetype> firstAt;
    bool positionsStale = false;

    Diff(const Target& target, std::vector<PageBlock> from) : target(target), work(std::move(from)) { reindex(); }

    void reindex()
    {
        firstAt.clear();
        for (qsizetype i = 0; i < static_cast<qsizetype>(work.size()); ++i) {
            const QString key = Text::composedForm(work[i].id);
            if (!firstAt.contains(key)) {
                firstAt.insert(key, i);
            }
        }
        positionsStale = false;
    }

    void take(PageEdit edit)
    {
        applyEdit(edit, work);
        if (std::holds_alternative<PageEdit::Remove>(edit.operation)) {
            reindex();
        } else if (const auto* insert = std::get_if<PageEdit::Insert>(&edit.operation)) {
            firstAt.insert(Text::composedForm(insert->block.id), -1);
            positionsStale = true;
        } else if (std::holds_alternative<PageEdit::Move>(edit.operation)) {
            positionsStale = true;
        }
        out.push_back(std::move(edit));
    }

    bool present(const QString& id) const
    {
        return firstAt.contains(Text::composedForm(id));
    }

    std::optional<qsizetype> indexOf(const QString& id)
    {
        if (positionsStale) {
            reindex();
        }
        auto it = firstAt.constFind(Text::composedForm(id));
        return it == firstAt.cend() ? std::nullopt : std::optional<qsizetype>(*it);
    }

    const PageBlock* current(const QString& id)
    {
        const std::optional<qsizetype> i = indexOf(id);
        return i ? &work[*i] : nullptr;
    }

    void removals(const std::vector<PageBlock>& from)
    {
        for (auto it = from.rbegin(); it != from.rend(); ++it) {
            const PageBlock* kept = target.find(it->id);
            const bool goes = !kept || kept->kind != it->kind;
            if (goes && present(it->id)) {
                take(PageEdit::remove(it->id));
            }
        }
    }

    void insertions()
    {
        for (qsizetype k = 0; k < static_cast<qsizetype>(target.blocks.size()); ++k) {
            const PageBlock& block = target.blocks[k];
            if (!present(block.id)) {
                take(PageEdit::insert(target.idBefore(k), block));
            }
        }
    }

    void moves()
    {
        std::vector<qsizetype> positions;
        positions.reserve(target.blocks.size());
        for (const PageBlock& block : target.blocks) {
            positions.push_back(indexOf(block.id).value_or(0));
        }
        const std::set<qsizetype> staying = longestIncreasing(positions);
        for (qsizetype i = 0; i < static_cast<qsizetype>(target.blocks.size()); ++i) {
            if (!staying.contains(i)) {
                take(PageEdit::move(target.blocks[i].id, target.idBefore(i)));
            }
        }
    }

    void content()
    {
        for (const PageBlock& wanted : target.blocks) {
            const PageBlock* now = current(wanted.id);
            if (!now) {
                continue;
            }
            switch (wanted.kind) {
            case PageBlock::Kind::divider:
                break;
            case PageBlock::Kind::text:
                textContent(wanted, *now);
                break;
            default:
                if (wanted.ref && !sameText(now->ref, wanted.ref)) {
                    take(PageEdit::setRef(wanted.id, *wanted.ref));
                }
                break;
            }
        }
    }

    void textContent(const PageBlock& wanted, PageBlock before)
    {
        const std::vector<PageMark> marksBefore = before.allMarks();
        const std::vector<PageMark> wantedMarks = wanted.allMarks();
        bool redoMarks = false;
        if (!sameText(before.text, wanted.text)) {
            take(PageEdit::setText(wanted.id, wanted.text.value_or(QString())));
            redoMarks = !marksBefore.empty() || !wantedMarks.empty();
        }
        if (const PageBlock* now = current(wanted.id); now && now->style != wanted.style) {
            take(PageEdit::setStyle(wanted.id, wanted.style));
        }
        const PageBlock* now = current(wanted.id);
        const std::vector<PageMark> marksNow = now ? now->allMarks() : std::vector<PageMark>();
        if (!redoMarks && marksNow == wantedMarks) {
            return;
        }
        const auto length = static_cast<std::int64_t>(Text::scalarCount(wanted.text.value_or(QString())));
        for (PageMark::Name name : namesInRawOrder({&marksNow, &marksBefore, &wantedMarks})) {
            const std::vector<PageMark> wantedOfName = named(wantedMarks, name);
            if (!redoMarks && named(marksNow, name) == wantedOfName) {
                continue;
            }
            if (length > 0) {
                take(PageEdit::mark(wanted.id, name, 0, length, false));
            }
            for (const PageMark& mark : wantedOfName) {
                take(PageEdit::mark(wanted.id, name, mark.start, mark.end, true));
            }
        }
    }

    static std::vector<PageMark> named(const std::vector<PageMark>& marks, PageMark::Name name)
    {
        std::vector<PageMark> out;
        std::copy_if(marks.begin(), marks.end(), std::back_inserter(out),
            [name](const PageMark& mark) { return mark.name == name; });
        return out;
    }

    // The names that occur, in the order of their raw values: "bold", "code", "italic", "underline".
    static std::vector<PageMark::Name> namesInRawOrder(std::initializer_list<const std::vector<PageMark>*> lists)
    {
        std::vector<PageMark::Name> names;
        for (const auto* marks : lists) {
            for (const PageMark& mark : *marks) {
                if (std::find(names.begin(), names.end(), mark.name) == names.end()) {
                    names.push_back(mark.name);
                }
            }
        }
        std::sort(names.begin(), names.end(), PageMark::rawOrderLess);
        return names;
    }
};

} // namespace

std::vector<PageEdit> edits(const std::vector<PageBlock>& from, const std::vector<PageBlock>& to)
{
    const Target target(to);
    Diff diff(target, from);
    diff.removals(from);
    diff.insertions();
    diff.moves();
    diff.content();
    return std::move(diff.out);
}

std::set<qsizetype> longestIncreasing(const std::vector<qsizetype>& values)
{
    const auto n = static_cast<qsizetype>(values.size());
    if (n == 0) {
        return {};
    }
    std::vector<qsizetype> tails;
    std::vector<qsizetype> previous(values.size(), -1);
    for (qsizetype a = 0; a < n; ++a) {
        qsizetype lo = 0;
        qsizetype hi = static_cast<qsizetype>(tails.size());
        while (lo < hi) {
            const qsizetype mid = (lo + hi) / 2;
            if (values[tails[mid]] < values[a]) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        if (lo > 0) {
            previous[a] = tails[lo - 1];
        }
        if (lo == static_cast<qsizetype>(tails.size())) {
            tails.push_back(a);
        } else {
            tails[lo] = a;
        }
    }
    std::set<qsizetype> chosen;
    for (qsizetype at = tails.back(); at != -1; at = previous[at]) {
        chosen.insert(at);
    }
    return chosen;
}

} // namespace tf::PageText
