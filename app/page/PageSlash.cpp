// The slash menu: a "/" typed alone on a text line offers what can go on
// the page. Choosing an entry first takes the "/" away, then runs the
// entry; each change is an undoable replacement, and the removal and a
// run that changes the page at once are one undo step together.
#include "app/page/PageEditor.h"

#include "app/page/PageAttachment.h"
#include "app/page/PageFileChooser.h"
#include "app/page/PageLineText.h"
#include "app/page/PageTextView.h"
#include "app/page/SlashMenu.h"
#include "app/shell/AppModel.h"
#include "app/shell/Palette.h"
#include "app/shell/ScriptRunning.h"
#include "app/shell/ThemeColor.h"
#include "kit/actions/Prompts.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"

#include <algorithm>


namespace tf::app {

namespace {

// The title is translated, while symbol and hint are used as they are. The entry holds just the
// style and acts on the editor it is handed, so one list can serve every editor.
PageEditor::SlashItem styleItem(const char* title, const char* symbol, const char* hint, PageBlock::Style style)
{
    return {PageEditor::tr(title), QString::fromLatin1(symbol), QString::fromLatin1(hint),
        [style](PageEditor& editor) { editor.slashStyle(style); }};
}

// The menu sits this far below the line of the "/".
constexpr double menuDrop = 4;

} // namespace

const std::vector<PageEditor::SlashItem>& PageEditor::slashItems()
{
    using Style = PageBlock::Style;
    // Built on the first call and kept, so the titles stay in the language in force then. The
    // position in the list is the tag slashChosen() receives, and the title is what
    // chooseSlashItem() looks for.
    static const std::vector<SlashItem> items{
        {tr("Subtask"), QStringLiteral("checkmark.square"), QStringLiteral("[ ]"),
            [](PageEditor& editor) { editor.slashSubtask(); }},
        {tr("Link"), QStringLiteral("link"), tr("paste"), [](PageEditor& editor) { editor.slashLink(); }},
        {tr("Photo"), QStringLiteral("photo"), QString(), [](PageEditor& editor) { editor.slashPickFiles(true); }},
        {tr("File"), QStringLiteral("doc"), QString(), [](PageEditor& editor) { editor.slashPickFiles(false); }},
        styleItem("Heading", "textformat.size.larger", "#", Style::heading),
        styleItem("Subheading", "textformat.size", "##", Style::subheading),
        styleItem("Bulleted List", "list.bullet", "-", Style::bullet),
        styleItem("Numbered List", "list.number", "1.", Style::number),
        styleItem("Quote", "text.quote", ">", Style::quote),
        {tr("Divider"), QStringLiteral("minus"), QStringLiteral("---"),
            [](PageEditor& editor) { editor.slashDivider(); }},
    };
    return items;
}

// `after` is the location just behind the typed "/". The menu is made only if that "/" is the
// whole line and the line is neither an embed nor of another kind than text.
void PageEditor::showSlashMenu(int after)
{
    // A line typed on a page without keys yet reads back as text too.
    const Paragraph line = paragraphAt(after);
    if (line.attachment || (line.info && line.info->kind != PageBlock::Kind::text)
        || storage_->text().mid(line.range.location, line.range.length) != QStringLiteral("/"))
        return;
    // The "/" is placed where its line's style puts it.
    if (restyleQueued_)
        restyleEdited();
    const QRectF slash = textView_->characterRect(std::max(0, after - 1));
    if (slash.isNull())
        return;
    std::vector<SlashMenu::Entry> entries;
    for (const SlashItem& item : slashItems())
        entries.push_back({item.title, item.symbol, item.hint});
    // An earlier menu may still be there, since closing one without a choice does not clear the
    // pointer. It is left to the event loop to delete, not destroyed on the spot.
    if (slashMenu_)
        slashMenu_->deleteLater();
    slashMenu_ = new SlashMenu(entries, themeColor(palette().colors.fgTertiary), textView_);
    connect(slashMenu_, &SlashMenu::chosen, this, &PageEditor::slashChosen);
    // Set before the script check: while a script runs the menu exists and counts as shown, but it
    // is not popped up, and entries can still be chosen by title.
    slashMenuShown_ = true;
    if (ScriptRunning::isSet())
        return;
    const QPointF below(slash.left(), slash.bottom() + menuDrop);
    slashMenu_->popup(textView_->viewport()->mapToGlobal(below.toPoint()));
}

SlashMenu* PageEditor::slashMenu() const
{
    return slashMenu_;
}

void PageEditor::slashChosen(int tag)
{
    const std::vector<SlashItem>& items = slashItems();
    // Tags index the same list the menu was filled from; a tag outside it is ignored.
    if (tag >= 0 && std::size_t(tag) < items.size())
        chooseSlashItem(items[std::size_t(tag)].title);
}

void PageEditor::chooseSlashItem(const QString& title)
{
    // Cleared first, so that a title matching no entry also ends the menu.
    slashMenuShown_ = false;
    const std::vector<SlashItem>& items = slashItems();
    const auto item = std::find_if(items.begin(), items.end(), [&](const SlashItem& i) { return i.title == title; });
    if (item == items.end())
        return;
    if (const std::optional<CaretParagraph> caret = caretParagraph()) {
        const Paragraph& line = caret->lines[caret->index];
        // The line is read again, as the caret may have moved or the entry may be chosen without a
        // menu. Anything but a lone "/" stays, and the entry then acts on the line as it is.
        if (storage_->text().mid(line.range.location, line.range.length) == QStringLiteral("/")) {
            // The emptied last line keeps what it was.
            const bool last = caret->index + 1 == caret->lines.size();
            const ParagraphInfo kept = line.info.value_or(
                ParagraphInfo{PageLineText::newID(), PageBlock::Kind::text, std::nullopt, std::nullopt});
            // On "one" followed by a line with "/", the range is 1 unit at 4 and the caret stays
            // at 4. Only an emptied last line needs `kept`, having no character or line feed left
            // to carry its info.
            replace({line.range.location, 1}, {}, line.range.location, last ? std::optional(kept) : std::nullopt);
        }
    }
    // Runs after the removal, so the entry finds the emptied line when it looks up the caret.
    item->run(*this);
}

// The index is only good for the lines returned with it. Any write to the page makes both stale,
// so callers ask again after one.
std::optional<PageEditor::CaretParagraph> PageEditor::caretParagraph()
{
    std::vector<Paragraph> lines = paragraphs(nullptr, true);
    const std::optional<std::size_t> index = paragraphIndex(textView_->selectedRange().location, lines);
    if (!index)
        return std::nullopt;
    return CaretParagraph{*index, std::move(lines)};
}

void PageEditor::slashSubtask()
{
    const std::optional<CaretParagraph> caret = caretParagraph();
    const Paragraph* line = caret ? &caret->lines[caret->index] : nullptr;
    // Off a text line, or on one without info, a new subtask is started instead of turning the
    // line into one.
    if (!line || !line->info || line->info->kind != PageBlock::Kind::text) {
        startSubtask();
        return;
    }
    const QString prefix = QStringLiteral("[ ] ");
    const LineAttributes a = attributes({line->info->block, PageBlock::Kind::text, line->info->style, line->info->ref});
    const int start = line->range.location;
    // The prefix goes in front of the line's words with the line's own attributes, and is then
    // handled as if typed. For a line at 5 it takes 5 to 9, and 9 is the location passed on.
    replace({start, 0}, kit::AttributedText(prefix, a.keys, a.paragraph), start + int(prefix.size()), std::nullopt);
    applyTypedPrefix(start + int(prefix.size()));
}

void PageEditor::slashLink()
{
    kit::Prompter* prompter = model_.prompter();
    if (!prompter)
        return;
    // The answer comes later, when the editor may be gone; the QPointer is null then. The caret is
    // read at the answer, so the link goes where the caret is by that time.
    kit::Prompts::askForTextSheet(*prompter, window(), tr("Add Link"), tr("A web page, an email or any address."),
        QStringLiteral("https://"), QString(), [editor = QPointer(this)](const std::optional<QString>& answer) {
            if (!editor || !answer)
                return;
            const QString address = kit::Prompts::trimmedSpacesAndTabs(*answer);
            if (!address.isEmpty())
                editor->insertLink(address, std::nullopt, editor->textView_->selectedRange().location);
        });
}

void PageEditor::slashPickFiles(bool imagesOnly)
{
    // Unlike the link, files go where the caret was when the chooser opened, even if it moves
    // before the answer. An empty choice inserts nothing.
    const int at = textView_->selectedRange().location;
    fileChooser().choose(window(), imagesOnly, [editor = QPointer(this), at](const std::vector<QUrl>& files) {
        if (editor && !files.empty())
            editor->insertFiles(files, at);
    });
}

// Styles and dividers act on a text line only: never on a subtask line,
// nor on an embed's line.
std::optional<PageEditor::CaretParagraph> PageEditor::caretTextLine()
{
    std::optional<CaretParagraph> caret = caretParagraph();
    if (!caret)
        return std::nullopt;
    const Paragraph& line = caret->lines[caret->index];
    // A line without info counts as text, as it does in showSlashMenu().
    if (line.attachment || (line.info && line.info->kind != PageBlock::Kind::text))
        return std::nullopt;
    return caret;
}

void PageEditor::slashStyle(PageBlock::Style style)
{
    if (const std::optional<CaretParagraph> caret = caretTextLine())
        applyStyle(style, caret->index, caret->lines, 0);
}

void PageEditor::slashDivider()
{
    if (const std::optional<CaretParagraph> caret = caretTextLine())
        replaceLine(caret->index, caret->lines, std::nullopt);
}

PageFileChooser& PageEditor::fileChooser()
{
    // The desktop chooser is made on first use, and only if no other has been set by then.
    if (!fileChooser_)
        fileChooser_ = PageFileChooser::desktop();
    return *fileChooser_;
}

} // namespace tf::app
