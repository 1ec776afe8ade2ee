#pragma once

#include "app/page/EmbedLook.h"
#include "app/page/PageDraft.h"
#include "core/model/records/PageRecord.h"
#include "core/pages/PageBase.h"
#include "core/pages/PageBlock.h"
#include "core/pages/PageBodyCache.h"
#include "core/pages/PageDrawn.h"
#include "core/pages/PageKeys.h"
#include "core/pages/PageChildren.h"
#include "core/present/TextLinks.h"
#include "kit/text/AttributedText.h"
#include "kit/text/TextDisplay.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QKeyEvent;
class QMimeData;
class QAction;
class QMenu;

namespace tf {
struct Placement;
class FileCache;
class LinkPreviews;
class PageSession;
class SyncEngine;
} // namespace tf

namespace tf::kit {
class TextStorage;
class UndoManager;
} // namespace tf::kit

namespace tf::app {

class AppModel;
class ClickThroughLabel;
class DeferredItem;
class DeferredWork;
class InlineVideoView;
class PageBlockDrag;
class PageFileChooser;
class PageFormatBar;
class PageTextView;
class PageWriter;
class SlashMenu;
struct Palette;

// The page of one to-do inside the detail pane: one text in which every
// block is a line (text and subtask lines as characters, dividers, files and
// links as one attachment character each), the facts of each line carried
// by the page keys on its characters. It renders the page from the store,
// reads the typed text back into blocks and saves the difference as page
// edits, and follows other editors' changes through the page's live session.
// Main thread only.
class PageEditor : public QWidget {
    Q_OBJECT

public:
    // The block a line belongs to, read from its first character.
    struct ParagraphInfo {
        QString block;
        PageBlock::Kind kind = PageBlock::Kind::text;
        std::optional<PageBlock::Style> style;
        std::optional<QString> ref;

        // None without a block id, a known kind name, or with an attachment.
        static std::optional<ParagraphInfo> from(const kit::TextAttributes& attributes, bool hasAttachment);
        bool operator==(const ParagraphInfo&) const = default;
    };
    // One line of a text: without and with its line feed.
    struct Paragraph {
        kit::TextRange range;
        kit::TextRange enclosing;
        kit::TextAttachmentPtr attachment;
        std::optional<ParagraphInfo> info;
    };
    // What a line of a kind and style gets: its page keys, its look and its
    // paragraph style.
    struct LineAttributes {
        kit::TextAttributes keys;
        kit::TextDisplay display;
        kit::ParagraphStyle paragraph;
    };
    struct NewSubtask {
        QString id;
        QString title;
        bool completed = false;
        bool operator==(const NewSubtask&) const = default;
    };
    struct RetitledSubtask {
        QString id;
        QString title;
        bool operator==(const RetitledSubtask&) const = default;
    };
    // The page read back: its blocks, the subtasks to create and to rename.
    struct SaveBlocks {
        std::vector<PageBlock> blocks;
        std::vector<NewSubtask> newSubtasks;
        std::vector<RetitledSubtask> retitledSubtasks;
    };
    // A rendering: the page text and what its empty last line carries.
    struct Rendering {
        kit::AttributedText text;
        std::optional<ParagraphInfo> trailing;
    };

    PageEditor(AppModel& model, const QString& taskID, QWidget* parent = nullptr);
    ~PageEditor() override;

    const QString& taskID() const { return taskID_; }
    // Lower-cased ids of children the page leaves out (a file the detail
    // shows itself).
    const QSet<QString>& hiding() const { return hiding_; }
    void setHiding(QSet<QString> hiding) { hiding_ = std::move(hiding); }

    // Brings the text in line with the store unless that would lose what
    // is being typed or saved.
    void refresh();
    // The page closes: saves what is typed, waits for the saves, closes the
    // session, then deletes the editor.
    void leave();
    // Saves now when the text changed since the last save began.
    void save();
    // Arms the save 0.35 s from now, replacing an armed one.
    void scheduleSave();
    // Whether typed text waits for a save or one is running.
    bool hasUnsavedText() const;

    // A paste (PageEditorPaste.cpp): local files go in at the selection, a
    // picture is saved as a file waiting for its upload and then goes in as
    // that file (nothing when it cannot be saved), text through pasteText.
    // False when the data brings none of these.
    bool paste(const QMimeData& data);

    void startSubtask();
    // Outside content onto the page (PageInserting.cpp): pasted text as if
    // typed, or a lone link line as an embed; files and web addresses as
    // embeds at once, their records made in the background. Without a
    // position they go where insertionPoint() says.
    void pasteText(const QString& text);
    void insertLink(const QString& address, const std::optional<QString>& title, std::optional<int> position);
    void insertFiles(const std::vector<QUrl>& files, std::optional<int> position);
    void focusAtEnd();
    // Whether the page took the drop; without a position, as the detail
    // pane drops.
    bool drop(const QMimeData& data);
    // The window's model the page's writes go through.
    AppModel& model() const { return model_; }

