#pragma once

#include "server/http/HttpExchange.h"

#include <QString>

namespace tf::server {

// The server's few browser pages: plain HTML, every outside text escaped.
namespace HtmlPage {

// A page of one heading-less sentence.
HttpResponse message(int status, const QString& text);
// A page whose body is `html`, already made of escaped parts.
HttpResponse page(int status, const QString& title, const QString& html);
// 302 to `location`.
HttpResponse redirect(const QString& location);
QString escaped(const QString& text);

} // namespace HtmlPage

} // namespace tf::server
