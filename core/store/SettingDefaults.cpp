/*
 * Builds one constant map from setting keys to default values and returns it by reference, so
 * every caller reads the same table. All values are text, switches included: "true" is a string
 * here, and a caller has to compare it as one.
 */
#include "core/store/SettingDefaults.h"

namespace tf {

const QMap<QString, QString>& settingDefaults()
{
    // A function-local static is built on the first call, and C++ makes other threads wait until
    // it is complete. QMap keeps its entries sorted by key, so the order written here does not
    // show when iterating.
    static const QMap<QString, QString> table{
        {QStringLiteral("smart_list.assigned"), QStringLiteral("auto")},
        {QStringLiteral("smart_list.starred"), QStringLiteral("auto")},
        {QStringLiteral("smart_list.today"), QStringLiteral("show")},
        {QStringLiteral("smart_list.tomorrow"), QStringLiteral("auto")},
        {QStringLiteral("smart_list.agents"), QStringLiteral("auto")},
        {QStringLiteral("smart_list.all"), QStringLiteral("hide")},
        {QStringLiteral("smart_list.completed"), QStringLiteral("hide")},
        {QStringLiteral("new_todo_position"), QStringLiteral("top")},
        {QStringLiteral("smart_dates"), QStringLiteral("true")},
        {QStringLiteral("sounds"), QStringLiteral("true")},
        {QStringLiteral("background"), QStringLiteral("default")},
        {QStringLiteral("theme"), QStringLiteral("Classic")},
        {QStringLiteral("appearance"), QStringLiteral("system")},
        {QStringLiteral("font"), QStringLiteral("theme")},
        {QStringLiteral("badge"), QStringLiteral("off")},
        {QStringLiteral("activity_read_at"), QString()},
        {QStringLiteral("email_notifications"), QStringLiteral("true")},
        {QStringLiteral("notify_reminders"), QStringLiteral("true")},
        {QStringLiteral("notify_comments"), QStringLiteral("true")},
        {QStringLiteral("notify_activity"), QStringLiteral("true")},
        {QStringLiteral("start_week"), QStringLiteral("monday")},
        {QStringLiteral("time_zone"), QString()},
    };
    return table;
}

} // namespace tf
