#pragma once

#include <QtGlobal>

namespace tf::server {

class Router;

// POST /diagnostics: a signed-in user's diagnostic report, kept whole as
// <data>/diagnostics/<code>.txt for whoever runs the server, and a receipt
// with the code to quote. The support address, when configured, rides on
// the receipt and on every refusal of this route, so a user whose report
// did not arrive still learns where to send it.
namespace DiagnosticReports {

inline constexpr qsizetype maxTextBytes = 32000;

void add(Router& v1);

} // namespace DiagnosticReports

} // namespace tf::server
