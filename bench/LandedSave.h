#pragma once

// A page's save brought to its end before a step is timed: the page is
// written beside the window's loop, so a save still running when the timed
// step starts keeps every refresh from rendering, and the step would time a
// refresh that draws nothing.

#include "app/page/PageEditor.h"
#include "bench/OfflineModel.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace tf::bench {

inline void saveLanded(app::PageEditor& editor)
{
    editor.save();
    while (editor.hasUnsavedText())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    settleEvents();
}

} // namespace tf::bench
