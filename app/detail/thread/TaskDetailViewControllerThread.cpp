/*
 * Draws the comment thread of the shown to-do so that switching to-dos stays quick. showComments
 * compares the fresh contents with those last drawn and rebuilds only on a difference. A rebuild
 * swaps in a new stack, makes enough views to fill the visible part, and leaves the rest to a
 * zero-interval timer that adds a batch per turn. The old stack is moved out of sight and emptied
 * in batches by a second such timer. Edits, deletions and read marks go through the model to the
 * sync engine and do not touch the views here.
 */
#include "app/detail/card/TaskDetailViewController.h"

#include "app/detail/card/DetailText.h"
#include "app/detail/card/FlippedStackView.h"
#include "app/detail/thread/CommentTextField.h"
#include "app/detail/thread/CommentView.h"
#include "app/detail/thread/MetaLineLabel.h"
#include "app/shell/AppModel.h"
#include "app/shell/Questions.h"
#include "app/shell/ThemeColor.h"
#include "app/views/people/AvatarView.h"
#include "core/accounts/ReportPrompt.h"
#include "core/model/values/UUIDv7.h"
#include "core/present/ForgivingRead.h"
#include "core/present/MemberName.h"
#include "core/present/RelativeTime.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace tf::app {

using namespace detail;

namespace {

// The authors of a thread and, for agents, their owners, read at once.
QHash<QString, UserRecord> authorsOf(const Store& store, const std::vector<CommentRecord>& comments)
{
    // Each author is asked for once, however many comments they wrote.
    QStringList ids;
    for (const CommentRecord& comment : comments) {
        if (!ids.contains(comment.authorID)) {
            ids.push_back(comment.authorID);
        }
    }
    // With the neutral empty hash no author is found, and commentContents falls back to "Me" or
    // "Someone".
    QHash<QString, UserRecord> users = present::orNeutral([&] { return store.usersByID(ids); }, QHash<QString, UserRecord>{});
    QStringList owners;
    for (const UserRecord& user : std::as_const(users)) {
        // An owner who wrote in the thread is in the hash already and is not read again. The
        // missing ones are gathered first and inserted after the loop, since inserting into the
        // hash would upset the iteration over it.
        if (user.isAgent() && user.ownerID && !users.contains(*user.ownerID) && !owners.contains(*user.ownerID)) {
            owners.push_back(*user.ownerID);
        }
    }
    if (!owners.isEmpty()) {
        users.insert(present::orNeutral([&] { return store.usersByID(owners); }, QHash<QString, UserRecord>{}));
    }
    return users;
}

std::optional<MemberName> memberOf(const QHash<QString, UserRecord>& users, const QString& id)
{
    const auto user = users.constFind(id);
    if (user == users.cend()) {
        return std::nullopt;
    }
    std::optional<QString> ownerName;
    // The owner's name is looked up for agents only; an owner who could not be read leaves the
    // agent's name without one.
    if (user->isAgent() && user->ownerID) {
        if (const auto owner = users.constFind(*user->ownerID); owner != users.cend()) {
            ownerName = owner->name;
        }
    }
    return present::memberName(*user, ownerName);
}

struct MetaLine {
    QString text;
    std::optional<kit::TextRange> owner;
};

// Author (with an agent's owner), time and "edited", those not empty joined
// by a middle dot; the owner is marked to be drawn fainter.
MetaLine metaLine(const CommentContent& content)
{
    MetaLine line;
    QString who = content.author;
    if (content.isMine) {
        who = TaskDetailViewController::tr("You");
    } else if (content.authorOwner) {
        // The range counts from the start of the whole line, which holds because the author is its
        // first part. An author of 5 characters and an owner of 3 give {6, 3}, the 1 being the
        // space between them.
        line.owner = kit::TextRange{int(content.author.size()) + 1, int(content.authorOwner->size())};
        who += QLatin1Char(' ') + *content.authorOwner;
    }
    QStringList parts;
    // Skipping the empty parts keeps stray dots out: an edited comment of one's own without a
    // known time reads "You · edited".
    for (const QString& part : {who, content.time,
                                content.comment.editedAt ? TaskDetailViewController::tr("edited") : QString()}) {
        if (!part.isEmpty()) {
            parts.push_back(part);
        }
    }
    line.text = parts.join(QStringLiteral(" · "));
    return line;
}

} // namespace

