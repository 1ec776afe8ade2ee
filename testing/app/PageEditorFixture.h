#pragma once

// Test code only: a page editor over a window model of AppModelFixture, for
// one to-do whose page and subtasks are written through the real engine; a
// writer that records the save's calls (and can refuse one or hold the page
// edit) and a counter of deferred work on the test's clock.

#include "app/page/PageEditor.h"
#include "app/page/PageEditorTesting.h"
#include "app/page/PageTextView.h"
#include "app/page/PageWriter.h"
#include "app/shell/ThemeColor.h"
#include "app/shell/DeferredWork.h"
#include "core/model/records/FileRecord.h"
#include "core/pages/PageText.h"
#include "core/store/RowCoding.h"
#include "core/sync/PageEdits.h"
#include "core/sync/PageReads.h"
#include "core/model/values/UUIDv7.h"
#include "core/sync/PageSession.h"
#include "core/sync/SubtaskEdits.h"
#include "core/sync/TaskEdits.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"
#include "platform/async/Blocking.h"
#include "platform/error/TfError.h"
#include "testing/app/AppModelFixture.h"
#include "testing/app/Gallery.h"

#include <QCoro/QCoroTimer>

#include <chrono>
#include <memory>

namespace tf::testing {

class RecordingWriter : public app::PageWriter {
public:
    explicit RecordingWriter(app::AppModel& model) : model_(model) {}

    std::vector<QString> calls;
    // "add", "rename" or "edit": that call throws.
    QString refuse;
    // While set, the page edit waits.
    bool hold = false;

    QCoro::Task<void> addSubtask(QString taskID, QString title, bool completed, Placement placement,
        QString id) override
    {
        calls.push_back(QStringLiteral("add ") + title + (completed ? QStringLiteral(" done") : QString())
            + QStringLiteral(" ") + placementWord(placement));
        check(QStringLiteral("add"));
        model_.engine().subtasks().addSubtask(taskID, title, completed, placement, id);
        co_return;
    }

    QCoro::Task<void> renameSubtask(QString id, QString title) override
    {
        calls.push_back(QStringLiteral("rename ") + title);
        check(QStringLiteral("rename"));
        model_.engine().subtasks().renameSubtask(id, title);
        co_return;
    }

    QCoro::Task<std::optional<PageBase>> editPage(QString taskID, std::optional<PageBase> base,
        std::vector<PageEdit> edits, std::shared_ptr<PageSession> session, bool) override
    {
        calls.push_back(session ? QStringLiteral("edit session") : QStringLiteral("edit engine"));
        while (hold)
            co_await QCoro::sleepFor(std::chrono::milliseconds(2));
        check(QStringLiteral("edit"));
        co_return model_.engine().pages().editPage(taskID, base, edits);
    }

    void nudge() override { calls.push_back(QStringLiteral("nudge")); }

private:
    static QString placementWord(const Placement& placement)
    {
        switch (placement.kind) {
        case Placement::Case::before:
            return QStringLiteral("before ") + placement.id;
        case Placement::Case::after:
            return QStringLiteral("after ") + placement.id;
        case Placement::Case::top:
            return QStringLiteral("top");
        case Placement::Case::bottom:
            break;
        }
        return QStringLiteral("bottom");
    }

    void check(const QString& call) const
    {
        if (refuse == call)
            throw TfError(QStringLiteral("The server refused it"));
    }

    app::AppModel& model_;
};

class PageEditorFixture : public AppModelFixture {
protected:
    std::unique_ptr<app::AppModel> model = primary();
    QString list = addList(*model, QStringLiteral("Home"));
    QString task = model->engine().tasks().createTask(list, QStringLiteral("Paint the fence"), {}).id;
    app::DeferredWork work{clock};
    std::shared_ptr<RecordingWriter> writer = std::make_shared<RecordingWriter>(*model);
    QWidget host;

    PageEditorFixture() { host.resize(400, 600); }
    ~PageEditorFixture() override
    {
        drainEvents();
        blockOn(model->shutdown());
    }

    void setPage(const std::vector<PageBlock>& blocks)
    {
        const std::vector<PageBlock> now =
            model->store().read([&](sql::Handle& h) { return PageReads::blocks(task, h); });
        model->engine().pages().editPage(task, PageText::edits(now, blocks));
    }

