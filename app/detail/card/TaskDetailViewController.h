#pragma once

#include "app/detail/card/DetailOutside.h"
#include "app/shell/Palette.h"
#include "app/views/video/VideoStill.h"
#include "core/model/records/RecordTypes.h"
#include "core/present/CommentContent.h"
#include "core/present/MemberName.h"
#include "core/present/Mention.h"
#include "core/present/SeenRecords.h"
#include "core/store/StoreChange.h"
#include "kit/actions/FieldCommands.h"
#include "kit/actions/Responder.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QLabel;

class QMenu;
class QMouseEvent;
class QMimeData;
class QPropertyAnimation;
class QScrollArea;
class QPushButton;
class QScrollBar;
class QTextEdit;
class QTimer;

namespace tf {
class SyncEngine;
}

namespace tf::kit {
class ActionRouter;
}

namespace tf::app {

class AppModel;
class CardView;
class ChipButton;
class FieldWell;
class GlassButton;
class Hairline;
class HoverImageButton;
class PageEditor;
class ThemeCheckbox;

namespace detail {
class ClickWatch;
class CommentView;
class DetailHeaderView;
class DetailTitleField;
class DropView;
class FadeView;
class FlippedStackView;
class ItemPreview;
class LatestCommentBubble;
class RelatedView;
} // namespace detail

// Whether a comment text has anything but spaces and tabs (a line break
// counts).
bool hasSendableText(const QString& text);

// The palette the last themed detail pane drew with, one for the program;
// none until a pane was themed. Main thread only.
std::optional<Palette>& detailPalette();

// The detail pane of one to-do: a card with a fixed header (checkbox, title,
// When and Who chips, star) floating over a scrolling body (preview card,
// related items, the page, the comment thread) and the comment bar pinned
// to the card's bottom. It draws the one selected to-do of its model, whole,
// on every store, completion and selection change, and never touches a
// title being typed.
class TaskDetailViewController : public QWidget, public kit::Responder {
    Q_OBJECT

public:
    // `fillsWindow`: the pane is a window of its own, so the card has no
    // outer margins and no rounded corners.
    explicit TaskDetailViewController(AppModel& model, bool fillsWindow = false, QWidget* parent = nullptr);
    ~TaskDetailViewController() override;

    // What later parts of the pane fill in; each does nothing while empty.
    struct Hooks {
        std::function<void()> editTitle;
        // Right after the thread was rebuilt.
        std::function<void()> revealSentComment;
        std::function<void(const TaskRecord& task, const std::optional<FileRecord>& file)> showItemPreview;
        // None opens the When popover.
        std::function<void(QWidget* anchor, const QString& taskID)> showDuePopover;
        std::function<void(QWidget* anchor)> showOptionsMenu;
        // The window's way of copying to-do links.
        std::function<void(const TaskRecord& task)> copyLink;
    };
    Hooks hooks;

    AppModel* model() const { return model_; }
    bool fillsWindow() const { return fillsWindow_; }
    const std::optional<TaskRecord>& task() const { return task_; }

    // Drawing (TaskDetailViewControllerRender.cpp).
    void reload();
    void selectionChanged();
    // Reloads unless the change gives the shown to-do back as shown.
    void storeChanged();
    void showTitle(const QString& title);
    QString assigneeName(const QString& userID) const;
    void hostPage(const QString& taskID);
    void closePageEditor();
    void showComments(const TaskRecord& task, const QDateTime& now);

    // The thread (TaskDetailViewControllerThread.cpp).
    std::vector<CommentContent> commentContents(const QDateTime& now) const;
    detail::CommentView* makeCommentView(const CommentContent& content, const Palette& palette);
    // Asks for the comment's new text, starting from `typed` when given;
    // a write that fails asks again with what was typed.
    void editComment(const QString& commentID, const std::optional<QString>& typed = std::nullopt);
    void deleteComment(const QString& commentID);
    const std::vector<CommentContent>& shownComments() const { return shownComments_; }
    const std::map<QString, QDateTime>& markedThrough() const { return markedThrough_; }
    std::vector<detail::CommentView*> commentViews() const;

