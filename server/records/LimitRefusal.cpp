#include "server/records/LimitRefusal.h"

#include <QLocale>

namespace tf::server::LimitRefusal {

ApiFailure full(const QString& text, std::int64_t atMost)
{
    // No final full stop: the client's toast adds one.
    const QString message = text + QStringLiteral(" (at most ")
        + QLocale(QLocale::English).toString(static_cast<qlonglong>(atMost)) + QLatin1Char(')');
    return ApiFailure(422,
        JSONValue::object({{QStringLiteral("error"), QStringLiteral("full")}, {QStringLiteral("message"), message}}));
}

} // namespace tf::server::LimitRefusal
