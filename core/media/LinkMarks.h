#pragma once

#include "core/media/LinkPreviews.h"
#include "platform/async/OneShot.h"

#include <QCache>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QMutex>
#include <QSet>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace tf {

// The small square picture beside a web link: the page's picture, else its
// site icon, decoded once at the size it is shown. Remembers addresses that
// have none. known() may be called from any thread, drawing code included;
// load() runs on the thread that owns the preview store, and the marks
// must outlive their loads.
class LinkMarks {
public:
    static constexpr int maxFetches = 4;
    static constexpr int pixels = 96;
    static constexpr int keep = 400;
    static constexpr int emptyLimit = 1600;

    enum class Kind { picture, icon };
    struct Mark {
        QImage image;
        Kind kind = Kind::picture;
    };
    struct State {
        enum class Is { mark, unknown, none };
        Is is = Is::unknown;
        std::optional<Mark> mark;
    };

    // Lets at most `limit` callers hold a turn; the others wait and get
    // theirs strictly in the order they asked, a released turn passing
    // straight to the oldest waiter. Single-threaded.
    class Gate {
    public:
        explicit Gate(int limit = maxFetches) : limit_(limit) {}
        QCoro::Task<void> acquire();
        void release();
        int running() const { return running_; }
        std::size_t waiting() const { return waiting_.size(); }

    private:
        int limit_;
        int running_ = 0;
        std::deque<OneShot<std::monostate>> waiting_;
    };

    // Asked once a waiter has its turn; true gives the turn back unused.
    using Cancelled = std::function<bool()>;

    explicit LinkMarks(std::shared_ptr<LinkPreviews> previews);
    static std::shared_ptr<LinkMarks> shared();
    // The shared marks when they have been made, else null; never makes them.
    static std::shared_ptr<LinkMarks> sharedIfMade();

    const std::shared_ptr<LinkPreviews>& previews() const { return previews_; }
    Gate& gate() { return gate_; }

    State known(const QString& address) const;
    // Never fails. Only page fetches pass the gate: an address whose preview
    // is cached is decoded at once.
    QCoro::Task<State> load(QString address, Cancelled cancelled = {});
    // The next load looks again.
    void forget(const QString& address);
    // Records an address as having no mark; reaching the limit empties the
    // record first, so it stays bounded.
    void markEmpty(const QString& address);
    int emptyCount() const;

    // The file as a square of `pixels` on its shorter side (at most four
    // times that on the longer before the cut), cut from the middle.
    static std::optional<QImage> squareImage(const QString& path);

private:
    static std::optional<Mark> decode(const LinkPreviews::Files& files);

    std::shared_ptr<LinkPreviews> previews_;
    mutable QMutex lock_;
    mutable QCache<QString, Mark> marks_;
    QSet<QString> empty_;
    Gate gate_;
};

} // namespace tf
