#pragma once

#include <QDateTime>
#include <QString>

namespace tf {

// How syncing goes, as the coordinator reports it: idle since a date, a
// problem with the sentence shown, or a round running.
class SyncStatus {
public:
    enum class Kind { idle, failed, offline, limited, syncing };

    static SyncStatus idle(QDateTime at) { return SyncStatus(Kind::idle, std::move(at), {}); }
    static SyncStatus failed(QString text) { return SyncStatus(Kind::failed, {}, std::move(text)); }
    static SyncStatus offline(QString text) { return SyncStatus(Kind::offline, {}, std::move(text)); }
    static SyncStatus limited(QString text) { return SyncStatus(Kind::limited, {}, std::move(text)); }
    static SyncStatus syncing() { return SyncStatus(Kind::syncing, {}, {}); }

    Kind kind() const { return kind_; }
    // The date of idle; invalid for the other cases.
    const QDateTime& date() const { return date_; }
    // The sentence of failed, offline and limited; empty for the others.
    const QString& text() const { return text_; }

    friend bool operator==(const SyncStatus& a, const SyncStatus& b)
    {
        return a.kind_ == b.kind_ && a.date_ == b.date_ && a.text_ == b.text_;
    }

private:
    SyncStatus(Kind kind, QDateTime date, QString text) : kind_(kind), date_(std::move(date)), text_(std::move(text)) {}

    Kind kind_;
    QDateTime date_;
    QString text_;
};

} // namespace tf
