#pragma once

#include "app/shell/DeferredWork.h"
#include "core/store/Store.h"
#include "platform/async/ReleaseOffThread.h"
#include "platform/async/Subscribers.h"
#include "platform/async/WorkPool.h"

#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace tf::app {

// The wholes of a list reader's questions, read on a worker and held: a held
// whole answers its question until the store tells a commit. One read at a
// time: questions asked while it runs leave only the newest to read after
// it, and an answer that a commit or a newer question superseded is never
// held. A read under way counts as deferred work, until it ends or this is
// destroyed. Main thread only.
template <class Question, class Whole>
class WholeReads {
public:
    // A question with the commits the store had told when it was asked.
    struct Asked {
        Question question;
        std::uint64_t commits = 0;
        bool operator==(const Asked&) const = default;
    };
    struct Held {
        Asked asked;
        std::shared_ptr<const Whole> whole;
    };
    // Runs on a worker; null leaves nothing held.
    using Work = std::function<std::shared_ptr<const Whole>()>;
    // Called here as a read starts, with the whole held then, for the work
    // that reads the question.
    using Launch = std::function<Work(const Question&, std::shared_ptr<const Whole>)>;
    // Told once the whole of the question last wanted is held.
    using Arrived = std::function<void(const Question&)>;

    WholeReads(const std::weak_ptr<Store>& store, Launch launch, Arrived arrived)
        : launch_(std::move(launch)), arrived_(std::move(arrived))
    {
        if (const std::shared_ptr<Store> opened = store.lock()) {
            commitsSubscription_ = opened->onChange([commits = commits_](const StoreChange&) { ++*commits; });
        }
    }
    WholeReads(const WholeReads&) = delete;
    WholeReads& operator=(const WholeReads&) = delete;

    // A read still under way ends on its worker, its answer unheard: its
    // count of deferred work ends here.
    ~WholeReads()
    {
        commitsSubscription_.cancel();
        if (reading_) {
            DeferredWork::shared().finish();
        }
    }

    // The question as the store stands now.
    Asked ask(Question question) const { return {std::move(question), commits_->load()}; }

    // The question whose whole is worth showing when a read ends.
    void want(const Asked& asked) { wanted_ = asked; }

    // The whole held for the question, or null.
    std::shared_ptr<const Whole> answer(const Asked& asked) const
    {
        return holds(asked) ? held_->whole : nullptr;
    }

    // The whole last held, whether or not it still answers.
    const std::optional<Held>& held() const { return held_; }

    // The whole held before may be the last hold on many records: freed
    // apart.
    void hold(const Asked& asked, std::shared_ptr<const Whole> whole)
    {
        std::optional<Held> old = std::exchange(held_, Held{asked, std::move(whole)});
        if (old) {
            releaseOffThread(std::move(old->whole));
        }
    }

    // Wants the question and reads it now, or after the read under way.
    void read(const Asked& asked)
    {
        wanted_ = asked;
        if (!reading_) {
            start(asked);
        }
    }

private:
    bool holds(const Asked& asked) const { return held_ && held_->asked == asked; }

    void start(const Asked& asked)
    {
        reading_ = asked;
        DeferredWork::shared().begin();
        auto* watcher = new QFutureWatcher<std::shared_ptr<const Whole>>(&watchers_);
        QObject::connect(watcher, &QFutureWatcherBase::finished, &watchers_, [this, watcher, asked] {
            watcher->deleteLater();
            // Taken, not copied: the watcher's copy would be the last hold
            // on an answer left unheld, freed with the watcher here.
            finished(asked, watcher->future().takeResult());
            DeferredWork::shared().finish();
        });
        watcher->setFuture(QtConcurrent::run(&workPool(), launch_(asked.question, held_ ? held_->whole : nullptr)));
    }

    void finished(const Asked& asked, std::shared_ptr<const Whole> whole)
    {
        reading_.reset();
        if (wanted_ != asked) {
            // Superseded: only the newest question is worth reading, unless
            // what is held answers it already.
            drop(std::move(whole));
            if (wanted_ && !holds(*wanted_)) {
                start(*wanted_);
            }
            return;
        }
        // A commit since the question was asked: its post asks again.
        if (asked.commits != commits_->load() || !whole) {
            drop(std::move(whole));
            return;
        }
        hold(asked, std::move(whole));
        arrived_(asked.question);
    }

    // An answer not held may be the last hold on a whole list's records:
    // freed apart, as a held one is when replaced.
    static void drop(std::shared_ptr<const Whole> whole)
    {
        if (whole) {
            releaseOffThread(std::move(whole));
        }
    }

    Launch launch_;
    Arrived arrived_;
    // Counted as the store tells each commit.
    std::shared_ptr<std::atomic<std::uint64_t>> commits_ = std::make_shared<std::atomic<std::uint64_t>>(0);
    Subscription commitsSubscription_;
    std::optional<Held> held_;
    std::optional<Asked> wanted_;
    std::optional<Asked> reading_;
    // The parent of each read's watcher, which goes with this.
    QObject watchers_;
};

} // namespace tf::app