    std::vector<PageBlock> storedBlocks() const
    {
        const auto page = PageReads::page(model->store(), task);
        return page ? PageBase::blocksOf(page->body) : std::vector<PageBlock>();
    }

    // The file "plan-<n>.pdf" of the page's to-do, still uploading.
    QString addUploadingFile(int n)
    {
        FileRecord file;
        file.id = QStringLiteral("F-%1").arg(n);
        file.taskID = task;
        file.listID = list;
        file.name = QStringLiteral("plan-%1.pdf").arg(n);
        file.contentType = QStringLiteral("application/pdf");
        file.byteSize = 1000;
        file.state = QStringLiteral("uploading");
        model->store().write([&](sql::Handle& h) { RowCoding::insert(h, file); });
        return file.id;
    }

    QString addSubtask(const QString& title, bool completed = false)
    {
        return model->engine()
            .subtasks()
            .addSubtask(task, title, completed, Placement::bottom(), UUIDv7::generate(clock.now()))
            .id;
    }

    // An editor with the recording writer and the test's counter; its first
    // refresh has run on the real ones, which wrote nothing.
    app::PageEditor* open()
    {
        auto* editor = new app::PageEditor(*model, task, &host);
        app::PageEditorTesting::setWriter(*editor, writer);
        app::PageEditorTesting::setDeferredWork(*editor, work);
        editor->resize(400, 200);
        editor->show();
        drainEvents();
        return editor;
    }

    // A text block with its id first.
    static PageBlock blockOf(const QString& id, const QString& words, std::optional<PageBlock::Style> style = std::nullopt,
        const std::vector<PageMark>& marks = {})
    {
        return PageBlock::textBlock(words, style, marks, id);
    }

    // An editor `top` pixels down the shown, active host, its page view
    // focused with `selection` selected.
    app::PageEditor* openFocused(const std::vector<PageBlock>& blocks, kit::TextRange selection, int top = 0)
    {
        setPage(blocks);
        app::PageEditor* editor = open();
        editor->move(0, top);
        host.show();
        host.activateWindow();
        EXPECT_TRUE(runUntil([&] { return host.isActiveWindow(); }));
        editor->textView()->setFocus(Qt::OtherFocusReason);
        editor->textView()->setSelectedRange(selection);
        drainEvents();
        return editor;
    }

    // The editor at the pictures' width on its look's backdrop, the host
    // fitted round it, saved in `gallery` as `name`.
    bool savePicture(const Gallery& gallery, app::PageEditor& editor, const QString& name)
    {
        fillBackdrop(host, app::themeColor(model->palette().colors.bgRaised));
        drainEvents();
        editor.resize(400, editor.heightForWidth(400));
        host.resize(editor.size());
        drainEvents();
        return gallery.save(host, name);
    }

    // The stored look: "light" or "dark".
    void setAppearance(const char* mode)
    {
        SettingRecord s = makeSetting(QStringLiteral("s-appearance"), account.userID);
        s.key = QStringLiteral("appearance");
        s.value = QString::fromLatin1(mode);
        model->store().write([&](sql::Handle& h) {
            if (!RowCoding::update(h, s))
                RowCoding::insert(h, s);
        });
        model->noteStoreChange();
        drainEvents();
    }

    // Types as a person would: a change of the text view, not the editor's.
    static void type(app::PageEditor& editor, int at, const QString& text)
    {
        app::PageTextView* view = editor.textView();
        view->setSelectedRange({at, 0});
        view->textCursor().insertText(text);
    }

    // The page as the key model sees it, one word a line: kind, style and
    // completion, then the text ("text/bullet:one", "subtask+done:milk").
    static std::vector<QString> shape(app::PageEditor& editor)
    {
        std::vector<QString> out;
        for (const PageKeys::Line& line : editor.keyState(false).state.lines) {
            QString word = PageBlock::rawValue(line.kind);
            if (line.style)
                word += QLatin1Char('/') + PageBlock::rawValue(*line.style);
            if (line.done)
                word += QStringLiteral("+done");
            out.push_back(word + QLatin1Char(':') + line.text);
        }
        return out;
    }

    // Runs the armed save: its wait passes on the test's clock.
    void passSaveDelay()
    {
        clock.advance(std::chrono::milliseconds(350));
        drainEvents();
    }
};

} // namespace tf::testing
