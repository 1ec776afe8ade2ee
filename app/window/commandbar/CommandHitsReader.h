#pragma once

#include "core/themes/CommandSearch.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tf {
class Store;
}

namespace tf::app {

// The command bar's full-text hits, read apart on a worker so that a
// keystroke never waits for the query: the bar goes on showing the hits it
// holds until those of the newest words arrive. One read at a time: words
// asked for while it runs leave only the newest to read after it, and an
// answer for words no longer wanted is dropped. A read under way counts as
// deferred work. Main thread only.
class CommandHitsReader : public QObject {
    Q_OBJECT

public:
    explicit CommandHitsReader(std::weak_ptr<Store> store, QObject* parent = nullptr);
    ~CommandHitsReader() override;

    // Asks for the hits of `text`'s search words; nothing to read when they
    // are held or under way already. Text without search words has no hits.
    void want(const QString& text);
    // Whether the held hits answer the words of `text`.
    bool answers(const QString& text) const;
    const std::vector<CommandSearch::Hit>& hits() const { return hits_; }

signals:
    // New hits are held, for the words last wanted.
    void hitsArrived();

private:
    void start(const QString& words);
    void finished(const QString& words, std::vector<CommandSearch::Hit> hits);

    std::weak_ptr<Store> store_;
    std::vector<CommandSearch::Hit> hits_;
    // The words the held hits answer, and the newest asked for.
    std::optional<QString> held_;
    std::optional<QString> wanted_;
    std::optional<QString> reading_;
};

} // namespace tf::app
