#pragma once

#include "platform/sql/Value.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace tf {

// A condition every to-do a keep keeps meets, told by SQLite off the row as
// stored: a walk that asks it first decodes only the rows meeting it
// (ScreenedWalk). A row meeting it may still not be kept.
class RowScreen {
public:
    // The titles holding `tag` (lowercased) meet it: each holds one of the
    // tag's prefixes (TagPrefixes), ASCII's case aside, as LIKE reads it;
    // so do others ("#trips" for "trip").
    static RowScreen ofTag(const QString& tag);
    // The items stored as one of `rawKinds` meet it.
    static RowScreen ofKinds(const QStringList& rawKinds);
    // Those stored with no kind or another meet it.
    static RowScreen outsideKinds(const QStringList& rawKinds);
    // The to-dos held by one of `assignees`, or by none where `unassigned`,
    // meet it.
    static RowScreen ofAssignees(const QStringList& assignees, bool unassigned);
    // The to-dos of these ids meet it.
    static RowScreen ofIDs(const QStringList& ids);
    // The to-dos no agent has claimed meet it.
    static RowScreen unclaimed();
    // The rows where `condition` holds meet it: a condition on the columns
    // of the one table named by no alias, its ?s bound to `values`.
    static RowScreen where(const QString& condition, std::vector<sql::Value> values);

    // This screen met where `condition` also holds, a condition on the
    // columns of the one table named by no alias (a section's), its ?s
    // bound to `values`.
    RowScreen alsoWhere(const QString& condition, const std::vector<sql::Value>& values) const;
    // This screen met where `other` is met too.
    RowScreen alsoMeeting(const RowScreen& other) const;

    // The condition on the columns of the table `alias` names (or of the
    // one table), its ?s bound to values().
    QString condition(const QString& alias = {}) const;
    const std::vector<sql::Value>& values() const { return values_; }
    // The tag whose titles meet it, where it is a tag's: the rows meeting it
    // are among the tag's holders (TagHolders), whatever it also asks.
    const std::optional<QString>& tag() const { return tag_; }
    // The stored kinds whose items alone meet it, where it is a kind's
    // (ScreenHolders).
    const std::optional<QStringList>& kinds() const { return kinds_; }

private:
    enum class Form { titleLike, kindIn, kindNotIn, assigneeIn, idIn, unclaimed, condition };

    RowScreen(Form form, std::vector<sql::Value> values)
        : form_(form), values_(std::move(values)), ownValues_(static_cast<qsizetype>(values_.size()))
    {
    }

    // The screen's own condition, of its first ownValues_ values.
    QString ownCondition(const QString& alias) const;

    Form form_;
    std::vector<sql::Value> values_;
    qsizetype ownValues_;
    // A condition's own text (Form::condition).
    QString own_;
    QString also_;
    std::optional<QString> tag_;
    std::optional<QStringList> kinds_;
};

} // namespace tf
