#pragma once

#include "app/page/PageEditor.h"
#include "app/page/PageEditorTesting.h"
#include "app/page/PageTextView.h"
#include "app/shell/AppModel.h"
#include "app/shell/DeferredWork.h"
#include "core/sync/PageReads.h"
#include "testing/app/ServerWindowsFixture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QObject>
#include <QSize>
#include <QString>
#include <QTest>
#include <QWidget>

#include <chrono>

namespace tf::testing {

// Ann and Bob each with a page editor on one to-do, against the stand-in
// server; saves wait on the test's clock, and each editor refreshes on its
// model's store changes as the detail pane does.
class TwoPageEditorsFixture : public ServerWindowsFixture {
protected:
    const QString list = st::newId(), task = st::newId();
    app::DeferredWork work{clock};
    QWidget annsHost, bobsHost;
    app::PageEditor* annsPage = nullptr;
    app::PageEditor* bobsPage = nullptr;

    void TearDown() override
    {
        delete annsPage;
        delete bobsPage;
        drainEvents();
        ServerWindowsFixture::TearDown();
    }

    app::PageEditor* open(app::AppModel& m, QWidget& host, QSize size)
    {
        auto* editor = new app::PageEditor(m, task, &host);
        app::PageEditorTesting::setDeferredWork(*editor, work);
        editor->resize(size);
        QObject::connect(&m, &app::AppModel::storeDidChange, editor, &app::PageEditor::refresh);
        return editor;
    }

    // Types as a person would, one key a turn; "\n" is Return.
    static void keys(app::PageEditor& editor, const QString& text)
    {
        for (const QChar c : text) {
            if (c == u'\n') {
                QTest::keyClick(editor.textView(), Qt::Key_Return);
            } else {
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QCoreApplication::sendEvent(editor.textView(), &press);
            }
            drainEvents();
        }
    }

    // What a device's store holds of the to-do.
    std::vector<PageBlock> blocksIn(app::AppModel& m) const
    {
        return m.store().read([&](sql::Handle& h) { return PageReads::blocks(task, h); });
    }

    std::vector<QString> subtaskTitles(app::AppModel& m) const
    {
        std::vector<QString> titles;
        for (const SubtaskRecord& s : m.store().subtasks(task))
            titles.push_back(s.title);
        return titles;
    }

    // The armed saves' wait, passed on the test's clock.
    void save()
    {
        clock.advance(std::chrono::milliseconds(350));
        drainEvents();
    }
};

} // namespace tf::testing
