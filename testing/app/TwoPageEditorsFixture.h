#pragma once

#include "app/page/PageEditor.h"
#include "app/page/PageEditorTesting.h"
#include "app/shell/AppModel.h"
#include "app/shell/DeferredWork.h"
#include "testing/app/ServerWindowsFixture.h"

#include <QObject>
#include <QSize>
#include <QString>
#include <QWidget>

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
};

} // namespace tf::testing
