#pragma once

// Test code only: the widget program over a temporary group container, on
// a hand-driven clock pinned to 2026-05-04 10:00 UTC, with a recording
// opener, a light or dark desktop by hand and an in-memory secret store.

#include "core/handoff/WidgetSnapshot.h"
#include "extensions/widget/WidgetHost.h"
#include "extensions/widget/WidgetOpener.h"
#include "kit/desktop/AppearanceService.h"
#include "platform/clock/Clock.h"
#include "platform/keychain/MemorySecretStore.h"
#include "platform/session/SessionState.h"
#include "platform/session/TimeChanges.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tf::widget::testing {

class RecordingOpener final : public WidgetOpener {
public:
    std::vector<std::optional<QUrl>> opened;
    void open(const std::optional<QUrl>& link) override { opened.push_back(link); }
};

inline WidgetSnapshot::Item item(const QString& id, const QString& title, std::optional<QString> due = std::nullopt,
    bool starred = false)
{
    return {id, title, QStringLiteral("Inbox"), false, starred, std::move(due)};
}

// Runs the event loop until `done` holds; false after 10 s (a hang, not a
// timing check).
inline bool eventsUntil(const std::function<bool()>& done)
{
    QElapsedTimer guard;
    guard.start();
    while (!done() && guard.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return done();
}

// The program's surroundings, for fixtures that have another base.
class WidgetPieces {
protected:
    static constexpr const char* kToday = "2026-05-04";
    QTemporaryDir container;
    FakeClock clock{QDateTime(QDate(2026, 5, 4), QTime(10, 0), Qt::UTC)};
    TimeChanges time;
    SessionState session;
    kit::AppearanceService appearance;
    RecordingOpener opener;
    MemorySecretStore secrets;
    std::unique_ptr<WidgetHost> host;

    WidgetPieces() { appearance.setOverride(false); }

    std::optional<QString> base() const { return container.path(); }

    WidgetHost& startHost(std::function<std::shared_ptr<ApiTransport>(QNetworkAccessManager*)> transport = {})
    {
        host = std::make_unique<WidgetHost>(WidgetHost::Setup{.base = base(),
            .clock = &clock,
            .zone = QTimeZone::utc(),
            .time = &time,
            .session = &session,
            .appearance = &appearance,
            .opener = &opener,
            .ticks = {.base = base(), .secrets = &secrets, .transport = std::move(transport)}});
        host->start();
        return *host;
    }

    // Replaces "widget.json" whole, as the main program does, unless it
    // holds that already.
    void publish(const WidgetSnapshot& snapshot) const { snapshot.save(base()); }

    static WidgetSnapshot today(std::vector<WidgetSnapshot::Item> items)
    {
        WidgetSnapshot s;
        s.date = QString::fromLatin1(kToday);
        s.count = static_cast<std::int64_t>(items.size());
        s.items = std::move(items);
        return s;
    }
};

class WidgetFixture : public ::testing::Test, protected WidgetPieces {};

} // namespace tf::widget::testing
