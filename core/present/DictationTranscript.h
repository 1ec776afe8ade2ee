#pragma once

#include <QString>

#include <optional>

namespace tf {

// A running dictation put together from the recogniser's partial results.
// A partial result usually grows the phrase being spoken; one that starts
// differently, or is much shorter, begins a new phrase and the old one is kept.
struct DictationTranscript {
    QString earlier; // finished phrases
    QString current; // the latest partial result of the phrase being spoken
    bool closed = false;

    QString text() const;
    // The whole transcript after taking the result; nothing once closed.
    std::optional<QString> heard(const QString& result);
    void close() { closed = true; }

    bool operator==(const DictationTranscript&) const = default;
};

} // namespace tf