std::vector<CommentContent> TaskDetailViewController::commentContents(const QDateTime& now) const
{
    if (!model_ || !task_) {
        return {};
    }
    const Store& store = model_->store();
    const QString& me = model_->account().userID;
    const std::vector<CommentRecord> comments =
        present::orNeutral([&] { return store.comments(task_->id); }, std::vector<CommentRecord>{});
    const QHash<QString, UserRecord> users = authorsOf(store, comments);
    std::vector<CommentContent> contents;
    contents.reserve(comments.size());
    for (const CommentRecord& comment : comments) {
        const std::optional<MemberName> member = memberOf(users, comment.authorID);
        const QString author = member                   ? member->name
                               : comment.authorID == me ? QStringLiteral("Me")
                                                        : QStringLiteral("Someone");
        // The time comes out of the comment's id, since a UUIDv7 begins with its creation time. An
        // id that yields no date gives an empty time, which metaLine leaves out.
        const std::optional<QDateTime> made = UUIDv7::dateOf(comment.id);
        contents.emplace_back(comment, author, member ? member->owner : std::nullopt, comment.authorID == me,
                              made ? RelativeTime::text(*made, now) : QString());
    }
    return contents;
}

CommentView* TaskDetailViewController::makeCommentView(const CommentContent& content, const Palette& palette)
{
    auto* view = new CommentView(*model_);
    const CommentRecord& comment = content.comment;
    view->avatar().setUserID(comment.authorID);
    view->text().setBody(commentBodyText(comment.text, palette));
    const QString& me = model_->account().userID;
    view->setReport(ReportPrompt::comment(comment, model_->store(), me));
    MetaLineLabel& meta = view->meta();
    meta.setFont(palette.font(11, QFont::Normal));
    QPalette ink = meta.palette();
    ink.setColor(QPalette::WindowText, themeColor(palette.colors.fgTertiary));
    meta.setPalette(ink);
    const MetaLine line = metaLine(content);
    view->setMeta(line.text, line.owner);
    // Only the user's own comments can be edited or deleted. The callbacks keep a copy of the id,
    // not the record, because shownComments_ may have been replaced by the time they run, and the
    // QPointer makes them do nothing once the pane is gone.
    if (comment.authorID == me) {
        const QString id = comment.id;
        view->setEdit([pane = QPointer(this), id] {
            if (pane) {
                pane->editComment(id);
            }
        });
        view->setDelete([pane = QPointer(this), id] {
            if (pane) {
                pane->deleteComment(id);
            }
        });
    }
    return view;
}

void TaskDetailViewController::showComments(const TaskRecord& task, const QDateTime& now)
{
    const Palette& palette = model_->palette();
    const std::vector<CommentContent> comments = commentContents(now);
    // Equal contents are not enough to skip the rebuild: a stack without views under a thread that
    // has comments must still be filled. A partly filled stack counts as drawn, as its rest
    // arrives with threadTurn.
    const bool drawn = !commentsStack_->arrangedViews().empty() || comments.empty();
    // The contents include the relative time as text, so a comment whose wording moves on with the
    // clock also brings a rebuild.
    if (comments == shownComments_ && shownCommentsTheme_ == palette.drawnKey() && drawn) {
        commentsBox_->setHidden(comments.empty());
        updateLatestBubble();
        return;
    }
    rebuildThread(comments, palette);
    considerReadMark(task.id);
    updateLatestBubble();
}

void TaskDetailViewController::rebuildThread(const std::vector<CommentContent>& comments, const Palette& palette)
{
    shownComments_ = comments;
    shownCommentsTheme_ = palette.drawnKey();
    // Measured first, while the box is still hidden or shown as the last thread left it; the
    // setHidden below would change the answer.
    const int room = threadRoomInView();
    auto* stack = makeCommentsStack();
    // The width is set before any view goes in, and appendCommentViews measures heights for that
    // same width.
    stack->resize(commentsBox_->width(), 0);
    retireThread(commentsStack_);
    commentsStack_ = stack;
    commentsBox_->setHidden(comments.empty());
    appendCommentViews(palette, room);
}

