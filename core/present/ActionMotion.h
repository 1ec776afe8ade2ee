#pragma once

#include <QDateTime>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace tf {

// The timing of the two small celebrations, ticking and starring a to-do:
// every drawn value is a function of the milliseconds since the action began,
// so a view asks at the moment it draws and needs no timeline.
struct ActionMotion {
    double ms = 320; // not clamped; every curve clamps

    static constexpr double duration = 0.32; // seconds
    static const ActionMotion settled;

    struct Action {
        enum class Kind { check, star };
        Kind kind = Kind::check;
        QString taskID;
        bool operator==(const Action&) const = default;
        bool operator<(const Action& other) const
        {
            return kind != other.kind ? kind < other.kind : taskID < other.taskID;
        }
        static Action check(QString id) { return {Kind::check, std::move(id)}; }
        static Action star(QString id) { return {Kind::star, std::move(id)}; }
    };

    // When the running actions began.
    struct Starts {
        std::map<Action, QDateTime> times;

        // Forgets the finished actions, then (re)starts these at `at`.
        void begin(const std::vector<Action>& actions, const QDateTime& at);
        void begin(const Action& action, const QDateTime& at) { begin(std::vector<Action>{action}, at); }
        // The start of an action still running at `now`.
        std::optional<QDateTime> start(const Action& action, const QDateTime& now) const;

        bool operator==(const Starts&) const = default;
    };

    ActionMotion() = default;
    explicit ActionMotion(double milliseconds) : ms(milliseconds) {}
    // Without a start, the settled state.
    ActionMotion(const std::optional<QDateTime>& since, const QDateTime& now);

    double boxScale() const;
    double boxTurn() const; // degrees
    double crossScale() const;
    double crossOpacity() const;
    double strike() const;
    double clothOpacity() const;
    double starScale() const;
    double starTurn() const; // degrees
    double starOpacity() const;
    // The strike's stretch: overshoots more when there is more room beside the height.
    double stretch(double height, double room) const;

    bool operator==(const ActionMotion&) const = default;
};

} // namespace tf
