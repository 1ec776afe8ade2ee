#pragma once

#include "core/model/records/RecordTypes.h"
#include "core/model/values/ReportTarget.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringView>

#include <exception>
#include <memory>
#include <optional>

namespace tf {

class Store;
class SyncEngine;

// The model of the report-or-block dialog for one pending invitation, one
// comment or one person: every text the dialog shows, and the send through
// the engine. A plain value: it holds neither the store nor the engine.
// Its texts are used as they stand, without a translation lookup.
struct ReportPrompt {
    enum class What { invitation, comment, person };
    static QString rawValue(What what);
    // Absent for any other text.
    static std::optional<What> whatFromRawValue(QStringView raw);

    ReportTarget target;
    // Never the signed-in user.
    QString personID;
    // Never empty: "Someone" when no name is known.
    QString name;
    // Whether the signed-in user has blocked the person already.
    bool blocked = false;

    // Absent without a person or for the signed-in user (`me`) themself.
    static std::optional<ReportPrompt> make(ReportTarget target, const std::optional<QString>& personID,
                                            const QString& name, const QString& me, bool blocked);

    // The builders read the person and the blocks from the store; a failed
    // read counts as nothing found, so they never fail.
    // A pending invitation, reported with its inviter.
    static std::optional<ReportPrompt> listInvitation(const MembershipRecord& membership, Store& store,
                                                      const QString& me);
    static std::optional<ReportPrompt> folderInvitation(const FolderMembershipRecord& membership, Store& store,
                                                        const QString& me);
    // Reported with its author.
    static std::optional<ReportPrompt> comment(const CommentRecord& comment, Store& store, const QString& me);
    static std::optional<ReportPrompt> person(const QString& userID, Store& store, const QString& me);

    What what() const;

    QString menuTitle() const;
    QString title() const;
    QString intro() const;
    QString privacy() const;
    QString alsoBlockTitle() const;
    bool alsoBlockByDefault() const;
    QString blockedAlready() const;
    QString blockQuestion() const;
    // Absent when the person is not blocked.
    std::optional<QString> blockedNote(bool isBlocked) const;
    QString blockedDone() const;

    static QString notePlaceholder();
    static QString reportButton();
    static QString blockButton();
    static QString blockExplanation();
    static QString blockConfirm();
    static QString thanks();
    static QString needsConnection();

    // Blocks only, or reports (blocking too when asked and not blocked yet).
    // True when the person is blocked once the call is done. A block-only
    // send for someone already blocked sends nothing and cannot fail; any
    // other failure is the engine's, unchanged.
    QCoro::Task<bool> send(std::shared_ptr<SyncEngine> engine, QString note, bool alsoBlock, bool blockOnly) const;

    // The sentence to show for a failed send.
    static QString failure(const std::exception& error);
    static QString failure(const std::exception_ptr& error);

    friend bool operator==(const ReportPrompt&, const ReportPrompt&) = default;
};

} // namespace tf
