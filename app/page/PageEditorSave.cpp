// Saving: the text read back into blocks (PageEditorSaveRead.cpp), diffed
// against the base the text was rendered from, and written as new subtasks,
// renamed subtasks and page edits, in that order, through the live session
// when it is the base's page. A failed save keeps the typed text and stays dirty:
// the next change, or leaving the page, saves it again.
#include "app/page/PageEditor.h"

#include "app/page/PageFormatBar.h"
#include "app/page/PageWriter.h"
#include "app/shell/AppModel.h"
#include "app/shell/DeferredWork.h"
#include "app/shell/ShowError.h"
#include "core/pages/PageBodyCache.h"
#include "core/pages/PageText.h"
#include "core/sync/PageSession.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"

#include <QCoro/QCoroTimer>

#include <chrono>

namespace tf::app {

struct PageEditor::SaveJob {
    QString taskID;
    std::optional<PageBase> base;
    std::shared_ptr<PageSession> session;
    std::vector<PageBlock> blocks;
    std::vector<NewSubtask> newSubtasks;
    std::vector<RetitledSubtask> retitledSubtasks;
    QHash<QString, Placement> placements;
    std::vector<PageEdit> edits;
    std::vector<PageBlock> putBack;
    // The base's blocks and the ids drawn from it, for the blocks the
    // editor never drew.
    PageBodyCache::Blocks saved;
    QSet<QString> drawn;
    DeferredWork* work = nullptr;
    bool aside = true;
};

void PageEditor::save()
{
    saveWritten(true);
}

void PageEditor::saveWritten(bool aside)
{
    if (saveTask_) {
        saveTask_->cancel();
        saveTask_.reset();
    }
    if (!dirty_)
        return;
    if (saving_ != 0) {
        scheduleSave();
        return;
    }
    dirty_ = false;
    SaveBlocks read = blocksOnPage(&readAsShown_);
    std::vector<QString> refs;
    for (const Paragraph& line : paragraphs(nullptr, true)) {
        if (line.info && line.info->kind == PageBlock::Kind::subtask && line.info->ref)
            refs.push_back(*line.info->ref);
    }
    QSet<QString> known;
    for (const SubtaskRecord& subtask : children_.subtasks)
        known.insert(subtask.id);
    std::vector<QString> making;
    for (const NewSubtask& subtask : read.newSubtasks)
        making.push_back(subtask.id);
    auto job = std::make_shared<SaveJob>();
    job->taskID = taskID_;
    job->base = base_;
    job->session = base_ && session_ && session_->pageID() == base_->pageID ? session_ : nullptr;
    job->blocks = std::move(read.blocks);
    job->newSubtasks = std::move(read.newSubtasks);
    job->retitledSubtasks = std::move(read.retitledSubtasks);
    job->placements = PageText::subtaskPlacements(refs, known, making);
    // Read once from the cache, not copied: the base's blocks are the page's.
    job->saved = base_ ? PageBodyCache::blocksOf(base_->body) : nullptr;
    job->drawn = drawnIDs_;
    job->work = work_;
    job->aside = aside;
    ++saving_;
    work_->begin();
    DeferredWork::unsaved().begin();
    static_cast<void>(runSave(QPointer<PageEditor>(this), writer_, std::move(job)));
}

void PageEditor::finishSaveJob(SaveJob& job)
{
    if (job.saved)
        job.putBack = keepHiddenBlocks(job.blocks, *job.saved, job.drawn);
    const std::vector<PageBlock> none;
    job.edits = PageText::edits(job.saved ? *job.saved : none, job.blocks);
}

void PageEditor::saveFoundNothing()
{
    --saving_;
    readAsShown_.reset();
    emit saveDidFinish();
    refreshLater();
}

QCoro::Task<void> PageEditor::runSave(QPointer<PageEditor> editor, std::shared_ptr<PageWriter> writer,
    std::shared_ptr<SaveJob> job)
{
    // The page read on one turn, the edits worked out on the next: each
    // fits a frame on a long page, both together did not.
    if (job->aside)
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    finishSaveJob(*job);
    if (job->edits.empty() && job->newSubtasks.empty() && job->retitledSubtasks.empty()) {
        if (editor)
            editor->saveFoundNothing();
        job->work->finish();
        DeferredWork::unsaved().finish();
        co_return;
    }
    std::optional<PageBase> result;
    std::exception_ptr failure;
    try {
        for (const NewSubtask& subtask : job->newSubtasks)
            co_await writer->addSubtask(job->taskID, subtask.title, subtask.completed,
                job->placements.value(subtask.id, Placement::bottom()), subtask.id);
        for (const RetitledSubtask& subtask : job->retitledSubtasks)
            co_await writer->renameSubtask(subtask.id, subtask.title);
        if (job->edits.empty())
            result = job->base;
        else
            result = co_await writer->editPage(job->taskID, job->base, job->edits, job->session, job->aside);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && editor)
        editor->showSaveFailure(failure);
    writer->nudge();
    // Told first: a save it starts at once keeps quitting waiting.
    if (editor)
        editor->saveFinished(failure ? std::nullopt : result, job->blocks, job->putBack, failure != nullptr);
    job->work->finish();
    DeferredWork::unsaved().finish();
}

void PageEditor::showSaveFailure(const std::exception_ptr& failure)
{
    if (model_.prompter())
        showError(failure, *model_.prompter(), window());
}

void PageEditor::saveFinished(const std::optional<PageBase>& base, const std::vector<PageBlock>& blocks,
    const std::vector<PageBlock>& putBack, bool failed)
{
    --saving_;
    if (base && readAsShown_)
        landed_ = Landed{base->body, putBack};
    if (base) {
        base_ = base;
        // Those put back were never drawn: drawn, the next save would drop
        // them. Most others are drawn already: looked up, not copied in again.
        QSet<QString> hidden;
        for (const PageBlock& block : putBack)
            hidden.insert(block.id);
        for (const PageBlock& block : blocks)
            if (!drawnIDs_.contains(block.id) && !hidden.contains(block.id))
                drawnIDs_.insert(block.id);
    }
    // The typed text stays on screen, not yet saved: no re-render over it.
    if (failed)
        dirty_ = true;
    emit saveDidFinish();
    refresh();
    landed_.reset();
    readAsShown_.reset();
}

void PageEditor::leave()
{
    if (leaving_)
        return;
    leaving_ = true;
    if (formatBar_)
        formatBar_->hide();
    if (saveTask_) {
        saveTask_->cancel();
        saveTask_.reset();
    }
    static_cast<void>(finishLeaving(QPointer<PageEditor>(this), session_));
}

void PageEditor::saveForQuit()
{
    if (saving_ == 0) {
        saveWritten(false);
        return;
    }
    // What was typed after the running save began is stored once it ends.
    DeferredWork::unsaved().begin();
    static_cast<void>(saveAfterRunningSave(QPointer<PageEditor>(this)));
}

QCoro::Task<void> PageEditor::saveAfterRunningSave(QPointer<PageEditor> editor)
{
    using namespace std::chrono_literals;
    while (editor && editor->saving_ > 0)
        co_await QCoro::sleepFor(50ms);
    if (editor)
        editor->saveWritten(false);
    DeferredWork::unsaved().finish();
}

QCoro::Task<void> PageEditor::finishLeaving(QPointer<PageEditor> editor, std::shared_ptr<PageSession> session)
{
    using namespace std::chrono_literals;
    while (editor && editor->saving_ > 0)
        co_await QCoro::sleepFor(50ms);
    if (editor)
        editor->saveWritten(false);
    while (editor && editor->saving_ > 0)
        co_await QCoro::sleepFor(50ms);
    if (session)
        co_await session->close();
    if (editor)
        editor->deleteLater();
}

} // namespace tf::app
