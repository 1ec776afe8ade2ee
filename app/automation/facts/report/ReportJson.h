#pragma once

#include "app/automation/facts/probes/FactMaps.h"
#include "app/automation/facts/report/TaskRowFacts.h"

#include <QByteArray>
#include <QJsonObject>

namespace tf::app::ReportJson {

// The report's text: `keys` and, under "rows", the rows' facts, pretty
// printed with four spaces a level and the keys sorted at every level:
// byte for byte what QJsonDocument writes for the same object, written
// straight from the rows' facts instead of through JSON values of them.
QByteArray indented(const QJsonObject& keys, const RowFactsByTitle& rows);
// The same with `maps` and `lists` among the keys, each map an object of
// its texts and each list an array of them.
QByteArray indented(const QJsonObject& keys, const RowFactsByTitle& rows, const FactMaps::TextMaps& maps,
    const FactMaps::TextLists& lists = {});

// The rows' facts as the JSON value of "rows".
QJsonObject rows(const RowFactsByTitle& rows);

} // namespace tf::app::ReportJson
