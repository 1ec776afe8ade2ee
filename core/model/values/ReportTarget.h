#pragma once

#include "core/model/values/JSONValue.h"

#include <QString>

#include <utility>

namespace tf {

// What a report is about: a list invitation (the list membership that
// invites the user), a shared-folder invitation (the folder membership), a
// comment, or a person (their user id).
struct ReportTarget {
    enum class Kind { listInvitation, folderInvitation, comment, person };

    Kind kind = Kind::person;
    QString id;

    static ReportTarget listInvitation(QString membershipID) { return {Kind::listInvitation, std::move(membershipID)}; }
    static ReportTarget folderInvitation(QString membershipID)
    {
        return {Kind::folderInvitation, std::move(membershipID)};
    }
    static ReportTarget comment(QString commentID) { return {Kind::comment, std::move(commentID)}; }
    static ReportTarget person(QString userID) { return {Kind::person, std::move(userID)}; }

    // The two members that name the target in a report's body: "kind" and
    // the id under its key, both texts.
    JSONValue::Object requestMembers() const;

    friend bool operator==(const ReportTarget&, const ReportTarget&) = default;
};

} // namespace tf
