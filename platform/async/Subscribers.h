#pragma once

// Any number of handlers of one kind of notice, called in the order they
// were added, on the thread that notifies. A handler stays until its
// Subscription is cancelled (dropping the token does not cancel it, so a
// caller that never stops listening needs not keep it). A handler that
// throws is reported and the others are still called; the notifier never
// sees the exception. A handler may add or cancel handlers while it runs:
// the change counts from the next notice on.

#include <QString>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace tf {

class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}

    // Removes the handler; once it returns no call of it starts.
    void cancel()
    {
        if (auto cancel = std::exchange(cancel_, nullptr))
            cancel();
    }

private:
    std::function<void()> cancel_;
};

template <class... Args>
class Subscribers {
public:
    using Handler = std::function<void(Args...)>;
    // Told what a throwing handler threw.
    using Reporter = std::function<void(const QString&)>;

    Subscribers() = default;
    Subscribers(const Subscribers&) = delete;
    Subscribers& operator=(const Subscribers&) = delete;

    // An empty handler adds nothing.
    Subscription add(Handler handler)
    {
        if (!handler)
            return {};
        auto entry = std::make_shared<Entry>();
        entry->handler = std::move(handler);
        {
            std::lock_guard lock(state_->lock);
            state_->entries.push_back(entry);
        }
        std::weak_ptr<State> state = state_;
        return Subscription([state, entry] {
            if (const auto s = state.lock()) {
                std::lock_guard lock(s->lock);
                entry->active = false;
                std::erase(s->entries, entry);
            }
        });
    }

    void setReporter(Reporter reporter)
    {
        std::lock_guard lock(state_->lock);
        state_->reporter = std::move(reporter);
    }

    explicit operator bool() const
    {
        std::lock_guard lock(state_->lock);
        return !state_->entries.empty();
    }

    void operator()(Args... args) const
    {
        std::vector<std::shared_ptr<Entry>> current;
        Reporter reporter;
        {
            std::lock_guard lock(state_->lock);
            current = state_->entries;
            reporter = state_->reporter;
        }
        for (const auto& entry : current) {
            if (!entry->active)
                continue;
            try {
                entry->handler(args...);
            } catch (const std::exception& e) {
                report(reporter, QString::fromUtf8(e.what()));
            } catch (...) {
                report(reporter, QStringLiteral("an unknown exception"));
            }
        }
    }

private:
    struct Entry {
        Handler handler;
        std::atomic<bool> active{true};
    };
    struct State {
        mutable std::mutex lock;
        std::vector<std::shared_ptr<Entry>> entries;
        Reporter reporter;
    };

    static void report(const Reporter& reporter, const QString& what)
    {
        const QString text = QStringLiteral("A handler failed: %1").arg(what);
        if (reporter) {
            try {
                reporter(text);
                return;
            } catch (...) {
            }
        }
        qWarning("%s", qUtf8Printable(text));
    }

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace tf