int TaskDetailViewController::threadRoomInView() const
{
    // At the top of the body the fold keeps the whole thread below the
    // first screenful, whatever the layout left by another to-do says.
    const int scrolled = scroll_->verticalScrollBar()->value();
    if (scrolled == 0 || commentsBox_->isHidden()) {
        return 0;
    }
    // Where the thread begins, counted from the viewport's top. With the box at 500, a threadTop
    // of, say, 20 and 300 scrolled away, it begins at 220, so a viewport 600 high has room for
    // 380. A thread begun above the viewport gives a negative start and so more room than the
    // viewport's height, which covers the part scrolled past.
    const int threadStart = commentsBox_->y() + threadTop - scrolled;
    return std::max(0, scroll_->viewport()->height() - threadStart);
}

void TaskDetailViewController::appendCommentViews(const Palette& palette, std::optional<int> room)
{
    // Views stand in the order of shownComments_, one for each, so the number already in the stack
    // is the index of the next comment to draw. This lets the same method serve the first turn and
    // the later ones.
    const std::size_t from = commentsStack_->arrangedViews().size();
    const int width = commentsBox_->width();
    std::vector<QWidget*> views;
    // Where the last view made ends, from the thread's top.
    int bottom = -commentSpacing;
    // A first turn makes what the viewport shows of the thread, and at
    // least the first comment, whose place the bubble follows; later turns
    // a few more each.
    for (std::size_t i = from; i < shownComments_.size(); ++i) {
        // With a room, views are made until their bottom reaches it. For views 60 high, a spacing
        // of 10 and a room of 150, the bottom goes from -10 to 60, 130 and 200, so three are made;
        // a room of 0 gives one. Without a room a turn makes threadBatch views, or what is left.
        const bool enough = room ? !views.empty() && bottom >= *room : views.size() == threadBatch;
        if (enough) {
            break;
        }
        CommentView* view = makeCommentView(shownComments_[i], palette);
        if (room) {
            bottom += commentSpacing + view->heightForWidth(width);
        }
        views.push_back(view);
    }
    const std::size_t to = from + views.size();
    commentsStack_->addArrangedViews(views, commentSpacing);
    placeThread();
    content_->relayout();
    if (to < shownComments_.size()) {
        // The rest of a long thread follows over the next turns, so a switch
        // draws within a frame.
        threadPalette_ = palette;
        // The timer is single-shot, so each turn that leaves comments over has to start it again.
        threadTurn()->start();
        return;
    }
    // Reached only when every comment has its view, so the hook can count on finding the one just
    // sent, even at the end of a long thread.
    if (hooks.revealSentComment) {
        hooks.revealSentComment();
    }
}

void TaskDetailViewController::retireThread(FlippedStackView* stack)
{
    // Gone from the screen at once, as a whole: moved out of the box, which
    // clips it away, since hiding it would walk every view of the thread.
    // Only a thread holding the keyboard is hidden, so the focus leaves it.
    // Deleting 200 views at once would cost the switch its frame, so they
    // go over the next turns.
    if (stack->isAncestorOf(QApplication::focusWidget())) {
        stack->hide();
    } else {
        stack->move(-stack->width() - 1, stack->y());
    }
    // From here on a layout of the retired stack no longer calls back into the pane.
    stack->onLayout = {};
    const std::vector<QWidget*> views = stack->takeArrangedViews();
    retired_.push_back(Retired{stack, {views.begin(), views.end()}});
    dropTurn()->start();
}

void TaskDetailViewController::dropRetiredViews()
{
    std::size_t budget = dropBatch;
    // Oldest thread first. With a dropBatch of, say, 20 and threads of 15 and 30 views waiting,
    // this turn frees the first thread with its stack and 5 views of the second; the 25 left take
    // two more turns. A stack without views costs no budget, so it goes even when the budget is
    // spent.
    while (!retired_.empty() && (budget > 0 || retired_.front().views.empty())) {
        Retired& oldest = retired_.front();
        while (!oldest.views.empty() && budget > 0) {
            delete oldest.views.back().data();
            oldest.views.pop_back();
            --budget;
        }
        if (oldest.views.empty()) {
            delete oldest.stack.data();
            retired_.erase(retired_.begin());
        }
    }
    if (!retired_.empty()) {
        dropTurn()->start();
    }
}

// The later turns run on timers, not as posted calls: posted ones would run
// in the same pass as the switch's layout and paint, and cost its frame.
QTimer* TaskDetailViewController::threadTurn()
{
    // Made at first use and then kept, so starting it again before it fires still gives a single
    // turn.
    if (!threadTurn_) {
        threadTurn_ = laterTurn([this] {
            // A rebuild may have come between the start and this turn, so the check reads the
            // current stack and contents and adds nothing to a thread already complete.
            if (threadPalette_ && commentsStack_->arrangedViews().size() < shownComments_.size()) {
                appendCommentViews(*threadPalette_, std::nullopt);
            }
        });
    }
    return threadTurn_;
}

