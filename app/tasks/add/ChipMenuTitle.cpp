/*
 * Words a chip as a menu item and doubles the ampersands in menu titles.
 */
#include "app/tasks/add/ChipMenuTitle.h"

#include <QCoreApplication>

namespace tf::app {

QString chipMenuTitle(const AddChoices::Chip& chip)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("TaskListViewController", text); };
    switch (chip.kind) {
    case AddChoices::Chip::Kind::date: {
        const QString label = chip.suggestion ? chip.suggestion->label : QString();
        // With the label "Friday", a set date reads "Remove Date (Friday)" and an offered one just
        // "Friday".
        return chip.set ? tr("Remove Date (%1)").arg(label) : label;
    }
    case AddChoices::Chip::Kind::star:
        return chip.on ? tr("Unstar") : tr("Star");
    case AddChoices::Chip::Kind::assign:
        return tr("Assign To");
    }
    return {};
}

QString escapedMnemonics(QString title)
{
    // A menu shows "R&&D" as "R&D".
    return title.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace tf::app
