#pragma once

// Test code only: a page editor over a page of every kind of line (a
// subtask, a text line, a file card, a divider, a link card and a done
// subtask) with the records behind them, a recording workspace, and
// helpers to find the lines on screen.

#include "app/page/PageAttachment.h"
#include "core/sync/SubtaskEdits.h"
#include "testing/app/PageEditorFixture.h"
#include "testing/desktop/RecordingWorkspace.h"

#include <QTest>

#include <string>

namespace tf::testing {

class PagePointerFixture : public PageEditorFixture {
protected:
    RecordingWorkspace workspace;
    QString milk = addSubtask(QStringLiteral("Buy milk"));
    QString eggs = addSubtask(QStringLiteral("Buy eggs"), true);
    FileRecord plan = file(QStringLiteral("F-1"), QStringLiteral("plan.pdf"));
    LinkRecord site = link(QStringLiteral("L-1"), QStringLiteral("https://example.com/paint"));

    // The files each preview was asked for, by name.
    std::vector<QString> previewed;

    static std::vector<PageBlock> everyKind(const QString& milk, const QString& eggs, const QString& file,
        const QString& link)
    {
        using Kind = PageBlock::Kind;
        return {PageBlock::child(Kind::subtask, milk, QStringLiteral("b-milk")),
            blockOf(QStringLiteral("b-text"), QStringLiteral("Plain words")),
            PageBlock::child(Kind::file, file, QStringLiteral("b-file")), PageBlock::divider(QStringLiteral("b-div")),
            PageBlock::child(Kind::link, link, QStringLiteral("b-link")),
            PageBlock::child(Kind::subtask, eggs, QStringLiteral("b-eggs"))};
    }

    // The page of every kind in a shown, active window, its previews
    // recorded.
    app::PageEditor* openPage() { return openPage(everyKind(milk, eggs, plan.id, site.id)); }
    app::PageEditor* openPage(const std::vector<PageBlock>& blocks)
    {
        setPage(blocks);
        app::PageEditor* editor = open();
        editor->setPreviewer([this](std::vector<FileRecord> files, std::weak_ptr<SyncEngine>) -> QCoro::Task<void> {
            for (const FileRecord& f : files)
                previewed.push_back(f.name);
            co_return;
        });
        host.resize(400, 900);
        editor->resize(400, editor->heightForWidth(400));
        host.show();
        host.activateWindow();
        EXPECT_TRUE(runUntil([&] { return host.isActiveWindow(); }));
        drainEvents();
        return editor;
    }

    // The middle of the first line holding `text`, `x` in from its left.
    static QPointF onLine(app::PageEditor& editor, const QString& text, double x)
    {
        const QRectF glyph = editor.textView()->characterRect(indexOf(editor, text));
        return {app::PageTextView::insetX + x, glyph.center().y()};
    }
    // The card of the block, in the page view's viewport.
    static QRectF cardOf(app::PageEditor& editor, const QString& blockID)
    {
        return editor.textView()->characterRect(cardIndex(editor, blockID));
    }

    static void click(app::PageTextView& view, QPointF at)
    {
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at.toPoint());
        drainEvents();
    }
    // Through a pixel beside: a move to where the pointer is already
    // sends nothing.
    static void hover(app::PageTextView& view, QPointF at)
    {
        QTest::mouseMove(view.viewport(), at.toPoint() + QPoint(1, 0));
        QTest::mouseMove(view.viewport(), at.toPoint());
        drainEvents();
    }

    FileRecord file(const QString& id, const QString& name, const QString& state = QStringLiteral("ready"))
    {
        FileRecord f;
        f.id = id;
        f.taskID = task;
        f.listID = list;
        f.name = name;
        f.contentType = QStringLiteral("application/pdf");
        f.byteSize = 1000;
        f.state = state;
        model->store().write([&](sql::Handle& h) { RowCoding::insert(h, f); });
        return f;
    }

    // Written as it came from someone else, whatever its address.
    LinkRecord link(const QString& id, const QString& url)
    {
        LinkRecord l;
        l.id = id;
        l.taskID = task;
        l.listID = list;
        l.url = url;
        l.position = QStringLiteral("a0");
        model->store().write([&](sql::Handle& h) {
            if (!RowCoding::update(h, l))
                RowCoding::insert(h, l);
        });
        return l;
    }

    // The first character of the line holding `text` (or the card with
    // the attachment at that index).
    static int indexOf(app::PageEditor& editor, const QString& text)
    {
        return int(editor.storage().text().indexOf(text));
    }
    static int cardIndex(app::PageEditor& editor, const QString& blockID)
    {
        for (const app::PageEditor::Paragraph& line : editor.paragraphs())
            if (line.attachment && app::PageAttachment::blockID(*line.attachment) == blockID)
                return line.range.location;
        return -1;
    }

    static std::string described(const std::optional<app::PageEditor::ItemHit>& hit)
    {
        if (!hit)
            return "none";
        return (PageBlock::rawValue(hit->kind) + u' ' + hit->key.value_or(QStringLiteral("-")) + u' '
            + hit->blockID.value_or(QStringLiteral("-")) + u' ' + QString::number(hit->offset))
            .toStdString();
    }

    bool done(const QString& id) const
    {
        const auto subtask = model->store().fetch<SubtaskRecord>(id);
        return subtask && subtask->completed;
    }
};

} // namespace tf::testing
