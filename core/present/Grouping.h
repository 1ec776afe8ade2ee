#pragma once

#include "core/model/values/SmartList.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tf {

// How the task list groups a list's to-dos into sections, stored by its raw
// text. Section order keys compare element by element in code-point order;
// sections with equal keys keep the order in which they were opened.
class Grouping {
public:
    enum Case : std::uint8_t { ungrouped, list, tag, date, person, agent, status };

    // The facts one to-do contributes.
    struct Item {
        QString id;
        QString title;
        QString listID;
        // "Inbox" for the inbox; empty for a list not among the user's.
        QString listTitle;
        // In sidebar order from 0; notAListed for a list not among the user's.
        std::int64_t listRank = 0;
        std::optional<QString> dueDate;
        std::optional<QString> assigneeID;
        // Present exactly with an assignee: the trimmed name, empty for an
        // unknown user.
        std::optional<QString> assigneeName;
        bool assigneeIsAgent = false;
        // "working", "queued" or "quiet", when statuses were asked for.
        std::optional<QString> agentStatus;

        bool operator==(const Item&) const = default;
    };

    struct Section {
        QString id;
        QString title;
        // In the order of the given items.
        QStringList ids;

        bool operator==(const Section&) const = default;
    };
    // A section naming its items by their places in the items grouped, in
    // its order: none of them copied.
    struct Placed {
        QString id;
        QString title;
        std::vector<std::size_t> places;

        bool operator==(const Placed&) const = default;
    };

    // A to-do row of the table and its row key.
    struct Row {
        QString id;
        QString key;
    };

    // The rank of a list that is not among the user's: 2^62 - 1.
    static constexpr std::int64_t notListed = 4611686018427387903;

    constexpr Grouping(Case c) : case_(c) {}
    constexpr operator Case() const { return case_; }

    static const std::array<Grouping, 7>& allCases();
    // Exactly one of the seven raw values; none otherwise.
    static std::optional<Grouping> fromRawValue(const QString& raw);
    QString rawValue() const;
    QString label() const;
    // "Group by" when ungrouped, else "By " and the label lower-cased.
    QString pill() const;

    // The groupings an ordinary list (none) or a smart list offers, in menu order.
    static std::vector<Grouping> choices(std::optional<SmartList> smart);
    static Grouping standard(std::optional<SmartList> smart);
    // The chosen grouping when the list offers it, else its standard one.
    static Grouping applied(std::optional<Grouping> chosen, std::optional<SmartList> smart);

    // The ordered sections; none when ungrouped.
    std::optional<std::vector<Section>> sections(const std::vector<Item>& items, const QString& today) const;
    // The same, each item by its place in `items`.
    std::optional<std::vector<Placed>> placedSections(const std::vector<Item>& items, const QString& today) const;

    // The user id a "person:" or "agent:" section stands for.
    static std::optional<QString> member(const QString& ofSection);
    // The indexes of the rows to select again: a selected to-do stays in the
    // row the user picked, else takes its first row; ascending.
    static std::vector<qsizetype> selectedRows(const QStringList& selected, const std::vector<std::optional<Row>>& rows,
        const QSet<QString>& picked);

    friend constexpr bool operator==(Grouping a, Grouping b) { return a.case_ == b.case_; }
    friend constexpr bool operator==(Grouping a, Case b) { return a.case_ == b; }

private:
    Case case_;
};

} // namespace tf
