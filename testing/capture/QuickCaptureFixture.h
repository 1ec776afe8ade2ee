#pragma once

// Test code only: a window model with Ann's Inbox and two lists, the card's
// desktop replaced (a fixed screen area, recorded sounds and returns, a
// preview store in a temporary folder whose loads wait for the test), and
// the card closed after each test.

#include "app/capture/QuickCapturePanel.h"
#include "core/media/LinkPreviews.h"
#include "kit/desktop/Sounds.h"
#include "testing/app/AppModelFixture.h"

#include <QFutureInterface>
#include <QImage>
#include <QTemporaryDir>

#include <QCoro/QCoroFuture>

namespace tf::testing {

class QuickCaptureFixture : public AppModelFixture {
protected:
    std::unique_ptr<app::AppModel> model = primary();
    QString inbox = addInbox(*model);
    QString errands = addList(*model, QStringLiteral("Errands"));
    kit::RecordedSounds sounds;
    std::vector<app::RunningApplication> returned;
    QTemporaryDir cache;
    // Every page load waits for this, then finds nothing.
    QFutureInterface<void> gate;
    std::shared_ptr<LinkPreviews> previews;
    std::unique_ptr<ModelSignals> seen = std::make_unique<ModelSignals>(*model);

    QuickCaptureFixture()
    {
        gate.reportStarted();
        QFuture<void> waiting = gate.future();
        previews = LinkPreviews::create(cache.path(), [waiting](QUrl) -> QCoro::Task<std::optional<LinkPreviews::Page>> {
            co_await waiting;
            co_return std::nullopt;
        }, [](QUrl) -> QCoro::Task<std::optional<QByteArray>> { co_return std::nullopt; });
        app::QuickCapturePanel::Desktop& desktop = app::QuickCapturePanel::desktop();
        desktop.sounds = &sounds;
        desktop.previews = previews;
        desktop.returnTo = [this](const app::RunningApplication& a) { returned.push_back(a); };
        desktop.screenArea = [] { return std::optional(QRect(0, 0, 1000, 800)); };
        desktop.takeKeyboard = {};
    }
    ~QuickCaptureFixture() override
    {
        delete app::QuickCapturePanel::current();
        gate.reportFinished();
        drainEvents();
        app::QuickCapturePanel::desktop() = {};
    }

    static app::RunningApplication editor()
    {
        return app::RunningApplication{QStringLiteral("org.example.Editor"), 99, QStringLiteral("Editor"), 0};
    }
    // Stores a picture of this size as the address's page image or icon.
    void cachePicture(const QString& address, QSize size, const char* suffix)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(cache.filePath(LinkPreviews::key(address) + QLatin1String(suffix)), "PNG"));
    }
    app::QuickCapturePanel& open(std::optional<SharedInbox::Item> item,
        std::optional<app::RunningApplication> from = std::nullopt)
    {
        app::QuickCapturePanel::present(*model, std::move(item), std::move(from));
        return *app::QuickCapturePanel::current();
    }
};

} // namespace tf::testing
