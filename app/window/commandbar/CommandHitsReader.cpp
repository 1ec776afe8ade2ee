#include "app/window/commandbar/CommandHitsReader.h"

#include "app/shell/DeferredWork.h"
#include "core/store/Store.h"
#include "core/themes/StoreCommandHits.h"
#include "platform/async/WorkPool.h"

#include <QFutureWatcher>
#include <QtConcurrent>

namespace tf::app {
namespace {

std::vector<CommandSearch::Hit> hitsAt(const std::weak_ptr<Store>& handle, const QString& words)
{
    const std::shared_ptr<Store> store = handle.lock();
    return store ? themes::commandHits(*store, words) : std::vector<CommandSearch::Hit>{};
}

} // namespace

CommandHitsReader::CommandHitsReader(std::weak_ptr<Store> store, QObject* parent)
    : QObject(parent), store_(std::move(store))
{
}

// A read still under way ends on its worker, its answer unheard: its count
// of deferred work ends here.
CommandHitsReader::~CommandHitsReader()
{
    if (reading_) {
        DeferredWork::shared().finish();
    }
}

void CommandHitsReader::want(const QString& text)
{
    const std::optional<QString> words = CommandSearch::searchWords(text);
    if (!words) {
        // Nothing to read; the held hits stay for the next words.
        return;
    }
    wanted_ = words;
    if (held_ == words || reading_) {
        return;
    }
    start(*words);
}

bool CommandHitsReader::answers(const QString& text) const
{
    const std::optional<QString> words = CommandSearch::searchWords(text);
    return !words || held_ == words;
}

void CommandHitsReader::start(const QString& words)
{
    reading_ = words;
    DeferredWork::shared().begin();
    auto* watcher = new QFutureWatcher<std::vector<CommandSearch::Hit>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, words] {
        watcher->deleteLater();
        finished(words, watcher->result());
        DeferredWork::shared().finish();
    });
    watcher->setFuture(QtConcurrent::run(&workPool(), hitsAt, store_, words));
}

void CommandHitsReader::finished(const QString& words, std::vector<CommandSearch::Hit> hits)
{
    reading_.reset();
    if (wanted_ != words) {
        // Superseded: only the newest words are worth reading.
        start(*wanted_);
        return;
    }
    hits_ = std::move(hits);
    held_ = words;
    emit hitsArrived();
}

} // namespace tf::app
