/*
 * Turns widget kinds and families into the keys, translated texts, row counts and sizes that the
 * rest of the widget code works with. The switches in the two `key` functions hold each spelling
 * once, and the reverse lookups try the known values and compare their keys, so both directions
 * agree. Everything here is a pure function of its argument except the kind list, which is built
 * once and shared. The switches have no default label; the return after each one answers for a
 * value outside the enumerators.
 */
#include "extensions/widget/WidgetKind.h"

#include <QCoreApplication>

namespace tf::widget::WidgetKinds {

const std::vector<WidgetKind>& all()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. `fromKey` searches this list, so a kind left out of it could be saved under its key
    // but not read back.
    static const std::vector<WidgetKind> kinds = {WidgetKind::today, WidgetKind::list, WidgetKind::add};
    return kinds;
}

QString kindID(WidgetKind kind)
{
    // The suffix is the saved key, so changing a key also changes the kind's identifier: `list`
    // gives "com.corvane.tallyforge.list".
    return QStringLiteral("com.corvane.tallyforge.") + key(kind);
}

QString key(WidgetKind kind)
{
    switch (kind) {
    case WidgetKind::today:
        return QStringLiteral("today");
    case WidgetKind::list:
        return QStringLiteral("list");
    case WidgetKind::add:
        return QStringLiteral("add");
    }
    return {};
}

std::optional<WidgetKind> fromKey(const QString& text)
{
    // The comparison is exact and case-sensitive: "list" finds a kind, while "List" and an empty
    // text give none.
    for (const WidgetKind kind : all()) {
        if (key(kind) == text)
            return kind;
    }
    return std::nullopt;
}

QString displayName(WidgetKind kind)
{
    switch (kind) {
    case WidgetKind::today:
        return QCoreApplication::translate("Widget", "Today");
    case WidgetKind::list:
        return QCoreApplication::translate("Widget", "List");
    case WidgetKind::add:
        return QCoreApplication::translate("Widget", "Add a To-do");
    }
    return {};
}

QString description(WidgetKind kind)
{
    switch (kind) {
    case WidgetKind::today:
        return QCoreApplication::translate("Widget", "What's due today and overdue. Tick a box to complete it.");
    case WidgetKind::list:
        return QCoreApplication::translate("Widget",
            "A list's to-dos (pick it when you edit the widget). Tick a box to complete one.");
    case WidgetKind::add:
        return QCoreApplication::translate("Widget", "Opens Tallyforge ready to type a new to-do.");
    }
    return {};
}

std::vector<WidgetFamily> families(WidgetKind kind)
{
    if (kind == WidgetKind::add)
        return {WidgetFamily::small};
    return {WidgetFamily::small, WidgetFamily::medium, WidgetFamily::large};
}

QString key(WidgetFamily family)
{
    switch (family) {
    case WidgetFamily::small:
        return QStringLiteral("small");
    case WidgetFamily::medium:
        return QStringLiteral("medium");
    case WidgetFamily::large:
        return QStringLiteral("large");
    }
    return {};
}

std::optional<WidgetFamily> familyFromKey(const QString& text)
{
    // The candidates are written out here, so a new family has to be added to this list as well as
    // to the switches.
    for (const WidgetFamily family : {WidgetFamily::small, WidgetFamily::medium, WidgetFamily::large}) {
        if (key(family) == text)
            return family;
    }
    return std::nullopt;
}

QString displayName(WidgetFamily family)
{
    switch (family) {
    case WidgetFamily::small:
        return QCoreApplication::translate("Widget", "Small");
    case WidgetFamily::medium:
        return QCoreApplication::translate("Widget", "Medium");
    case WidgetFamily::large:
        return QCoreApplication::translate("Widget", "Large");
    }
    return {};
}

int rows(WidgetFamily family)
{
    switch (family) {
    case WidgetFamily::small:
        return 3;
    case WidgetFamily::medium:
        return 4;
    case WidgetFamily::large:
        return 8;
    }
    return 8;
}

QSize size(WidgetFamily family)
{
    switch (family) {
    case WidgetFamily::small:
        return {170, 170};
    case WidgetFamily::medium:
        return {364, 170};
    case WidgetFamily::large:
        return {364, 382};
    }
    return {170, 170};
}

} // namespace tf::widget::WidgetKinds
