/*
 * Builds the "page" part of the automation report as one JSON object. It finds the detail pane's
 * editor, stops with a lone "open" key when that is missing or hidden, and otherwise lets helpers
 * add their keys to the same object: first what the store holds, then what the editor's views
 * show, then the pane's chips, own file and preview window. Stored and shown values are read
 * separately, so a script can compare them. Missing values become empty strings, empty arrays or
 * null, and the keys stay present.
 */
#include "app/automation/facts/page/PageFacts.h"

#include "app/automation/facts/probes/LayoutProbes.h"
#include "app/automation/facts/page/PageInk.h"
#include "app/automation/facts/page/StoredPageFacts.h"
#include "app/detail/card/LayoutProbes.h"
#include "app/detail/card/TaskDetailViewController.h"
#include "app/detail/previews/ItemPreview.h"
#include "app/page/ClickThroughLabel.h"
#include "app/page/EmptyLineMark.h"
#include "app/page/PageEditor.h"
#include "app/page/PageFormatBar.h"
#include "app/page/PageTextView.h"
#include "app/shell/AppModel.h"
#include "app/views/people/ChipButton.h"
#include "app/window/MainWindowController.h"
#include "core/pages/PageBase.h"
#include "core/store/Store.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"
#include "platform/error/TfError.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

#include <cmath>
#include <optional>
#include <vector>