QTimer* TaskDetailViewController::dropTurn()
{
    if (!dropTurn_) {
        dropTurn_ = laterTurn([this] { dropRetiredViews(); });
    }
    return dropTurn_;
}

QTimer* TaskDetailViewController::laterTurn(std::function<void()> work)
{
    // The pane is the timer's parent, so the timer is deleted with it and no turn runs afterwards.
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(0);
    connect(timer, &QTimer::timeout, this, std::move(work));
    return timer;
}

std::size_t TaskDetailViewController::retiredViewCount() const
{
    std::size_t count = 0;
    for (const Retired& retired : retired_) {
        count += retired.views.size();
    }
    return count;
}

std::vector<CommentView*> TaskDetailViewController::commentViews() const
{
    std::vector<CommentView*> views;
    for (QWidget* view : commentsStack_->arrangedViews()) {
        // The cast relies on appendCommentViews filling the stack with nothing but what
        // makeCommentView returns. While later turns are due, the list is shorter than
        // shownComments_.
        views.push_back(static_cast<CommentView*>(view));
    }
    return views;
}

void TaskDetailViewController::considerReadMark(const QString& taskID)
{
    const std::optional<std::optional<QDateTime>> latest =
        present::orFailed([&] { return model_->store().latestActivity(taskID); });
    // The outer optional is empty when the read failed, the inner one when there is no activity;
    // neither leaves anything to mark.
    if (!latest || !*latest) {
        return;
    }
    const auto marked = markedThrough_.find(taskID);
    // A to-do marked at 10:00 is marked again for activity at 10:05, but not for activity at 10:00
    // or before.
    if (marked != markedThrough_.end() && !(**latest > marked->second)) {
        return;
    }
    // Noted before the engine gets to work, so that redraws in the meantime do not queue the same
    // mark again.
    markedThrough_[taskID] = model_->clock().now();
    model_->perform([taskID](SyncEngine& engine) -> QCoro::Task<void> {
        engine.details().markRead(taskID);
        co_return;
    });
}

void TaskDetailViewController::editComment(const QString& commentID, const std::optional<QString>& typed)
{
    const auto found = std::find_if(shownComments_.begin(), shownComments_.end(),
                                    [&](const CommentContent& c) { return c.comment.id == commentID; });
    if (found == shownComments_.end() || !model_) {
        return;
    }
    // A copy, since the thread may be rebuilt while the question is open, which would leave the
    // iterator dangling.
    const QString current = found->comment.text;
    const std::optional<QString> text = askForText(model_->prompter(), tr("Edit Comment"), {}, {}, typed.value_or(current));
    // Compared with the stored text and not with the words typed earlier, so a second try that
    // sends those words unchanged still goes through.
    if (!text || *text == current) {
        return;
    }
    // The alert has named the cause by then; the words come back to be
    // sent again, never lost.
    const auto askAgain = [pane = QPointer(this), commentID, edited = *text](const std::exception_ptr& failure) {
        if (failure && pane) {
            // The question opens on a turn of its own, after this completion has returned, and not
            // at all if the pane is deleted before then.
            QTimer::singleShot(0, pane, [pane, commentID, edited] {
                // A comment gone meanwhile has nothing left to edit.
                if (pane && pane->model_
                    && present::orFailed([&] { return pane->model_->store().fetch<CommentRecord>(commentID); }).value_or(std::nullopt)) {
                    pane->editComment(commentID, edited);
                }
            });
        }
    };
    model_->performThen(
        [commentID, edited = *text](SyncEngine& engine) -> QCoro::Task<void> {
            engine.details().editComment(commentID, edited);
            co_return;
        },
        askAgain);
}

void TaskDetailViewController::deleteComment(const QString& commentID)
{
    if (!model_ || !confirm(model_->prompter(), tr("Delete this comment?"), {}, tr("Delete"))) {
        return;
    }
    model_->perform([commentID](SyncEngine& engine) -> QCoro::Task<void> {
        engine.details().deleteComment(commentID);
        co_return;
    });
}

} // namespace tf::app