    // Theme (TaskDetailViewControllerTheme.cpp).
    void applyTheme(const Palette& palette);
    // The theme again only when the palette or the pixel ratio moved since
    // this pane was last themed: restyling repaints the whole card.
    void applyThemeIfChanged(const Palette& palette);
    void updateSendButton();
    void updateMicButton();
    void fitCommentWell();

    // Layout upkeep (TaskDetailViewControllerUpkeep.cpp).
    void relayout();
    void fitTitleHeight(bool now);
    void updateCommentsFold();
    void updateLatestBubble();
    void scrollToComments();
    bool commentsOutOfView() const;
    // Hands a drop to the page; refused without one.
    bool acceptDrop(const QMimeData& data);
    void addLink(const QString& address, const std::optional<QString>& title);
    void showDuePopover(QWidget* from);
    void startSubtask();

    // What the header, the menus and a press on the pane do with the shown
    // to-do (TaskDetailViewControllerActions.cpp); without one, nothing.
    void toggleCompleted();
    void toggleStarred();
    void showAssignMenu(QWidget* from);
    void copyLink();
    void showHistory();
    void openFirstFile();
    void showInFinder();
    // The chooser and the prompt ask even without a to-do, and what they
    // give goes into the page only while the shown to-do's page is open.
    void attachFile();
    void addLinkPrompt();
    void linkItem(const QString& itemID);
    void turnIntoTodo();
    // Only http and https addresses.
    void openLink();
    void quickLookFiles();
    void showPlusMenu();
    void showOptionsMenu(QWidget* from);
    // The menu shown last, while it is open.
    QMenu* shownMenu() const;
    // A press in the scroller no more than 4 px above the page's top, or
    // anywhere under it, puts the caret at the page's end; false otherwise.
    bool pressBelowPage(const QPoint& windowPos);
    // Where the menus send "Delete" and the picker "Share…".
    void setRouter(kit::ActionRouter* router);
    kit::ActionRouter* router() const;
    // The preview card of a link or file item and the work that fills it
    // (TaskDetailViewControllerPreview.cpp). The tasks hold the pane weakly
    // and, after every wait, redraw only while the same to-do is shown.
    void showItemPreview(const TaskRecord& task, const std::optional<FileRecord>& file);
    void storeDocumentPage(const std::optional<QImage>& image, const QString& fileID, const QString& taskID);
    void playVideo(const FileRecord& file);
    void quickLookOwnFile();
    // A link's site: its host without "www.", or the whole address.
    static QString siteOf(const QString& address);
    const std::map<QString, QImage>& documentPages() const { return documentPages_; }
    const std::map<QString, VideoStill>& videoStills() const { return videoStills_; }
    const QSet<QString>& fetchingPreview() const { return fetchingPreview_; }
    // Measures for the automation mode's dumps, in card coordinates
    // (TaskDetailViewControllerFacts.cpp); keys in the order they are made.
    using Facts = std::vector<std::pair<QString, double>>;
    Facts widthFacts();
    Facts axisFacts();
    Facts writingFacts();
    // Where the pane's parts lie and whether they take the theme's looks
    // (TaskDetailViewControllerLayoutFacts.cpp): numbers (double, or int
    // for counts), flags, texts, and lists of them or of small maps.
    using LayoutFacts = std::vector<std::pair<QString, QVariant>>;
    LayoutFacts layoutFacts();
    bool handles(const QString& selector) const override;
    void perform(const QString& selector, QAction* sender) override;

