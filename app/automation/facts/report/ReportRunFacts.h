#pragma once

#include <QJsonObject>
#include <QString>

namespace tf::app {

class AppModel;
struct Place;

// The report's keys of where the window is and what the run recorded:
// the selection and the way back and forward, the records the steps kept,
// the dialogs, the last diagnostic report and the pasteboard. Main thread
// only; nothing here fails.
namespace ReportRunFacts {

// "selection", "selected", "can_go_back", "back_stack", "can_go_forward".
QJsonObject navigationFacts(const AppModel& model);
// "widths", "pointers", "rows_seen", "unhandled_steps", "unsettled_steps",
// "sign_in_steps", "alerts_or_sheets", "alerts_or_sheets_seen", "dialogs",
// "diagnostic".
QJsonObject recordFacts();
// "clipboard": the program's pasteboard text, redacted.
QJsonObject clipboardFacts();

// A history entry as the report shows it: the selection's case and value,
// a space, the number of to-dos selected there.
QString placeDescription(const Place& place);

} // namespace ReportRunFacts
} // namespace tf::app
