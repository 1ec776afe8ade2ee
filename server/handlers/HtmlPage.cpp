/*
 * Builds complete responses for browsers; message() escapes its sentence and passes through
 * page(), while redirect() fills in a response without a body.
 */
#include "server/handlers/HtmlPage.h"

namespace tf::server::HtmlPage {

HttpResponse message(int status, const QString& text)
{
    return page(status, QStringLiteral("Tallyforge"), QStringLiteral("<p>%1</p>").arg(escaped(text)));
}

HttpResponse page(int status, const QString& title, const QString& html)
{
    HttpResponse response;
    response.status = status;
    response.contentType = "text/html; charset=utf-8";
    // Both values go in with one arg() call, so a "%2" within the title is not taken for a
    // placeholder.
    response.body = QStringLiteral("<!doctype html><meta charset=\"utf-8\"><title>%1</title>%2").arg(escaped(title), html).toUtf8();
    return response;
}

HttpResponse redirect(const QString& location)
{
    HttpResponse response;
    response.status = 302;
    response.contentType = "text/plain; charset=utf-8";
    response.headers.append({"Location", location.toUtf8()});
    return response;
}

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

} // namespace tf::server::HtmlPage
