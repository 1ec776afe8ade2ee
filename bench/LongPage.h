#pragma once

// A to-do whose page holds `blocks`, in an offline account, open in an
// editor 400 points wide in a shown window: where the page benchmarks type.

#include "bench/OfflineModel.h"

#include "app/page/PageEditor.h"
#include "core/pages/PageBlock.h"
#include "core/pages/PageText.h"
#include "core/sync/PageEdits.h"
#include "core/sync/SyncEngine.h"
#include "core/sync/TaskEdits.h"

#include <QTemporaryDir>
#include <QWidget>

#include <memory>
#include <vector>

namespace tf::bench {

// Line `i` of a long page: text of an ordinary length, each line its own.
inline QString pageLine(int i)
{
    return QStringLiteral("Line %1 of the page, with a few words of ordinary length.").arg(i);
}

struct LongPage {
    QTemporaryDir dir;
    std::unique_ptr<app::AppModel> model = offlineModel(dir);
    QString task;
    // Declared after the model, so that the editor goes first.
    QWidget window;
    app::PageEditor* editor = nullptr;

    explicit LongPage(const std::vector<PageBlock>& blocks)
    {
        const QString list = model->engine().tasks().createList(QStringLiteral("Bench")).id;
        task = model->engine().tasks().createTask(list, QStringLiteral("Page"), {}).id;
        model->engine().pages().editPage(task, PageText::edits({}, blocks));
        window.resize(400, 720);
        window.show();
        editor = new app::PageEditor(*model, task, &window);
        editor->resize(400, editor->heightForWidth(400));
        editor->show();
    }
};

} // namespace tf::bench
