/*
 * Holds the observations of a script run in function-local statics, each created on the first call
 * of its accessor. Accessors return a reference, so the step that writes and the code that reads
 * share one object without passing it around. The clicked comment links are the exception: their
 * list belongs to CommentTextField and is only forwarded here. Because the state outlives a run,
 * clearForTest has to empty it between scripts in one process.
 */
#include "app/automation/RunRecords.h"

#include "app/detail/thread/CommentTextField.h"

namespace tf::app::RunRecords {

QStringList& unhandledSteps()
{
    static QStringList steps;
    return steps;
}

QStringList& unsettledSteps()
{
    static QStringList steps;
    return steps;
}

std::optional<qint64>& firstPaintMs()
{
    static std::optional<qint64> ms;
    return ms;
}

QMap<QString, QStringList>& menus()
{
    static QMap<QString, QStringList> titles;
    return titles;
}

QList<QStringList>& menuRings()
{
    static QList<QStringList> rings;
    return rings;
}

QList<QStringList>& rowsSeen()
{
    static QList<QStringList> rows;
    return rows;
}

QStringList& sidebarMenu()
{
    static QStringList titles;
    return titles;
}

std::optional<bool>& settingsSwitchedAtOnce()
{
    static std::optional<bool> switched;
    return switched;
}

QJsonObject& quickCapture()
{
    static QJsonObject facts;
    return facts;
}

std::optional<bool>& quickCaptureOpenAfter()
{
    static std::optional<bool> open;
    return open;
}

QStringList& reportMenu()
{
    static QStringList titles;
    return titles;
}

QList<int>& activityRowsSeen()
{
    static QList<int> counts;
    return counts;
}

// A QPointer turns null by itself when the window is deleted, so a reader must check it before
// use.
QPointer<QWidget>& detachedActivityWindow()
{
    static QPointer<QWidget> window;
    return window;
}

QStringList& pointers()
{
    static QStringList shapes;
    return shapes;
}

QList<QJsonObject>& widths()
{
    static QList<QJsonObject> facts;
    return facts;
}

QList<QJsonObject>& titleInk()
{
    static QList<QJsonObject> facts;
    return facts;
}

QStringList& commentMenus()
{
    static QStringList titles;
    return titles;
}

QStringList& commentLinksClicked()
{
    // The comment's text records its own clicks, below the automation.
    return detail::CommentTextField::clickedLinks();
}

// Each record above needs its line here; one left out would carry its values into the next script.
void clearForTest()
{
    unhandledSteps().clear();
    unsettledSteps().clear();
    firstPaintMs().reset();
    menus().clear();
    menuRings().clear();
    rowsSeen().clear();
    sidebarMenu().clear();
    settingsSwitchedAtOnce().reset();
    quickCapture() = QJsonObject();
    quickCaptureOpenAfter().reset();
    reportMenu().clear();
    activityRowsSeen().clear();
    // Only forgets the window; clearing a QPointer neither closes nor deletes it.
    detachedActivityWindow().clear();
    pointers().clear();
    widths().clear();
    titleInk().clear();
    commentMenus().clear();
    commentLinksClicked().clear();
}

} // namespace tf::app::RunRecords