    // Writing: the title edited in place (TaskDetailViewControllerTitle.cpp),
    // mentions offered while a comment is typed (...Mentions.cpp) and the
    // comment bar's writing state, keys and posting (...CommentBar.cpp).
    void editTitle();
    void beginTitleEdit();
    void endTitleEdit();
    void updateMentionBar();
    void pickMention(const QString& name);
    const std::optional<Mention::Typing>& mentionTyping() const { return mentionTyping_; }
    void dismissMentions();
    void themeMentionBar(const Palette& palette);
    // Whether the comment field is being edited; read afresh each time.
    bool commentBarIsWriting() const { return commentFieldIsEditing(); }
    // The state the bar was last laid out for.
    bool commentBarWriting() const { return commentBarWriting_; }
    void updateCommentBarWriting();
    void handleWatchedClick(QWidget* target, const QPoint& globalPos);
    void optionsOrClose();
    void returnFocusToList();
    bool handleCommentCommand(kit::FieldCommand command);
    bool handleTitleCommand(kit::FieldCommand command);
    void commentTextChanged();
    void addComment();
    void revealSentComment();
    // Linux offers no dictation service: the program leaves this false.
    void setDictationAvailable(bool available);
    // A click lands on the close button when it was pressed while writing.
    bool optionsClickCloses() const { return optionsClickCloses_; }
    int plusWidth() const { return plusWidth_; }
    double plusAlpha() const { return plusAlpha_; }
    static constexpr int foldMilliseconds = 220;
    static constexpr int wellCap = 140;
    static constexpr std::size_t offerCap = 6;

    // The geometry's changing numbers.
    double titleHeight() const { return titleHeight_; }
    int titleLeft() const { return titleLeft_; }
    int commentWellHeight() const { return commentWellHeight_; }
    int commentFieldTop() const { return commentFieldInset_; }
    int commentsFoldHeight() const { return commentsFoldHeight_; }
    int headerHeight() const;
    // Where the comment field ends: before Send, before the mic, or inside
    // the well.
    enum class FieldEnd { send, mic, well };
    FieldEnd commentFieldEnd() const { return fieldEnd_; }

    ThemeCheckbox* check() const { return check_; }
    detail::DetailTitleField* titleField() const { return titleField_; }
    HoverImageButton* star() const { return star_; }
    ChipButton* whenChip() const { return whenChip_; }
    ChipButton* whoChip() const { return whoChip_; }
    QWidget* chipsRow() const { return chipsRow_; }
    CardView* card() const { return card_; }
    detail::DetailHeaderView* header() const { return header_; }
    QScrollArea* scroll() const { return scroll_; }
    QScrollBar* scrollBar() const { return scrollBar_; }
    detail::FlippedStackView* content() const { return content_; }
    QWidget* headerRoom() const { return headerRoom_; }
    detail::ItemPreview* itemPreview() const { return itemPreview_; }
    detail::RelatedView* relatedView() const { return relatedView_; }
    QWidget* pageHost() const { return pageHost_; }
    PageEditor* pageEditor() const { return pageEditor_; }
    QWidget* commentsFold() const { return commentsFold_; }
    QWidget* commentsBox() const { return commentsBox_; }
    Hairline* commentsRule() const { return commentsRule_; }
    detail::FlippedStackView* commentsStack() const { return commentsStack_; }
    detail::LatestCommentBubble* latestBubble() const { return latestBubble_; }
    detail::FadeView* bubbleFade() const { return bubbleFade_; }
    QWidget* commentRow() const { return commentRow_; }
    GlassButton* plusButton() const { return plusButton_; }
    GlassButton* optionsButton() const { return optionsButton_; }
    FieldWell* commentWell() const { return commentWell_; }
    QTextEdit* commentField() const { return commentField_; }
    QPushButton* sendComment() const { return sendComment_; }
    HoverImageButton* micButton() const { return micButton_; }
    QWidget* mentionBar() const { return mentionBar_; }
    detail::DropView* root() const { return root_; }

