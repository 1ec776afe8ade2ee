// Whether the text shows a page's rows already, read from the storage's
// lines in place. After the editor's own save the rows it renders are the
// text it saved from, most of the time: comparing in place spares joining
// every row and copying the whole text only to find them alike. The
// comparison is the one of a whole rendering: run by run, as the runs of
// both texts would join, exactly or by their page keys.
#include "app/page/PageEditor.h"

#include "app/page/PageAttachment.h"
#include "app/page/PageLineText.h"
#include "app/page/PageTextKeys.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"

#include <QStringView>

namespace tf::app {

namespace keys = PageTextKeys;

namespace {

// A stretch of one look: its characters and what they carry.
struct Piece {
    QStringView text;
    const kit::TextAttributes* attributes = nullptr;
    const kit::ParagraphStyle* paragraph = nullptr;
    const kit::TextAttachmentPtr* attachment = nullptr;

    kit::TextAttachment* embed() const { return attachment ? attachment->get() : nullptr; }
};

void addPieces(const kit::AttributedText& text, std::vector<Piece>& out)
{
    int at = 0;
    for (const kit::AttributedText::Run& run : text.runs()) {
        out.push_back({QStringView(text.text()).mid(at, run.length), &run.attributes, &run.paragraph, &run.attachment});
        at += run.length;
    }
}

bool sameLook(const Piece& a, const Piece& b)
{
    const kit::TextAttachment* x = a.embed();
    const kit::TextAttachment* y = b.embed();
    const bool sameEmbed = !x || !y ? !x && !y : x == y || x->sameContent(*y);
    return sameEmbed && *a.attributes == *b.attributes && *a.paragraph == *b.paragraph;
}

// The runs the pieces make once joined: a piece of the look of the run
// before joins it, an embed never does. Each run is its first piece and
// its length.
std::vector<std::pair<std::size_t, qsizetype>> joinedRuns(const std::vector<Piece>& pieces)
{
    std::vector<std::pair<std::size_t, qsizetype>> runs;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].text.isEmpty())
            continue;
        if (!runs.empty() && !pieces[i].embed() && !pieces[runs.back().first].embed()
            && sameLook(pieces[runs.back().first], pieces[i]))
            runs.back().second += pieces[i].text.size();
        else
            runs.emplace_back(i, pieces[i].text.size());
    }
    return runs;
}

bool sameCharacters(const std::vector<Piece>& a, const std::vector<Piece>& b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    qsizetype inA = 0;
    qsizetype inB = 0;
    while (true) {
        while (i < a.size() && inA == a[i].text.size()) {
            ++i;
            inA = 0;
        }
        while (j < b.size() && inB == b[j].text.size()) {
            ++j;
            inB = 0;
        }
        if (i == a.size() || j == b.size())
            return i == a.size() && j == b.size();
        const qsizetype length = std::min(a[i].text.size() - inA, b[j].text.size() - inB);
        if (a[i].text.mid(inA, length) != b[j].text.mid(inB, length))
            return false;
        inA += length;
        inB += length;
    }
}

} // namespace

bool PageEditor::samePageKeys(const kit::TextAttributes& a, const kit::TextAttributes& b)
{
    for (const QString& key : {keys::block, keys::kind, keys::style, keys::ref}) {
        const auto x = a.find(key);
        const auto y = b.find(key);
        const QString one = x != a.end() && x->second.typeId() == QMetaType::QString ? x->second.toString() : QString();
        const QString two = y != b.end() && y->second.typeId() == QMetaType::QString ? y->second.toString() : QString();
        if (one != two)
            return false;
    }
    for (const PageMark::Name name : PageMark::allNames()) {
        const auto x = a.find(PageLineText::markKey(name));
        const auto y = b.find(PageLineText::markKey(name));
        const bool one = x != a.end() && x->second.typeId() == QMetaType::Bool && x->second.toBool();
        const bool two = y != b.end() && y->second.typeId() == QMetaType::Bool && y->second.toBool();
        if (one != two)
            return false;
    }
    return true;
}

bool PageEditor::keepShownRows(const Rows& fresh)
{
    const bool rowsKnown = shownRows_ && shownRows_->textRevision == textRevision_;
    if (rowsKnown || fresh.trailing != trailing_)
        return false;
    const std::optional<bool> exactly = showsRows(fresh.rows);
    if (!exactly)
        return false;
    settleTrailing(fresh.trailing);
    rememberShownRows(fresh, *exactly);
    return true;
}

std::optional<bool> PageEditor::showsRows(const std::vector<RowPtr>& rows) const
{
    std::vector<Piece> shown;
    if (!storage_->visitBlocks([&](int, const kit::AttributedText& block) { addPieces(block, shown); }))
        return std::nullopt;
    const QString newline = QStringLiteral("\n");
    std::vector<Piece> fresh;
    fresh.reserve(shown.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        addPieces(rows[i]->text, fresh);
        if (i + 1 < rows.size())
            fresh.push_back({QStringView(newline), &rows[i]->newline, &rows[i]->paragraph, nullptr});
    }
    if (!sameCharacters(shown, fresh))
        return std::nullopt;
    const auto a = joinedRuns(shown);
    const auto b = joinedRuns(fresh);
    if (a.size() != b.size())
        return std::nullopt;
    bool exactly = true;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const Piece& x = shown[a[i].first];
        const Piece& y = fresh[b[i].first];
        const bool embed = PageAttachment::is(x.attachment ? *x.attachment : nullptr);
        if (a[i].second != b[i].second || embed != PageAttachment::is(y.attachment ? *y.attachment : nullptr))
            return std::nullopt;
        const bool alike = sameLook(x, y);
        exactly = exactly && alike;
        if (embed ? !PageAttachment::sameKeys(*x.embed(), *y.embed()) : !(alike || samePageKeys(*x.attributes, *y.attributes)))
            return std::nullopt;
    }
    return exactly;
}

} // namespace tf::app
