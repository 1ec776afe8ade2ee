#pragma once

#include "core/net/SyncStatus.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tf {

// What the small sync indicator shows for a status: nothing while all is
// well, a turning symbol while a round runs (kept a little while after it
// started), a warning with the sentence after a problem.
class SyncIndicator {
public:
    enum class Kind { offline, couldntSync, limited, syncing };

    // Seconds the turning symbol stays after a round started.
    static constexpr double minimumShown = 2;

    static std::optional<SyncIndicator> look(const SyncStatus& status, const std::optional<QDateTime>& lastStarted,
        const QDateTime& now, double minimumShown = SyncIndicator::minimumShown);

    Kind kind() const { return kind_; }
    // The status's sentence; empty for syncing.
    const QString& text() const { return text_; }
    // The symbol image's name.
    QString symbol() const;

    friend bool operator==(const SyncIndicator&, const SyncIndicator&) = default;

private:
    SyncIndicator(Kind kind, QString text) : kind_(kind), text_(std::move(text)) {}

    Kind kind_;
    QString text_;
};

} // namespace tf
