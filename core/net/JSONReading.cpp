/*
 * Parses JSON in place when the text is short and otherwise on workPool(), whose future hands the
 * result back to the waiting coroutine.
 */
#include "core/net/JSONReading.h"

#include "platform/async/WorkPool.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace tf::JSONReading {

QCoro::Task<std::optional<JSONValue>> read(QByteArray utf8)
{
    // 32767 bytes are still parsed here; 32768 go to the pool.
    if (utf8.size() < apartBytes)
        co_return JSONValue::tryParse(utf8);
    // Held in a local: GCC 12 mishandles temporaries inside a co_await.
    QFuture<std::optional<JSONValue>> parsed =
        QtConcurrent::run(&workPool(), [utf8] { return JSONValue::tryParse(utf8); });
    co_return co_await parsed;
}

QCoro::Task<std::optional<JSONValue>> read(QString text)
{
    // A QString takes two bytes per UTF-16 unit, so 16384 units reach the limit, whatever their
    // length in UTF-8.
    if (text.size() * 2 < apartBytes)
        co_return JSONValue::tryParse(text.toUtf8());
    QFuture<std::optional<JSONValue>> parsed =
        QtConcurrent::run(&workPool(), [text] { return JSONValue::tryParse(text.toUtf8()); });
    co_return co_await parsed;
}

} // namespace tf::JSONReading