namespace tf::app {

namespace {

QJsonArray texts(const QStringList& list)
{
    return QJsonArray::fromStringList(list);
}

QJsonArray texts(const std::vector<QString>& list)
{
    QJsonArray out;
    for (const QString& text : list)
        out.append(text);
    return out;
}

QJsonArray inkPairs(const std::vector<InkSample>& samples)
{
    QJsonArray out;
    // A sample becomes a two-element array, [left, above], in the order of the rows.
    for (const InkSample& sample : samples)
        out.append(QJsonArray{sample.left, sample.above});
    return out;
}

QJsonArray numbers(const std::vector<double>& values)
{
    QJsonArray out;
    for (const double value : values)
        out.append(value);
    return out;
}

// A failed read counts as no page.
std::optional<PageRecord> storedPage(AppModel& model, const QString& taskID)
{
    try {
        return model.store().read([&](sql::Handle& h) { return Store::pageOfTask(taskID, h); });
    } catch (const TfError&) {
        return std::nullopt;
    }
}

// A body that does not open gives no blocks, whatever else the page says.
std::vector<PageBlock> storedBlocks(const std::optional<PageRecord>& page)
{
    if (!page)
        return {};
    try {
        return PageBase::blocksOf(page->body);
    } catch (const TfError&) {
        return {};
    }
}

void addStoredPage(AppModel& model, const PageEditor& editor, QJsonObject& facts)
{
    // The record is read once and the blocks come from that same record, so the four keys describe
    // one state of the page. With a body that does not open, "exists" stays true and "stored"
    // keeps the plain text, while kinds and marks are empty.
    const std::optional<PageRecord> page = storedPage(model, editor.taskID());
    const std::vector<PageBlock> blocks = storedBlocks(page);
    facts.insert(QStringLiteral("exists"), page.has_value());
    facts.insert(QStringLiteral("stored"), page ? page->plainText : QString());
    facts.insert(QStringLiteral("stored_kinds"), texts(StoredPageFacts::kindNames(blocks)));
    facts.insert(QStringLiteral("marks"), texts(StoredPageFacts::markTexts(blocks)));
}

// Each run of the page text that links to an address, in text order;
// pieces of one link cut by other looks count once.
QStringList linkAddresses(const PageTextView& view)
{
    QStringList addresses;
    // No fragment starts at -1, so the first link is always listed.
    int lastEnd = -1;
    QString last;
    for (QTextBlock block = view.document()->firstBlock(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const QUrl url(format.anchorHref());
            if (!format.isAnchor() || format.anchorHref().isEmpty() || !url.isValid())
                continue;
            const QString address = url.toString(QUrl::FullyEncoded);
            // A link from 4 to 22 with bold text from 8 to 14 comes as three fragments; the second
            // starts at 8 and the third at 14, where the one before ended, with the same address,
            // so they add nothing. The same address after plain text starts past lastEnd and is
            // listed again. So is one in the next block, as the block break takes up a position.
            if (fragment.position() != lastEnd || address != last)
                addresses << address;
            last = address;
            lastEnd = fragment.position() + fragment.length();
        }
    }
    return addresses;
}

QString emptyMark(PageEditor& editor)
{
    const std::optional<PageEditor::ParagraphInfo> trailing = editor.trailingLine();
    // No trailing line and a line that draws no mark both end as the empty string.
    const std::optional<EmptyLineMark> mark = trailing ? EmptyLineMark::from(*trailing) : std::nullopt;
    return mark ? mark->name() : QString();
}

QJsonArray chips(const TaskDetailViewController& detail)
{
    if (detail.chipsRow()->isHidden())
        return {};
    return QJsonArray{detail.whenChip()->label()->text(), detail.whoChip()->label()->text()};
}

QJsonObject tiles(const PageEditor& editor)
{
    QJsonObject out;
    for (const auto& [line, hasPicture] : editor.describeChildren())
        out.insert(line, hasPicture);
    return out;
}

// Where the caret sits against the placeholder and its scroll area; null
// when the probe has nothing to say, or a measure is not finite.
void addCaret(const PageEditor& editor, QJsonObject& facts)
{
    const std::optional<double> dy = LayoutProbes::caretOffsetFromPlaceholder(editor);
    // JSON has no number for NaN or infinity, hence the finite test before the value goes in.
    facts.insert(QStringLiteral("hint_caret_dy"), dy && std::isfinite(*dy) ? QJsonValue(*dy) : QJsonValue());
    const std::optional<bool> inView = LayoutProbes::isCaretVisible(editor);
    facts.insert(QStringLiteral("caret_in_view"), inView ? QJsonValue(*inView) : QJsonValue());
}

QJsonObject formatBar(PageEditor& editor)
{
    PageFormatBar& bar = editor.formatBar();
    return {{QStringLiteral("shown"), bar.isShown()}, {QStringLiteral("on"), texts(bar.markStates())}};
}

bool showsLink(const std::optional<TaskRecord>& task)
{
    // A to-do without a stored kind is no link; the test also guards the dereference below.
    if (!task || !task->kindValue)
        return false;
    return TaskRecord::kindFromRawValue(*task->kindValue) == TaskRecord::Kind::link;
}

QString ownFile(const TaskDetailViewController& detail)
{
    // A link's preview has an address as its tool tip, which must not be reported as a file name.
    if (detail.itemPreview()->isHidden() || showsLink(detail.task()))
        return {};
    return detail.itemPreview()->toolTip();
}

// What the editor's views show.
void addViews(PageEditor& editor, QJsonObject& facts)
{
    facts.insert(QStringLiteral("blocks"), texts(editor.describeLines(editor.textView())));
    // A hidden leftovers view may still hold lines, so its visibility decides, not its content.
    facts.insert(QStringLiteral("leftovers"),
        editor.leftoversView()->isHidden() ? QJsonArray() : texts(editor.describeLines(editor.leftoversView())));
    // "row_ink" and "row_tops" do not pair up by index: an empty last subtask line has an ink pair
    // but no top, and the tops go on with the leftover rows after the page's.
    facts.insert(QStringLiteral("row_ink"), inkPairs(pageRowInk(editor)));
    facts.insert(QStringLiteral("leftover_row_ink"), inkPairs(leftoverRowInk(editor)));
    facts.insert(QStringLiteral("row_tops"), numbers(pageRowTops(editor)));
    facts.insert(QStringLiteral("end"), !editor.endView()->isHidden());
    facts.insert(QStringLiteral("selected"), editor.selectedBlockTitle().value_or(QString()));
    facts.insert(QStringLiteral("slash_menu"), editor.slashMenuShown());
    facts.insert(QStringLiteral("placeholder"), !editor.placeholder()->isHidden());
    facts.insert(QStringLiteral("text"), editor.storage().text());
    facts.insert(QStringLiteral("empty_mark"), emptyMark(editor));
    addCaret(editor, facts);
    facts.insert(QStringLiteral("links"), texts(linkAddresses(*editor.textView())));
    facts.insert(QStringLiteral("tiles"), tiles(editor));
    facts.insert(QStringLiteral("format_bar"), formatBar(editor));
}

} // namespace

QJsonValue pageFacts(MainWindowController& controller)
{
    const QJsonObject closed{{QStringLiteral("open"), false}};
    TaskDetailViewController* detail = controller.detail();
    PageEditor* editor = detail ? detail->pageEditor() : nullptr;
    // The editor's own hidden flag is not enough: with a hidden ancestor it stays unset while
    // nothing is on screen.
    if (!editor || detail::probes::hiddenInTree(*editor))
        return closed;
    // PageFactsTest checks the type of each key and the total, 24 with this one, so a new key
    // needs a row there too.
    QJsonObject facts{{QStringLiteral("open"), true}};
    addStoredPage(controller.model(), *editor, facts);
    addViews(*editor, facts);
    facts.insert(QStringLiteral("chips"), chips(*detail));
    facts.insert(QStringLiteral("own_file"), ownFile(*detail));
    facts.insert(QStringLiteral("quick_look"), quickLookFacts(controller));
    return facts;
}

} // namespace tf::app