    // The lines of `storage` (the page's when none); with `trailing`, the
    // page's empty last line carries the info it is remembered with.
    std::vector<Paragraph> paragraphs(const kit::TextStorage* storage = nullptr, bool trailing = false);
    std::optional<ParagraphInfo> trailingLine();
    SaveBlocks blocksForSave();
    Rendering render(const std::vector<PageBlock>& blocks);
    void restyle();
    LineAttributes attributes(const ParagraphInfo& info);
    static kit::ParagraphStyle paragraphStyle(const std::optional<ParagraphInfo>& info);
    // Shared by every embed line: 8 before, 4 after.
    static kit::ParagraphStyle embedParagraphStyle();
    const Palette& palette() const;
    std::optional<EmbedLook> look(const kit::TextAttachment& attachment) const;
    std::optional<bool> subtaskDone(const std::optional<QString>& id, std::optional<bool> fallback) const;

    // The dump of one of the editor's views, line by line.
    std::vector<QString> describeLines(const PageTextView* view);
    // For each child drawn as a tile, whether its picture is loaded.
    std::map<QString, bool> describeChildren() const;
    // A line's rectangle in the editor's coordinates.
    QRectF textRect(const Paragraph& paragraph) const;

    PageTextView* textView() const { return textView_; }
    PageTextView* leftoversView() const { return leftovers_; }
    PageTextView* endView() const { return endView_; }
    ClickThroughLabel* placeholder() const { return placeholder_; }
    kit::TextStorage& storage() const { return *storage_; }
    kit::UndoManager& undoManager() const { return *undo_; }
    const std::optional<PageBase>& base() const { return base_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // The least height of the page area.
    static constexpr int emptyHeight = 96;

    // What the cards and the decorations are drawn from
    // (PageEditorDrawing.cpp, PageEditorPictures.cpp, PageEditorVideo.cpp).
    struct EmbedFrame {
        PageTextView* view = nullptr;
        // In the view's viewport.
        QRectF frame;
    };
    const std::optional<QString>& selectedBlock() const { return selectedBlock_; }
    const std::optional<QString>& hoveredBlock() const { return hoveredBlock_; }
    const std::optional<QString>& playingVideo() const { return playingVideo_; }
    std::optional<QString> videoLength(const QString& key) const;
    // The picture of an item key; the first asking for each version of
    // the item starts its fetch.
    std::optional<QImage> picture(const QString& key);
    // Milliseconds into the tick motion of a subtask key; 320 at rest.
    double checkProgress(const std::optional<QString>& key);
    std::optional<EmbedLook> lookForKey(const QString& key) const;
    // The card of the first embed with the key, in the page view, else
    // among the leftovers.
    std::optional<EmbedFrame> embedFrame(const QString& key) const;
    // Plays a ready video file's card in place, stopping any other.
    void playVideo(const QString& key);
    void stopVideo();
    // Keeps the player over its card, or stops it when the card is gone.
    void placeVideo();
    InlineVideoView* videoView() const;

    // Editing (PageEditorKeys.cpp, PageRewrite.cpp, PageConversions.cpp,
    // PageTracking.cpp): every structural key through the key model, every
    // rewrite through one undoable replacement, items that leave the page
    // deleted and created again when they come back.
    struct KeyState {
        PageKeys::State state;
        // Line i of the state is paragraph i.
        std::vector<Paragraph> paragraphs;
    };
    // What the line feed ending a line carries.
    struct Newline {
        kit::TextAttributes keys;
        kit::ParagraphStyle paragraph;
    };
    struct RenderedLine {
        kit::AttributedText text;
        Newline newline;
    };
    // A write of key model lines planned on the page's lines `old`: the
    // range replaced, the text put there, its first line's index, each
    // written line's start in that text, and what the empty last line
    // carries afterwards.
    struct PlannedWrite {
        kit::TextRange range;
        kit::AttributedText text;
        std::size_t first = 0;
        std::vector<int> starts;
        std::optional<ParagraphInfo> trailing;
        bool isEmpty() const { return range.length == 0 && text.isEmpty(); }
    };
    KeyState keyState(bool withEndLine);
    // Whether the page changed.
    bool apply(const PageKeys::Outcome& outcome, const PageKeys::Key& key, const PageKeys::State& from);
    bool isAttachment(int index) const;
    void write(const PageKeys::Lines& lines, const PageKeys::Caret& caret, const PageKeys::Lines& from);
    // A shortcut's lines written once, its literal text only as the undo
    // step before them: undo gives back the text as typed, then the text
    // before it.
    void writeShortcut(const PageKeys::Lines& typed, const PageKeys::Caret& typedCaret,
        const PageKeys::Lines& lines, const PageKeys::Caret& caret, const PageKeys::Lines& from);
    RenderedLine renderLine(const PageKeys::Line& line);
    // What an undo step of replace() puts back, when not the text replaced.
    struct UndoAs {
        kit::TextRange range;
        kit::AttributedText text;
        int selection = 0;
        std::optional<ParagraphInfo> trailing;
        std::optional<QString> trailingAfter;
    };
    // The one way the editor rewrites its page: one undo step that brings
    // back the text, the caret and what the empty last line carried.
    void replace(kit::TextRange range, const kit::AttributedText& text, std::optional<int> caret,
        const std::optional<ParagraphInfo>& trailing, const std::optional<UndoAs>& undoAs = std::nullopt);
    std::optional<Newline> newlineAttributes(const Paragraph& paragraph);
    void setTrailing(const std::optional<ParagraphInfo>& info);
    // The first line whose range holds `location`, both ends included.
    static std::optional<std::size_t> paragraphIndex(int location, const std::vector<Paragraph>& lines);

    kit::AttributedText blockText(std::size_t first, std::size_t end, const std::vector<Paragraph>& lines,
        const ParagraphInfo& info);
    void applyTypedPrefix(int location);
    void makeSubtaskLine(std::size_t index, const std::vector<Paragraph>& lines, const QString& title, bool done,
        int caretOffset);
    void applyStyle(PageBlock::Style style, std::size_t index, const std::vector<Paragraph>& lines, int prefixLength);
    void replaceLine(std::size_t index, const std::vector<Paragraph>& lines, const std::optional<QUrl>& link);
    void startLinkTask(const QString& url, const QString& id);
    void removeBlock(const QString& blockID);
    int insertionPoint() const;
    void insertEmbed(const kit::TextAttachmentPtr& attachment, int location);

    void itemRemoved(const QString& key);
    void restoreDeleted(const PageDraft& draft, const kit::TextAttachmentPtr& attachment,
        const std::optional<Paragraph>& paragraph);
    QString childID(const QString& key) const;
    std::optional<PageDraft> draftOfChild(const QString& key) const;
    Placement subtaskPlacement(const QString& subtaskID);
    bool showsEndView() const;

    // The slash menu (PageSlash.cpp): "/" alone on a text line offers what
    // can go on the page; a choice takes the "/" away, then runs.
    struct SlashItem {
        QString title;
        QString symbol;
        // Shown after the title; empty for none.
        QString hint;
        std::function<void(PageEditor&)> run;
    };
    // The same for every editor; an entry's index is its tag in the menu.
    static const std::vector<SlashItem>& slashItems();
    // Opens the menu under the "/" just before `after`.
    void showSlashMenu(int after);
    void slashChosen(int tag);
    void chooseSlashItem(const QString& title);
    struct CaretParagraph {
        std::size_t index = 0;
        std::vector<Paragraph> lines;
    };
    std::optional<CaretParagraph> caretParagraph();
    void slashSubtask();
    void slashLink();
    void slashPickFiles(bool imagesOnly);
    void slashStyle(PageBlock::Style style);
    void slashDivider();
    bool slashMenuShown() const { return slashMenuShown_; }
    // The menu last built, shown or only prepared.
    SlashMenu* slashMenu() const;

    // The item menu (PageEditorMenu.cpp): what a secondary click on an
    // embed or a subtask line offers. Every entry carries its item, copied,
    // so that an action finds the item again by its key when it runs and
    // does nothing when it is gone.
    struct MenuTarget {
        // None for an item not on the page.
        std::optional<QString> blockID;
        // None for a divider.
        std::optional<QString> key;
        PageBlock::Kind kind = PageBlock::Kind::text;
        bool operator==(const MenuTarget&) const = default;
    };
    // The item an entry of the item menu names; none for other entries.
    static std::optional<MenuTarget> menuTarget(const QAction* item);
    // The entries for that item; the caller owns the menu.
    std::unique_ptr<QMenu> itemMenu(const std::optional<QString>& blockID, const std::optional<QString>& key,
        PageBlock::Kind kind);
    // The menu of the item at a point of the view's viewport; none between
    // items. A card of the page is selected first, a subtask line keeps
    // the caret where it is.
    std::unique_ptr<QMenu> itemMenu(QPointF point, PageTextView& view);
    void toggleItem(const QAction* item);
    void quickLookItem(const QAction* item);
    void renameItem(const QAction* item);
    void openItem(const QAction* item);
    void copyItem(const QAction* item);
    void promoteItem(const QAction* item);
    void placeItem(const QAction* item);
    void writeAboveItem(const QAction* item);
    void deleteItem(const QAction* item);

    // Leftovers and the end line (PageLeftovers.cpp)
    void updateLeftovers();
    // With the items on the page and its last line (as paragraphs() with
    // the trailing flag ends) read already.
    void updateLeftovers(const QSet<QString>& onPage, const Paragraph& last);
    Paragraph lastLine();
    kit::AttributedText leftoverText();
    kit::AttributedText leftoverText(const QSet<QString>& onPage);
    void placeLeftovers();
    void moveEndLineToPage();
    bool backspaceAtEndLine();
    bool leaveEndLine(bool up);

    // Marks and styles on the selection (PageEditorMarks.cpp): only text
    // pieces take a mark (never a line break, an embed or a subtask
    // title); each toggle and each restyled run of lines is one undo step
    // that gives the selection back.
    struct TextStyle {
        QString title;
        QString symbol;
        // None is plain text.
        std::optional<PageBlock::Style> style;
    };
    // The style menu's entries, in menu order.
    static std::vector<TextStyle> textStyles();
    // The ranges of `text` on text lines, cut at line breaks and embeds.
    static std::vector<kit::TextRange> textPieces(const kit::AttributedText& text);
    // Whether the mark covers every text piece (false without pieces).
    static bool isMarkOn(PageMark::Name mark, const kit::AttributedText& text);
    // The mark taken off every piece when it covers them all, else set
    // over all of them; none without pieces.
    static std::optional<kit::AttributedText> toggling(PageMark::Name mark, const kit::AttributedText& text);
    void toggleMark(PageMark::Name mark);
    void applyStyle(std::optional<PageBlock::Style> style);
    // Made on first use; lives as long as the editor.
    PageFormatBar& formatBar();

    // Items under the pointer (PageEditorPointer.cpp): the embed card or
    // subtask line at a point of a view, ticking a subtask, opening a link
    // or a file, and selecting a block.
    struct ItemHit {
        std::optional<QString> blockID;
        std::optional<QString> key;
        PageBlock::Kind kind = PageBlock::Kind::text;
        // From the left edge of `rect`.
        double offset = 0;
        // In the view's viewport: a subtask's whole line, an embed's card.
        QRectF rect;
    };
    // `point` is in the view's viewport.
    std::optional<ItemHit> itemHit(QPointF point, const PageTextView& view);
    // The caret to the line's start (a subtask line's end) with the block
    // marked selected; none does nothing.
    void selectBlock(const std::optional<QString>& blockID);
    // Flips a saved subtask through the engine, or an unsaved one's draft;
    // only a tick plays the check motion.
    void toggleSubtask(const QString& key);
    // The theme's sound when sounds are on, and the tick's motion.
    void startCheckMotion(const QString& key);
    // Web and mail addresses open at once, others only after asking.
    void openLink(const QString& key);
    void quickLook(const QString& key);
    // What shows files: the detail pane gives the program's preview
    // window, tests their own; none shows nothing.
    using Previewer = std::function<QCoro::Task<void>(std::vector<FileRecord>, std::weak_ptr<SyncEngine>)>;
    void setPreviewer(Previewer previewer) { previewer_ = std::move(previewer); }

    // Clicks and hover (PageEditorClicks.cpp), points in the view's
    // viewport: whether the click was taken, or removed its block.
    bool handleItemClick(QPointF point, PageTextView& view);
    void updateHover(QPointF point, const PageTextView& view);
    void clearHover();
    bool clickRemoveButton(QPointF point, const PageTextView& view);
    // A click on a leftover subtask's title places the leftovers on the
    // page and the caret at the clicked character of that line; false
    // for anything else (PageLeftovers.cpp).
    bool clickLeftover(QPointF point);

    // Moving blocks (PageEditorMove.cpp): a press on a card or a subtask's
    // box is followed until its release, which clicks or moves the block.
    void startBlockDrag(const QString& blockID, QPointF pressInWindow, QPointF pressInView);
    bool isDraggingBlock() const;
    void dragBlockTo(QPointF inWindow);
    void endBlockDrag();
    // Hides the drop line; the release then does nothing.
    void cancelBlockDrag();
    // The line before which a block dropped at `y` of the page view's
    // viewport lands.
    int dropIndex(double y);
    void showDropLine(std::optional<int> index);
    QWidget* dropLineWidget() const { return dropLine_; }
    // The card or subtask line before line `index`, one undo step; the
    // block is selected even when it stays where it was.
    void moveBlock(const QString& blockID, int index);
    // On the leftover subtask line with the title, in the page view's
    // viewport.
    std::optional<QPointF> leftoverLinePoint(const QString& title);

    // What a script finds by the title a person reads on an item
    // (PageEditorHooks.cpp): a card's look (empty without one), a subtask
    // line's text. The first item of the page in text order wins; plain
    // text lines are never items; the leftovers are searched only where
    // said, and only when the page has no match. Points are in the page
    // view's viewport; none when nothing matches.
    std::optional<QString> blockID(const QString& titled);
    // A card's with a reference, a subtask line's with one.
    static std::optional<QString> itemKeyOf(const Paragraph& line);
    // A card's block id, else the block of the line's info.
    static std::optional<QString> lineBlockID(const Paragraph& paragraph);
    // Then the leftovers.
    std::optional<QString> itemKey(const QString& titled);
    // The item menu; then the leftovers, without a block.
    std::unique_ptr<QMenu> menuForItem(const QString& titled);
    // The caret to the start of the line after the item; when there is no
    // such line, to the start of the first plain text line of that text.
    void placeCaretBelow(const QString& title);
    // The caret to the end of the first line of that text, cards aside.
    void placeCaretAtEnd(const QString& text);
    // Before the first line of the title `before` (a text line by its
    // text); at the end for an empty or unknown one. One undo step.
    void moveBlock(const QString& titled, const QString& before);
    // On the box of the subtask line with that text.
    std::optional<QPointF> linePoint(const QString& titled);
    // On the item's title; then on a leftover's.
    std::optional<QPointF> titlePoint(const QString& ofItemTitled);
    std::optional<QPointF> leftoverTitlePoint(const QString& titled);
    // The middle of a card's picture box.
    std::optional<QPointF> embedCenter(const QString& titled);
    // What the selected block reads; none when it left the page.
    std::optional<QString> selectedBlockTitle();

signals:
    // The heights of the views changed: the host follows heightForWidth().
    void heightDidChange();
    // A save task ended: written, failed, or with nothing to write.
    void saveDidFinish();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A press on the editor beside its views: the caret to the end.
    void mousePressEvent(QMouseEvent* event) override;

private:
    friend class PageEditorTesting;
    struct SaveJob;

    // Construction (PageEditor.cpp)
    PageTextView* makePageTextView(kit::TextStorage& storage);
    bool showsPlaceholder();
    void updatePlaceholder();
    double nextLineBaseline(const PageTextView& view, const LineAttributes& attributes) const;
    void layoutViews();

    // Refresh and render (PageEditorRender.cpp)
    void readChildren();
    void renderFrom(const std::optional<PageRecord>& page);
    bool rendersAsShown(const std::optional<QByteArray>& body) const;
    void drawFrom(const std::vector<PageDrawn>& drawn);
    void rememberDrawnTitles();
    PageBodyCache::Blocks blocksOf(const QByteArray& body);
    bool keepsCurrentText(const kit::AttributedText& rendered);
    void settleTrailing(const std::optional<ParagraphInfo>& trailing);
    void loadOrReplace(bool empty, const kit::AttributedText& text);
    bool writeDifference(const kit::AttributedText& before, const kit::AttributedText& after);
    bool hasPendingSubtaskLine();
    bool findsPendingSubtaskLine();
    QString signature(const kit::AttributedText& text) const;
    bool sameSignature(const kit::AttributedText& a, const kit::AttributedText& b) const;
    kit::AttributedText embedString(const kit::TextAttachmentPtr& attachment);
    kit::TextAttributes embedAttributes() const;
    std::optional<QString> lineBeforeLastID();
    std::optional<ParagraphInfo> emptyLastLineInfo(const std::vector<Paragraph>& lines);
    void refreshLater();

    // Looks (PageEditorStyle.cpp)
    kit::TextDisplay baseDisplay(const std::optional<PageBlock::Style>& style, bool secondary) const;
    void restyleLine(const Paragraph& line, const QString& text);
    void restyleLine(const Paragraph& line, const QString& all, const kit::AttributedText& runs);
    std::vector<Paragraph> linesAround(kit::TextRange range, const QString& all);
    kit::TextDisplay lineDisplay(const ParagraphInfo& info, bool done);
    kit::TextDisplay markedDisplay(const kit::TextDisplay& base, const ParagraphInfo& info, bool done,
        const kit::TextAttributes& marks) const;
    kit::TextDisplay writtenDisplay(const kit::AttributedText::Run& run);
    void restyleEdited();
    void restyleLines(const std::vector<Paragraph>& lines);
    // The lines around `range` a long paste does not hide.
    std::vector<Paragraph> shownLinesAround(kit::TextRange range, const QString& all);
    void restyleIfChanged();
    void updateTypingAttributes();
    const LineAttributes& lineLook(PageBlock::Kind kind, const std::optional<PageBlock::Style>& style);
    // The most lines the editor's screen shows at once.
    int linesOnScreen();
    // The same under the palette's drawn key, read once for many lines.
    const LineAttributes& lineLook(PageBlock::Kind kind, const std::optional<PageBlock::Style>& style,
        const QString& drawn);
    LineAttributes attributes(const ParagraphInfo& info, const QString& drawn);
    // A line's page keys alone, without its look.
    static kit::TextAttributes lineKeys(const ParagraphInfo& info);
    std::vector<TextLinks::Found> linksIn(const QString& text);
    std::vector<Paragraph> pageLines();
    static std::vector<Paragraph> linesOf(const kit::TextStorage& text);
    struct ReadLines {
        quint64 revision = 0;
        std::vector<Paragraph> lines;
    };
    std::optional<ReadLines> readLines_;
    // The items on the page as the rows it was last written from have
    // them, until the text changes: a page just opened is not read line by
    // line for them.
    struct ItemsFromRows {
        quint64 revision = 0;
        QSet<QString> keys;
    };
    std::optional<ItemsFromRows> itemsFromRows_;
    // The one line holding `location` (its end included), as paragraphs()
    // with the trailing flag would give it.
    Paragraph paragraphAt(int location);
    // The same, with the page's text read already.
    Paragraph paragraphAt(int location, const QString& all);
    void updateHeights();
    void relayout();
    int viewHeight(const PageTextView* view) const;

    // Saving (PageEditorSave.cpp): beside the event loop when `aside`, else
    // stored before the call returns.
    void saveWritten(bool aside);
    // At quit: stored at once, or as soon as the running save ends.
    void saveForQuit();
    static QCoro::Task<void> saveAfterRunningSave(QPointer<PageEditor> editor);
    static QCoro::Task<void> runSave(QPointer<PageEditor> editor, std::shared_ptr<PageWriter> writer,
        std::shared_ptr<SaveJob> job);
    void saveFinished(const std::optional<PageBase>& base, const std::vector<PageBlock>& blocks,
        const std::vector<PageBlock>& putBack, bool failed);
    // What a save read, when every line showed just what its block renders
    // to (PageEditorSaveLanded.cpp): the lines' blocks, the subtask lines'
    // texts and the embeds' refs, which the children must still draw so.
    struct ReadAsShown {
        int textRevision = 0;
        QSet<QString> blockIDs;
        std::vector<std::pair<QString, QString>> subtasks;
        std::vector<std::pair<PageBlock::Kind, QString>> embeds;
        std::optional<ParagraphInfo> trailing;
    };
    // The blocks as the page shows them, before the hidden ones go back;
    // with `shown`, whether the text shows what they render to.
    SaveBlocks blocksOnPage(std::optional<ReadAsShown>* shown = nullptr);
    // The blocks put back.
    static std::vector<PageBlock> keepHiddenBlocks(std::vector<PageBlock>& blocks, const std::vector<PageBlock>& saved,
        const QSet<QString>& drawn);
    // One's own save landed as the stored page: when that page is what the
    // save wrote and the text still shows what the save read, a refresh
    // needs no render to know it shows the page, and takes it as drawn.
    struct Landed {
        QByteArray body;
        std::vector<PageBlock> putBack;
    };
    bool landedAsRead(const std::optional<PageRecord>& page);
    bool childrenDrawAsRead(const ReadAsShown& read, const std::vector<PageBlock>& putBack) const;
    std::optional<ReadAsShown> readAsShown_;
    std::optional<Landed> landed_;
    // The part of a save that needs nothing of the editor.
    static void finishSaveJob(SaveJob& job);
    void saveFoundNothing();
    static void keepUndrawnMarks(const PageBlock& saved, PageBlock& built);
    void showSaveFailure(const std::exception_ptr& failure);
    void tagParagraph(const Paragraph& line, const ParagraphInfo& info);
    static QCoro::Task<void> finishLeaving(QPointer<PageEditor> editor, std::shared_ptr<PageSession> session);

    // Typing and live changes (PageEditorTyping.cpp)
    void textDidChange();
    void selectionDidChange();
    void storageEdited(kit::TextRange range, bool charactersChanged);
    void trackChanges();
    QSet<QString> itemKeysOnPage();
    static QSet<QString> itemKeysOf(const std::vector<Paragraph>& lines);
    void startSession(const QString& pageID);
    static QCoro::Task<void> openSession(QPointer<PageEditor> editor, std::shared_ptr<PageSession> session);

    AppModel& model_;
    QString taskID_;
    std::unique_ptr<kit::UndoManager> undo_;
    std::unique_ptr<kit::TextStorage> storage_;
    std::unique_ptr<kit::TextStorage> leftoverStorage_;
    std::unique_ptr<kit::TextStorage> endStorage_;
    PageTextView* textView_;
    PageTextView* leftovers_;
    PageTextView* endView_;
    ClickThroughLabel* placeholder_;
    int textHeight_ = 30;
    int leftoverHeight_ = 0;
    int leftoverGap_ = 0;
    int endHeight_ = 0;

    PageChildren children_;
    QSet<QString> hiding_;
    std::map<QString, EmbedLook> looks_;
    std::map<QString, PageDraft> drafts_;
    QSet<QString> shownChildren_;
    std::optional<PageBase> base_;
    QSet<QString> drawnIDs_;
    std::map<QString, QString> drawnTitles_;
    std::optional<ParagraphInfo> trailing_;
    std::optional<QString> trailingAfter_;
    std::optional<QString> selectedBlock_;
    bool dirty_ = false;
    std::shared_ptr<DeferredItem> saveTask_;
    int saving_ = 0;
    std::shared_ptr<PageSession> session_;
    bool programmatic_ = false;
    bool refreshAfterComposing_ = false;
    bool keepSelectedBlock_ = false;
    bool restyleQueued_ = false;
    // What the edits since the last restyle touched.
    std::optional<kit::TextRange> unstyled_;
    bool restyleAll_ = false;
    bool leaving_ = false;
    std::map<std::pair<PageBlock::Kind, std::optional<PageBlock::Style>>, LineAttributes> lineLooks_;
    QString lineLooksKey_;
    QHash<QString, std::vector<TextLinks::Found>> links_;
    // What the last whole restyle read.
    struct StyledFrom {
        QString palette;
        PageChildren children;
        std::map<QString, PageDraft> drafts;
        int textReplaces = 0;
    };
    std::optional<StyledFrom> styled_;
    int textReplaces_ = 0;
    PageBodyCache::Blocks readBlocks_;
    // Goes up with every change of the page text but the editor's own
    // restyles, which write looks only.
    int textRevision_ = 0;
    bool restyling_ = false;
    // What the last refresh rendered from, when it found that rendering on
    // screen already: the same page, children and text render the same.
    struct RenderedFrom {
        std::optional<QByteArray> body;
        PageChildren children;
        int textRevision = 0;
        std::optional<ParagraphInfo> trailing;
        std::optional<QString> trailingAfter;
        QSet<QString> drawnIDs;
        std::map<QString, QString> drawnTitles;
    };
    std::optional<RenderedFrom> renderedFrom_;
    // What the last look for a pending subtask line read, and found.
    struct PendingFrom {
        int textRevision = 0;
        std::vector<SubtaskRecord> subtasks;
        std::optional<ParagraphInfo> trailing;
        std::optional<QString> trailingAfter;
        bool pending = false;
    };
    std::optional<PendingFrom> pendingFrom_;

    // Drawing, pictures and video (PageEditorDrawing.cpp,
    // PageEditorPictures.cpp, PageEditorVideo.cpp)
    void installDrawing(PageTextView& view);
    void redrawCards();
    // How wide a card is drawn: the page view's width less its margins.
    double cardWidth() const;
    // Cards rendered before the view was laid out, or at another width,
    // take the view's width in place.
    void fitCards();
    void pictureArrived(const QString& key, const QImage& picture);
    static QCoro::Task<void> fetchVideoStill(QPointer<PageEditor> editor, FileRecord file, QString key);
    static QCoro::Task<void> fetchThumbnail(QPointer<PageEditor> editor, FileRecord file, QString key);
    static QCoro::Task<void> fetchLinkPicture(QPointer<PageEditor> editor, QString address, QString key);
    static QCoro::Task<void> openVideo(QPointer<PageEditor> editor, FileRecord file, QString key);
    std::shared_ptr<FileCache> fileCache() const;
    std::shared_ptr<LinkPreviews> linkPreviews() const;
    std::optional<QString> hoveredBlock_;
    std::map<QString, QImage> pictures_;
    QSet<QString> askedPictures_;
    std::map<QString, QString> videoLengths_;
    std::optional<QString> playingVideo_;
    QPointer<InlineVideoView> videoView_;
    bool motionFrameQueued_ = false;
    // Seams: tests give their own caches; none are the shared ones.
    std::shared_ptr<FileCache> files_;
    std::shared_ptr<LinkPreviews> previews_;

    // Rows (PageEditorRows.cpp): a refresh renders the page row by row,
    // each text block's rows kept while the block and the looks stay, and
    // while the text shows the rows it took last and nothing else changed
    // it, writes only the rows that differ.
    struct Row {
        kit::AttributedText text;
        kit::TextAttributes newline;
        kit::ParagraphStyle paragraph;
        // The child the row shows ("subtask:" and the id, a file's or link's key).
        QString itemKey;
        // Lower-cased, on a subtask's row.
        std::optional<QString> subtaskRef;
        bool operator==(const Row&) const = default;
    };
    using RowPtr = std::shared_ptr<const Row>;
    struct Rows {
        std::vector<RowPtr> rows;
        std::optional<ParagraphInfo> trailing;
        // The first row and the count of rows of each text block, the text
        // blocks in page order, and which of them gave `trailing` last.
        std::vector<std::pair<std::size_t, std::size_t>> textSpans;
        std::optional<std::size_t> trailingText;
    };
    // What the shown rows were rendered from: blocks that stand as these
    // did, and differ only in some text blocks, are rows patched in place.
    struct RowsFrom {
        PageBodyCache::Blocks blocks;
        PageChildren children;
        QString look;
        std::vector<std::pair<std::size_t, std::size_t>> textSpans;
        std::optional<std::size_t> trailingText;
        std::optional<ParagraphInfo> trailing;
        QSet<QString> drawnIDs;
    };
    struct BlockRows {
        PageBlock block;
        std::vector<RowPtr> rows;
    };
    struct ShownRows {
        std::vector<RowPtr> rows;
        int textRevision = 0;
        std::shared_ptr<const RowsFrom> from;
    };
    Rows renderRows(const std::vector<PageDrawn>& drawn, const std::map<QString, QString>& typed);
    // `look` is the palette's drawn key.
    const std::vector<RowPtr>& textRows(const PageBlock& block, const QString& look);
    std::map<QString, QString> typedTitles();
    static kit::AttributedText joined(const std::vector<RowPtr>& rows, std::size_t from, std::size_t to);
    bool takeChangedRows(const Rows& fresh);
    // The shown rows with those of the text blocks that changed made
    // again, taken as takeChangedRows takes them. False, changing nothing,
    // where the whole page must be rendered.
    bool takePatchedRows(const PageBodyCache::Blocks& blocks);
    void rememberRowsFrom(const PageBodyCache::Blocks& blocks, const Rows& rows);
    // Where the text is no longer known to show the rows taken last, it
    // may still show the fresh ones, as after the editor's own save: kept
    // then, without a write (PageEditorShown.cpp). False, changing
    // nothing, otherwise.
    bool keepShownRows(const Rows& fresh);
    // None when the text's signature differs from the rows'; else whether
    // it equals them exactly.
    std::optional<bool> showsRows(const std::vector<RowPtr>& rows) const;
    // The block, kind, style, ref and marks of two runs alike.
    static bool samePageKeys(const kit::TextAttributes& a, const kit::TextAttributes& b);
    // The stretches of rows a refresh writes, as edits of the storage.
    class RowWrites;
    bool replaceLines(kit::TextRange range, const kit::AttributedText& lines);
    // Where a replacement of the text keeps `selection`: `prefix` units
    // of the text stayed, which had `oldSize` units and has `freshSize`.
    static kit::TextRange keptSelection(kit::TextRange selection, int prefix, int oldSize, int freshSize);
    // The selection `kept` shown, the undo history dropped and the
    // children shown read again, from `rows` when the text shows them.
    void keepReplaced(kit::TextRange kept, const std::vector<RowPtr>* rows);
    // Whether the text shows the rendering, joined from `rows`, afterwards.
    bool takeRendering(const Rendering& rendering, const std::vector<RowPtr>& rows);
    // `rows`, when given, are the rows `text` is joined from.
    void replaceText(const kit::AttributedText& text, const std::vector<RowPtr>* rows = nullptr);
    void rememberShownRows(const Rows& rows, bool replaced);
    QHash<QString, BlockRows> blockRows_;
    QString blockRowsLook_;
    std::optional<ShownRows> shownRows_;

    // Keys (PageEditorKeys.cpp)
    enum class Command { insertNewline, deleteBackward, deleteForward, cancelOperation, moveUp, moveDown, moveLeft,
        moveRight, other };
    struct LastShortcut {
        PageKeys::Undo undo;
        PageKeys::Lines lines;
        PageKeys::Caret caret;
    };
    void installKeys();
    static std::optional<Command> commandOf(const QKeyEvent& event);
    bool shouldChangeText(PageTextView& view, kit::TextRange range, const QString& replacement);
    void insertGuarded(kit::TextRange range, const QString& cleaned, bool startsClean, bool endsClean);
    bool doCommand(PageTextView& view, Command command);
    bool doPageCommand(Command command);
    bool doEndCommand(Command command);
    bool deleteSelection(PageKeys::Key key);
    // A backspace the key model would leave to the view: inside a line's
    // characters, with no block selected and no shortcut to take back.
    bool backspacesInLine(int caret);
    void clearSelectedBlock(bool redraw);
    std::vector<std::vector<PageMark>> marksOfLines(const std::vector<Paragraph>& lines, const QString& all);
    PageKeys::Line keyLine(const Paragraph& paragraph, const QString& all, const std::vector<PageMark>& marks,
        const PageKeys::NewID& newID);
    // The key model's lines of the page (PageEditorKeyLines.cpp): the text
    // lines a change of the storage left alone are kept from the last read.
    PageKeys::Lines keyLines(const std::vector<Paragraph>& paragraphs, const QString& all);
    PageKeys::Lines readKeyLines(const std::vector<Paragraph>& paragraphs, const QString& all);
    struct KeptKeyLine {
        kit::TextRange enclosing;
        bool kept = false;
    };
    struct KeptKeyLines {
        quint64 revision = 0;
        std::vector<KeptKeyLine> places;
        PageKeys::Lines lines;
    };
    std::optional<KeptKeyLines> keptKeyLines_;
    std::optional<LastShortcut> lastShortcut_;
    std::optional<PlannedWrite> planWrite(const PageKeys::Lines& lines, const PageKeys::Lines& from,
        const std::vector<Paragraph>& old);
    void performWrite(const PlannedWrite& planned, const std::optional<UndoAs>& undoAs);
    void placeCaret(const PageKeys::Caret& caret);
    std::map<QString, PageDraft> deleted_;
    // Lower-cased ids of the subtasks made again after an undo: their
    // creation is under way, so a save does not create them a second time.
    QSet<QString> restoring_;
    // What the leftovers view lists, and the looks it was built from.
    std::vector<QString> shownLeftovers_;
    std::vector<EmbedLook> shownLeftoverLooks_;
    std::vector<PageBlock::Kind> shownLeftoverKinds_;
    std::optional<Newline> lastLineEnding();
    void styleLeftover(const Paragraph& line);
    // Items put on the page from the leftovers: the undo of that step
    // takes them back to the leftovers instead of deleting them.
    void spareOnUndo(const QSet<QString>& keys);
    QSet<QString> leftoverKeys();
    QSet<QString> spared_;

    // Marks and styles (PageEditorMarks.cpp)
    struct MarkRun {
        kit::TextRange range;
        // Invalid for no mark.
        QVariant value;
    };
    void writeMarks(const QString& key, const std::vector<MarkRun>& runs, kit::TextRange span);
    void restyleRun(std::size_t first, std::size_t last, const std::optional<PageBlock::Style>& style,
        kit::TextRange selection);
    void replaceKeepingSelection(kit::TextRange range, const kit::AttributedText& text, kit::TextRange selection,
        const std::optional<ParagraphInfo>& trailing);
    void registerSelection(kit::TextRange selection, bool selects);
    void updateFormatBar();
    QPointer<PageFormatBar> formatBar_;

    // Seams: tests give their own writer and counter of deferred work.
    std::shared_ptr<PageWriter> writer_;
    DeferredWork* work_;

    // The slash menu (PageSlash.cpp); tests give their own file chooser.
    PageFileChooser& fileChooser();
    std::optional<CaretParagraph> caretTextLine();
    bool slashMenuShown_ = false;
    QPointer<SlashMenu> slashMenu_;
    std::shared_ptr<PageFileChooser> fileChooser_;

    // Items under the pointer (PageEditorPointer.cpp)
    static QCoro::Task<void> previewFile(Previewer previewer, FileRecord file, std::weak_ptr<SyncEngine> engine);
    void playCheckSound();
    Previewer previewer_;
    double titleZoneEnd(const EmbedLook& look, double cardWidth) const;
    bool openFromCard(const ItemHit& hit, const EmbedLook& shown, QPointF point);
    void setHoveredBlock(const std::optional<QString>& block);
    QRectF lineRectInView(const Paragraph& paragraph) const;
    static int lineLimit(const std::vector<Paragraph>& lines);
    QWidget& dropLine();
    kit::AttributedText linesInOrder(const std::vector<Paragraph>& lines, const std::vector<std::size_t>& order);
    QPointer<PageBlockDrag> blockDrag_;
    QPointer<QWidget> dropLine_;

    // Long pastes (PageEditorTyping.cpp): what a change of the view sets
    // off waits until the document's layout has taken the change in, so
    // that nothing lays out the text the layout is about to lay out again.
    bool changeDue_ = false;
    // The slices of a long layout (a paste, a page opened) count as
    // deferred work, so that a script waits for the whole page; they end on
    // the counter they began on.
    void countLayout();
    DeferredWork* layoutCounted_ = nullptr;
};

} // namespace tf::app

Q_DECLARE_METATYPE(tf::app::PageEditor::MenuTarget)
