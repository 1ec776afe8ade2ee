// The sheet in a few lines for the window dump: what the model says, not
// the widgets drawing it.

#include "app/sharing/SharingState.h"

namespace tf::app {

namespace {

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Fields are joined by single spaces and absent ones leave no gap. A row for the user without a
// menu ends in "you"; one with roles viewer and editor that may be removed ends in "menu
// [viewer,editor] remove". The "remove" word depends on the menu: a removable row without a menu
// doesn't print it.
QString personLine(const SharingSheet::Row& row)
{
    QStringList parts{QStringLiteral("person"), quoted(row.name), quoted(row.detail)};
    if (row.isMe) {
        parts << QStringLiteral("you");
    }
    if (row.hasMenu()) {
        parts << QStringLiteral("menu") << QLatin1Char('[') + row.roles.join(QLatin1Char(',')) + QLatin1Char(']');
        if (row.removable) {
            parts << QStringLiteral("remove");
        }
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

// Builds one line per fact in a fixed order, leaving out the lines that don't apply, so two dumps
// can be compared line by line.
QString SharingState::describeSheet() const
{
    QStringList lines;
    lines << QStringList{QStringLiteral("sharing"), sheet_.title, quoted(target_.title()), sheet_.heading}.join(
        QLatin1Char(' '));
    // The flag and the record are tested together because folder_ is an optional that is
    // dereferenced on the next line.
    if (sheet_.throughFolder && folder_) {
        lines << QStringLiteral("through folder ") + quoted(folder_->title);
    }
    for (const SharingSheet::Row& row : sheet_.rows) {
        lines << personLine(row);
    }
    if (sheet_.adding == SharingSheet::Adding::people) {
        lines << QStringLiteral("row ") + quoted(QStringLiteral("Invite People"));
    } else if (sheet_.adding == SharingSheet::Adding::agents) {
        lines << QStringLiteral("row ") + quoted(QStringLiteral("Add Agent"));
    }
    if (sheet_.note) {
        lines << QStringLiteral("note ") + quoted(*sheet_.note);
    }
    if (sheet_.managesLink) {
        // The link has three states in two nested optionals. An empty outer one means that no
        // answer is known yet, an empty inner one means that there is no link, and a filled inner
        // one is the link itself.
        if (!link_) {
            lines << QStringLiteral("link loading");
        } else if (!*link_) {
            lines << QStringLiteral("link ") + quoted(QStringLiteral("People You Invite"));
        } else {
            const InviteLink& shown = **link_;
            lines << QStringList{QStringLiteral("link"), quoted(QStringLiteral("Anyone with the Link")),
                quoted(SharingSheet::verb(shown.role)), quoted(shown.url)}.join(QLatin1Char(' '));
        }
    }
    if (sheet_.ending) {
        const bool leaving = sheet_.ending->kind == SharingSheet::Ending::Kind::leave;
        // Stopping has one title for lists and folders; leaving names the subject.
        const QString title = !leaving ? QStringLiteral("Stop Sharing\u2026")
            : sheet_.subject == SharingSheet::Subject::folder ? QStringLiteral("Leave Folder\u2026")
                                                              : QStringLiteral("Leave List\u2026");
        lines << QStringLiteral("button ") + quoted(title);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace tf::app
