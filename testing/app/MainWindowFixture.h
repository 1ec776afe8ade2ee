#pragma once

// Test code only: a main window over a window model of AppModelFixture,
// with screens, the window's activity and the automation mode given by the
// test, settings in the fixture's defaults file and the test's clock.

#include "app/window/MainWindowController.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "testing/app/AppModelFixture.h"
#include "testing/store/RecordMakers.h"

#include <memory>
#include <vector>

namespace tf::testing {

class MainWindowFixture : public AppModelFixture {
protected:
    std::vector<QRect> screens{QRect(0, 0, 1920, 1080)};
    bool windowActive = true;
    bool automation = false;

    MainWindowFixture() { qunsetenv("TF_REDUCE_MOTION"); }

    app::MainWindowController::Options options()
    {
        app::MainWindowController::Options o;
        o.settings = &defaults;
        o.automation = automation;
        o.screenAreas = [this] { return screens; };
        o.windowIsActive = [this] { return windowActive; };
        return o;
    }

    std::unique_ptr<app::MainWindowController> makeWindow(app::AppModel& model)
    {
        return std::make_unique<app::MainWindowController>(model, options());
    }

    // A stored synced setting, told to the window as a store change.
    void putSetting(app::AppModel& model, const QString& key, const QString& value)
    {
        SettingRecord s = makeSetting(QStringLiteral("s-") + key, account.userID);
        s.key = key;
        s.value = value;
        model.store().write([&](sql::Handle& h) {
            if (!RowCoding::update(h, s)) {
                RowCoding::insert(h, s);
            }
        });
        model.noteStoreChange();
        drainEvents();
    }

    QString putTask(app::AppModel& model, const QString& listID, const QString& title)
    {
        return model.engine().tasks().createTask(listID, title, {}).id;
    }
};

} // namespace tf::testing
