/*
 * Takes a report's text from a signed-in user, stores it in a file of its own and answers with the
 * code that names the file. The handler checks the caller and the text, puts the sender's details
 * in front, and has the result written under a free code. Failures are thrown as ApiFailure. The
 * support address gets onto the receipt in the handler, and onto refusals through the function
 * given with the route.
 */
#include "server/handlers/DiagnosticReports.h"

#include "core/model/values/Text.h"
#include "server/api/Router.h"
#include "server/api/ServerContext.h"
#include "server/store/OwnerOnly.h"
#include "server/store/WireTime.h"
#include "server/store/RecordStore.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryFile>

namespace tf::server::DiagnosticReports {

namespace {

const QString kSupport = QStringLiteral("support_email");
// Letters and the digits that cannot be read as letters.
const QString codeAlphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ23456789");
constexpr int codeLength = 6;
// There are 34 characters to choose from, so 34^6 or about 1.5 billion codes. Twenty failed tries
// in a row therefore point to a failing rename, not to taken codes.
constexpr int codeTries = 20;

QString newCode()
{
    QString code = QStringLiteral("D-");
    for (int i = 0; i < codeLength; ++i)
        code += codeAlphabet.at(static_cast<qsizetype>(QRandomGenerator::system()->bounded(codeAlphabet.size())));
    return code;
}

ApiFailure storageFailure()
{
    return ApiFailure::error(500, QStringLiteral("server_error"), QStringLiteral("The server couldn't keep the report"));
}

QString reportText(ApiCall& call)
{
    const JSONValue* text = call.body.find(QStringLiteral("text"));
    if (!text || !text->stringValue())
        throw ApiFailure::invalidField(QStringLiteral("text"), QStringLiteral("must be text"),
            QStringLiteral("The report must be text"));
    // Counts UTF-8 bytes, not QString's UTF-16 units. An empty text passes; only a missing or
    // non-string one is refused above.
    if (Text::utf8Size(*text->stringValue()) > maxTextBytes)
        throw ApiFailure::error(413, QStringLiteral("too_large"), QStringLiteral("That report is too long (at most 32,000)"));
    return *text->stringValue();
}

// Who sent it, so the operator can write back, then the report as sent.
QByteArray fileContent(ApiCall& call, const QString& text)
{
    RecordStore store(call.h);
    // If the account's row isn't found, name and email stay empty and the report is still kept.
    const auto user = store.fetch(RecordKinds::user(), call.caller.userId);
    const QString name = user ? user->text(QStringLiteral("name")) : QString();
    const QString email = user ? user->text(QStringLiteral("email")) : QString();
    // One arg() call fills all four places at once, so a "%3" inside a name is not replaced in
    // turn.
    const QString head = QStringLiteral("From: %1 <%2>\nUser: %3\nReceived: %4\n\n")
                             .arg(name, email, call.caller.userId, WireTime::format(call.now));
    return head.toUtf8() + text.toUtf8();
}

// Written to a temporary file beside its place, then renamed to a code no
// report has, so a report is there whole or not at all.
QString keep(const QString& folder, const QByteArray& content)
{
    if (!QDir().mkpath(folder))
        throw storageFailure();
    OwnerOnly::folder(folder);
    QTemporaryFile file(QDir(folder).filePath(QStringLiteral("incoming-XXXXXX")));
    // A short write or failed flush throws before the rename, and the QTemporaryFile then deletes
    // itself.
    if (!file.open() || file.write(content) != content.size() || !file.flush())
        throw storageFailure();
    OwnerOnly::file(file.fileName());
    for (int i = 0; i < codeTries; ++i) {
        const QString code = newCode();
        const QString path = QDir(folder).filePath(code + QStringLiteral(".txt"));
        // A failed rename is treated like a taken code: try another, and give up after the last.
        if (QFile::exists(path) || !file.rename(path))
            continue;
        // The object follows the file to its new name, so without this its destructor would delete
        // the stored report.
        file.setAutoRemove(false);
        return code;
    }
    throw storageFailure();
}

JSONValue withSupport(JSONValue body, const QString& support)
{
    if (!support.isEmpty() && body.isObject()) {
        JSONValue::Object out = *body.objectValue();
        out[kSupport] = support;
        return JSONValue(std::move(out));
    }
    return body;
}

JSONValue receive(ApiCall& call)
{
    // The route is added with Auth::Optional, so signed-out calls get this far and must be turned
    // away here, before anything is written.
    if (!call.caller.isSignedIn())
        throw ApiFailure::unauthorized();
    const QString text = reportText(call);
    const QString code = keep(QDir(call.server.options.dataDir).filePath(QStringLiteral("diagnostics")), fileContent(call, text));
    return withSupport(JSONValue::object({{QStringLiteral("code"), code}}), call.server.options.supportEmail);
}

} // namespace

void add(Router& v1)
{
    v1.add(Router::Route{QStringLiteral("POST"), QStringLiteral("/diagnostics"), receive, {}, Router::Auth::Optional,
        [](const ServerContext& server, JSONValue body) { return withSupport(std::move(body), server.options.supportEmail); }});
}

} // namespace tf::server::DiagnosticReports
