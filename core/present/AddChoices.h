#pragma once

#include "core/present/QuickAdd.h"

#include <QString>

#include <optional>
#include <vector>

namespace tf {

// The picks an add field holds before its to-do is added: a date offer, the
// star and the person it is for; and the chips and menu entries offering them.
struct AddChoices {
    struct Chip {
        enum class Kind { date, star, assign };

        static Chip dateChip(QuickAdd::Suggestion suggestion, bool set);
        static Chip starChip(bool on);
        static Chip assignChip(std::optional<QString> assigneeID);

        Kind kind = Kind::star;
        std::optional<QuickAdd::Suggestion> suggestion; // date
        bool set = false;                               // date: the picked one
        bool on = false;                                // star
        std::optional<QString> assigneeID;              // assign

        // "date:" and the label, "star" or "assign".
        QString id() const;
        bool operator==(const Chip& other) const;
    };

    std::optional<QuickAdd::Suggestion> date;
    bool starred = false;
    std::optional<QString> assigneeID;

    bool operator==(const AddChoices&) const = default;

    std::vector<Chip> chips(const QString& text, bool smartDates, bool canAssign, const QDateTime& now,
        const QTimeZone& zone) const;
    std::vector<Chip> menu(const QString& text, bool smartDates, bool canAssign, const QDateTime& now,
        const QTimeZone& zone) const;
    // Today and Tomorrow for the text.
    static std::vector<QuickAdd::Suggestion> quickDates(const QString& text, const QDateTime& now, const QTimeZone& zone);
    // Applies a tap to the picks; gives the field's new text.
    QString tap(const Chip& chip, const QString& text);
    // What the text and the picks add; the person is passed to the add itself.
    QuickAdd adding(const QString& text, const QDateTime& now, const QTimeZone& zone) const;
};

} // namespace tf