    // Card coordinates: the geometry the numbers above are measured in.
    static constexpr int cardMargin = 12;
    static constexpr int titleTop = 16;
    static constexpr int titleTrailing = 52;
    static constexpr int chipsGap = 8;
    static constexpr int headerBelowChips = 20;
    static constexpr int starWidth = 26;
    static constexpr int starHeight = 51;
    static constexpr int starTrailing = 16;
    static constexpr int barHeight = 36;
    static constexpr int commentSpacing = 18;
    // Comment views made in each turn after a thread's first.
    static constexpr std::size_t threadBatch = 8;
    // The rule sits 12 into the thread's box, the first comment 16 below it.
    static constexpr int ruleTop = 12;
    static constexpr int threadTop = ruleTop + 1 + 16;
    // How much of the thread the viewport shows, in pixels.
    int threadRoomInView() const;
    // Views of a left thread deleted in one turn.
    static constexpr std::size_t dropBatch = 12;
    // Views of left threads not yet deleted.
    std::size_t retiredViewCount() const;

signals:
    // After every redraw that found the selected to-do.
    void reloaded();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool givesShownToDoBack(const StoreChange& change);
    friend class TaskDetailViewControllerTesting;
    bool shownPageIsOpen() const;
    std::vector<FileRecord> shownFiles() const;
    void withFirstFile(bool reveal);
    QWidget* menuAnchor(QWidget* button) const;
    void wireActions();
    void showLinkPreview(const TaskRecord& task, const Palette& palette);
    void showFilePreview(const FileRecord& file, const QString& taskID, const Palette& palette);
    bool showsTask(const QString& taskID) const { return task_ && task_->id == taskID; }
    static QCoro::Task<void> loadLinkPreview(QPointer<TaskDetailViewController> pane, QString address, QString taskID,
                                             QString site, Palette palette);
    static QCoro::Task<void> fetchFilePreview(QPointer<TaskDetailViewController> pane, FileRecord file,
                                              std::shared_ptr<SyncEngine> engine, bool isVideo, QString taskID);
    static QCoro::Task<void> playCopy(QPointer<TaskDetailViewController> pane, FileRecord file,
                                      std::shared_ptr<SyncEngine> engine, std::optional<QString> shownID);

    void buildHeader();
    void buildBody();
    void buildCommentBar();
    void buildOverlays();
    void placeCard();
    void placeHeader();
    void placeScroll();
    void placeCommentBar();
    void placeWell();
    void placeOverlays();
    void placeBodySections();
    void sizeContent();
    detail::FlippedStackView* makeCommentsStack();
    void placeThread();
    void syncScrollBar();
    void observe();
    void drawCheckbox(const TaskRecord& task, const QDateTime& now);
    void drawStar(const TaskRecord& task, const Palette& palette, const QDateTime& now);
    void drawWhenChip(const TaskRecord& task, const Palette& palette, const QDateTime& now);
    void drawWhoChip(const TaskRecord& task, const Palette& palette);
    void rebuildThread(const std::vector<CommentContent>& comments, const Palette& palette);
    // `room`: the pixels of thread to fill at once; none for a later batch.
    void appendCommentViews(const Palette& palette, std::optional<int> room);
    void retireThread(detail::FlippedStackView* stack);
    void dropRetiredViews();
    QTimer* threadTurn();
    QTimer* dropTurn();
    QTimer* laterTurn(std::function<void()> work);
    void considerReadMark(const QString& taskID);
    void scrollTo(int y, bool animated);
    bool commentFieldIsEditing() const;
    void watchWriting();
    void watchFocus();
    void foldStep();
    void settleFold(bool writing);
    void setPlus(int width, int gap, double alpha);
    void restoreTitle();
    void saveTitle(const QString& taskID, const QString& title);
    void postComment(const QString& taskID, const QString& text);
    void commentFailed(const QString& sent);
    void setCommentCaret(qsizetype utf16);
    const QStringList& listMentionNames(const QString& listID);
    const std::map<QString, MemberName>& listMentionMembers(const QString& listID);

    QPointer<AppModel> model_;
    bool fillsWindow_;
    std::optional<Palette> themedWith_;
    qreal themedRatio_ = 0;

