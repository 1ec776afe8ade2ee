/*
 * Keeps the table of script command names and answers lookups in both directions. names() owns one
 * constant list per family; byName() turns those lists into a hash on first use, and family()
 * searches that hash. The families array drives both the hash and all(), so a family has to be in
 * the enum, in that array and in the switch of names() to be found everywhere. Nothing changes
 * after the tables are built.
 */
#include "app/automation/ScriptCommandNames.h"

#include <QHash>

#include <array>

namespace tf::app::ScriptCommandNames {

namespace {

// Reads the names as Latin-1, one byte to a character, so the literals have to stay plain ASCII to
// match a script's text.
QStringList list(std::initializer_list<const char*> names)
{
    QStringList out;
    for (const char* name : names) {
        out.append(QString::fromLatin1(name));
    }
    return out;
}

// The order here is the order of all(). The size must equal the number of entries: a spare slot
// would be zero, which is Family::page, and would list the page names twice.
constexpr std::array<Family, 10> families = {Family::page, Family::rows, Family::addField, Family::sidebar,
    Family::detail, Family::due, Family::sharing, Family::capture, Family::settings, Family::keyboard};

// Built once, by the lambda, from the lists of names(). Inserting an existing key replaces its
// value, so a name listed in two families would silently belong to the later one; names must
// therefore be unique across the whole table.
const QHash<QString, Family>& byName()
{
    static const QHash<QString, Family> table = [] {
        QHash<QString, Family> out;
        for (const Family f : families) {
            for (const QString& name : names(f)) {
                out.insert(name, f);
            }
        }
        return out;
    }();
    return table;
}

} // namespace

// The first call builds all ten lists, whichever family is asked for. They are static, so the
// returned reference stays valid after the call.
const QStringList& names(Family family)
{
    static const QStringList page = list({"pageType", "pageReturn", "pagePaste", "pageDrop", "pageSelect",
        "pageSelectWords", "pageLineStart", "pageLineEnd", "pageDelete", "pageForwardDelete", "pageArrow", "pageKey",
        "pageMenu", "pageSlash", "pageMove", "pageUndo", "pageRedo", "pageTap", "pagePointer", "pageFocusEnd",
        "pageClick", "pageClickPicture", "pageSubtask", "unplacedSubtask", "pageLeave", "format", "formatStyle",
        "dropOnDetail", "dropItemOnDetail"});
    static const QStringList rows = list({"select", "completeSelected", "clickRow", "clickEmpty", "clickMargin", "tap",
        "menu", "rowMenu", "dragStart", "dragTo", "dragEnded", "hideRows", "dropOnList", "dropOn", "scrollTasks",
        "rowsNow"});
    static const QStringList addField = list({"add", "addText", "addMenu", "clickDate", "clickChip", "assignNew",
        "submitAdd", "focusAdd", "showCompleted", "newPage", "filter", "group", "listMenu", "pressPill", "agentsScope",
        "focusListTitle", "endEditing", "nameInPlace"});
    static const QStringList sidebar = list({"sidebarMenu", "newList", "newFolder", "newListInFolder",
        "toggleFolder", "hideSidebar", "scrollSidebar", "back", "forward", "search", "history", "newWindow",
        "openDetail", "show", "windowWidth", "sidebarWidth", "detailWidth", "acceptInvitation", "declineInvitation",
        "reportInvitation", "acceptInvites"});
    static const QStringList detail = list({"focusTitle", "keysTitle", "typeTitle", "lineBreakTitle", "keyTitle",
        "comment", "typeComment", "keysComment", "tabComment", "escComment", "focusComment", "clickBubble",
        "clickCommentLink", "clickInDetail", "clickLatestComment", "commentMenu", "hoverComment", "addLink",
        "openOwnFile", "quickLookFollows", "watched"});
    static const QStringList due = list({"openDue", "pickDueDay", "whenShortcut", "whenEditor", "whenRepeat",
        "whenRemindDay", "whenRemindTime", "whenReminderCalendar", "whenClearAll"});
    static const QStringList sharing = list({"share", "shareShow", "invitePerson", "inviteLink", "reportPerson",
        "unblock", "activity", "activityInWindow", "activityRows", "activityMenu"});
    static const QStringList capture = list({"quickCapture", "quickCaptureOpen", "quickCaptureShot",
        "quickCaptureButton", "captureEmail", "service", "intent", "remindersSample", "command", "openCommand",
        "commandRun", "openCommandLabel", "commandKey", "clickOutside", "clickScrim", "openURL", "run",
        "diagnosticReport"});
    static const QStringList settings = list({"settings", "setting", "settingsAtOnce", "settingsClick",
        "settingsClicksAfterSwitch", "pickTheme", "settingsClose", "agentsRefresh", "agentAdd", "agentAddKind",
        "agentDisclose", "agentConfirm", "agentNewToken", "agentDelete", "agentDisconnect", "agentChoose",
        "agentCopyPrompt"});
    static const QStringList keyboard = list({"keys", "key", "esc", "arrow", "wait", "sleep", "windowShot",
        "detailShot", "titleShot", "titleInk", "widths"});
    switch (family) {
    case Family::page: return page;
    case Family::rows: return rows;
    case Family::addField: return addField;
    case Family::sidebar: return sidebar;
    case Family::detail: return detail;
    case Family::due: return due;
    case Family::sharing: return sharing;
    case Family::capture: return capture;
    case Family::settings: return settings;
    // Leaves the switch so that the function ends in a return on every path. With no default
    // label, compilers can warn when a new enum value has no case.
    case Family::keyboard: break;
    }
    return keyboard;
}

// For example "wait" gives Family::keyboard, while "Wait" or "wait " is not in the hash and gives
// none.
std::optional<Family> family(const QString& name)
{
    const auto found = byName().constFind(name);
    if (found == byName().constEnd()) {
        return std::nullopt;
    }
    return *found;
}

// Joins the lists anew on each call and does not remove duplicates, so its size is the sum of the
// family sizes.
QStringList all()
{
    QStringList out;
    for (const Family f : families) {
        out += names(f);
    }
    return out;
}

} // namespace tf::app::ScriptCommandNames
