#pragma once

#include "core/activity/WatchMark.h"
#include "core/activity/WatchSnapshot.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <vector>

namespace tf {

// One difference between what a watcher saw and the database now.
struct WatchEvent {
    enum class Kind { newTask, newPage, newLink, newFile, completed, assigned, comment, renamed, invited };
    static const std::array<Kind, 9>& allKinds();
    // The nine raw values exactly, and "new-note" for a page.
    static std::optional<Kind> kindFromRawValue(QStringView raw);
    static QString rawValue(Kind kind);

    Kind kind = Kind::newTask;
    // Empty for an invitation.
    QString taskID;
    // For an invitation the invited list or shared folder.
    QString listID;
    QString title;
    std::optional<QString> byID;
    std::optional<QString> assigneeID;
    std::optional<QString> commentID;
    std::optional<QString> text;
    std::optional<QString> invitationID;
    bool isFolder = false;

    WatchEvent() = default;
    WatchEvent(Kind kind, QString taskID, QString listID, QString title, std::optional<QString> byID,
        std::optional<QString> assigneeID, std::optional<QString> commentID, std::optional<QString> text);

    // What is new in `later`: to-dos in id order (each its new-kind event,
    // or renamed; then assigned; then completed), then invitations, then
    // comments, each in id order. Nothing for what disappeared, was undone,
    // moved or edited.
    static std::vector<WatchEvent> between(const WatchMark& seen, const WatchSnapshot& later);
    static std::vector<WatchEvent> between(const WatchSnapshot& earlier, const WatchSnapshot& later);

    bool operator==(const WatchEvent&) const = default;
};

} // namespace tf