    detail::DropView* root_;
    CardView* card_;
    QScrollArea* scroll_;
    QScrollBar* scrollBar_;
    detail::FlippedStackView* content_;
    QWidget* headerRoom_;
    detail::ItemPreview* itemPreview_;
    detail::RelatedView* relatedView_;
    QWidget* pageHost_;
    PageEditor* pageEditor_ = nullptr;
    QWidget* commentsFold_;
    QWidget* commentsBox_;
    Hairline* commentsRule_;
    detail::FlippedStackView* commentsStack_;
    detail::DetailHeaderView* header_;
    ThemeCheckbox* check_;
    detail::DetailTitleField* titleField_;
    QWidget* chipsRow_;
    ChipButton* whenChip_;
    ChipButton* whoChip_;
    detail::FadeView* bubbleFade_;
    detail::LatestCommentBubble* latestBubble_;
    QWidget* commentRow_;
    GlassButton* plusButton_;
    FieldWell* commentWell_;
    QTextEdit* commentField_;
    QPushButton* sendComment_;
    HoverImageButton* micButton_;
    GlassButton* optionsButton_;
    HoverImageButton* star_;
    QWidget* mentionBar_;
    QPropertyAnimation* scrollMotion_ = nullptr;
    QPointer<kit::ActionRouter> router_;
    QPointer<QMenu> shownMenu_;
    detail::DetailOutside outside_ = detail::DetailOutside::real();
    std::map<QString, QImage> documentPages_;
    std::map<QString, VideoStill> videoStills_;
    QSet<QString> fetchingPreview_;

    double titleHeight_ = 24;
    int titleLeft_ = 50;
    int commentWellHeight_ = barHeight;
    int commentFieldInset_ = 11;
    int plusWidth_ = 36;
    int plusGap_ = 12;
    int optionsGap_ = 12;
    int commentsFoldHeight_ = 0;
    FieldEnd fieldEnd_ = FieldEnd::well;
    bool commentHover_ = false;
    bool titleFitQueued_ = false;
    // The palette the thread being made is drawn with.
    std::optional<Palette> threadPalette_;
    QTimer* threadTurn_ = nullptr;
    QTimer* dropTurn_ = nullptr;

    // Left threads, hidden, and their views still to delete.
    struct Retired {
        QPointer<QWidget> stack;
        std::vector<QPointer<QWidget>> views;
    };
    std::vector<Retired> retired_;

    std::optional<TaskRecord> task_;
    // The shown to-do's list and memberships as the last reload saw them.
    present::SeenRecords seenAround_;
    std::vector<CommentContent> shownComments_;
    std::optional<QString> shownCommentsTheme_;
    std::map<QString, QDateTime> markedThrough_;
    QSet<QString> pageHiding_;
    std::optional<QString> drawnTitle_;

    // Writing.
    struct TitleBase {
        QString taskID;
        QString title;
    };
    std::optional<TitleBase> titleBase_;
    // A title whose save failed: shown instead of the stored one until a
    // save of that to-do's title succeeds, so that nothing typed is lost.
    std::optional<TitleBase> unsavedTitle_;
    QString titleToShow(const TaskRecord& task) const;
    std::optional<Mention::Typing> mentionTyping_;
    struct SentComment {
        QString taskID;
        QString text;
    };
    std::optional<SentComment> sentComment_;
    bool commentBarWriting_ = false;
    bool optionsClickCloses_ = false;
    bool dictationAvailable_ = false;
    double plusAlpha_ = 1;
    detail::ClickWatch* clickWatch_ = nullptr;
    QMetaObject::Connection focusWatch_;
    struct Fold {
        bool writing = false;
        QDateTime start;
        int fromWidth = 0;
        int fromGap = 0;
        double fromAlpha = 0;
    };
    std::optional<Fold> fold_;
    QTimer* foldTimer_ = nullptr;
    // The list's mention reads, kept until the next store change.
    struct MentionReads {
        QString listID;
        std::optional<QStringList> names;
        std::optional<std::map<QString, MemberName>> members;
    };
    MentionReads mentionReads_;
};

} // namespace tf::app
