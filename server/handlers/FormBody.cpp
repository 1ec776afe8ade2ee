/*
 * Collects a browser form's body piece by piece up to a fixed limit, then parses it and hands the
 * fields to the given function, turning an exception into an error page.
 */
#include "server/handlers/FormBody.h"

#include "server/api/ServerContext.h"
#include "server/handlers/HtmlPage.h"
#include "server/log/ServerLog.h"

namespace tf::server {

FormBody::FormBody(ServerContext& context, HttpRequest head, Submitted submitted)
    : context_(context), head_(std::move(head)), submitted_(std::move(submitted))
{
}

std::optional<HttpResponse> FormBody::append(const char* data, qsizetype size)
{
    // Checked before appending, so the buffer never holds more than 16,384 bytes; a body of
    // exactly that size is accepted.
    if (body_.size() + size > maxBytes)
        return logged(HtmlPage::message(413, QStringLiteral("That form is too large")));
    body_.append(data, size);
    return std::nullopt;
}

HttpResponse FormBody::finish()
{
    try {
        // Forms send a space as '+', which QUrlQuery leaves alone, so it is replaced before
        // parsing. A real plus arrives as %2B and survives.
        return logged(submitted_(QUrlQuery(QString::fromUtf8(body_).replace(QLatin1Char('+'), QLatin1Char(' ')))));
    } catch (const std::exception& e) {
        context_.log.warning(QStringLiteral("request failed: %1").arg(QString::fromUtf8(e.what())));
        return logged(HtmlPage::message(500, QStringLiteral("The server had a problem. Try again later")));
    }
}

HttpResponse FormBody::logged(HttpResponse response) const
{
    context_.log.request(head_.method, head_.target(), response.status);
    return response;
}

} // namespace tf::server
