#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <cstdint>
#include <optional>

namespace tf {

// What one typed line means as a to-do: the date, time, repeat and star
// words taken out of the title, the hashtags kept in it and listed. Pure:
// the caller gives the current instant and the zone; the calendar is the
// Gregorian one in that zone with Monday first.
struct QuickAdd {
    struct Dates;
    struct Suggestion;

    QString title;
    std::optional<QString> dueDate;  // "YYYY-MM-DD" in the zone
    std::optional<QString> remindAt; // "YYYY-MM-DDTHH:MM:SSZ"
    std::optional<QString> recurrenceType;
    std::optional<std::int64_t> recurrenceInterval;
    bool starred = false;
    QStringList tags;

    bool operator==(const QuickAdd&) const = default;

    static QuickAdd parse(const QString& text, const QDateTime& now, const QTimeZone& zone, bool dates, bool star);
    static QuickAdd reading(const QString& text, const Dates& dates, const QDateTime& now, const QTimeZone& zone);
    static QuickAdd adding(const QString& text, const std::optional<QuickAdd>& accepted, const QDateTime& now,
        const QTimeZone& zone);

    static QStringList hashtags(const QString& text);
    static QString adding(const QString& tag, const QString& text);
    static QString removing(const QString& tag, const QString& text);

    // The date offer for a typed text, when its words hold a date, time or repeat.
    static std::optional<Suggestion> suggestion(const QString& text, const QDateTime& now, const QTimeZone& zone);
    // "Tomorrow at 5 PM · Weekly"; empty without a due date, reminder or repeat.
    static QString label(const QuickAdd& quick, const QDateTime& now, const QTimeZone& zone);
    // "due 2026-03-04, every week, starred, #shop".
    QString summary() const;

    // The due date, reminder and repeat of `from` in place of this one's.
    void takeDates(const QuickAdd& from);
};

// Where a reading takes its dates from: the text, or a tapped offer (whose
// record, when there is one, supplies them).
struct QuickAdd::Dates {
    enum class Kind { tapped, read };
    Kind kind = Kind::read;
    std::optional<QuickAdd> tappedQuick;

    static Dates read() { return {}; }
    static Dates tapped(std::optional<QuickAdd> quick = std::nullopt) { return {Kind::tapped, std::move(quick)}; }

    bool operator==(const Dates&) const = default;
};

struct QuickAdd::Suggestion {
    QString label;
    QuickAdd quick;

    bool operator==(const Suggestion&) const = default;
};

} // namespace tf
