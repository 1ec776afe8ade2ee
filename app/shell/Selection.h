#pragma once

#include "core/model/values/SmartList.h"

#include <QString>

#include <optional>

namespace tf::app {

// What a window shows: one list, one smart list, a search for a typed text
// or a pending invitation to a shared folder (by its folder membership id).
class Selection {
public:
    enum class Case { list, smart, search, folderInvitation };

    static Selection list(QString listID) { return Selection(Case::list, std::move(listID)); }
    static Selection smart(SmartList smart) { return Selection(smart); }
    static Selection search(QString text) { return Selection(Case::search, std::move(text)); }
    static Selection folderInvitation(QString membershipID)
    {
        return Selection(Case::folderInvitation, std::move(membershipID));
    }
    // "list:" and an id, or "smart:" and a smart list's raw name; none for
    // any other text.
    static std::optional<Selection> fromKey(const QString& key);

    Case kind() const { return case_; }
    // The list id, the search text or the membership id; empty for a smart list.
    const QString& text() const { return text_; }
    // Only for a smart list.
    std::optional<SmartList> smartList() const;
    // Only for a list.
    std::optional<QString> listID() const;
    // The place key: "list:" and the id, "smart:" and the raw name; none for
    // a search or an invitation.
    std::optional<QString> key() const;

    bool operator==(const Selection&) const = default;

private:
    Selection(Case c, QString text) : case_(c), text_(std::move(text)) {}
    explicit Selection(SmartList smart) : case_(Case::smart), smart_(smart) {}

    Case case_;
    QString text_;
    SmartList smart_ = SmartList::Assigned;
};

// The place key of an optional selection; none for no selection.
std::optional<QString> selectionKey(const std::optional<Selection>& selection);

} // namespace tf::app
