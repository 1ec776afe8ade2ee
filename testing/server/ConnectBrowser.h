#pragma once

// A browser on the server's connect pages, with its own cookies: signs a
// person in with a mailed code and posts their decision on a sign-in code.

#include "testing/server/ServerHarness.h"

#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QUrlQuery>

namespace tf::server::testing {

struct Page {
    int status = 0;
    QString html;
    QList<QNetworkReply::RawHeaderPair> headers;
    QByteArray header(const QByteArray& name) const
    {
        for (const auto& [k, v] : headers) {
            if (k.compare(name, Qt::CaseInsensitive) == 0)
                return v;
        }
        return {};
    }
};

// A browser with its own cookies, following redirects.
class Browser {
public:
    explicit Browser(Harness& h) : h_(h) { nam_.setCookieJar(new QNetworkCookieJar(&nam_)); }

    Page get(const QString& path) { return finish(nam_.get(QNetworkRequest(QUrl(h_.base() + path)))); }
    Page post(const QString& path, const QUrlQuery& form)
    {
        QNetworkRequest req(QUrl(h_.base() + path));
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        return finish(nam_.post(req, form.toString(QUrl::FullyEncoded).toUtf8()));
    }
    // Signs in on the page of `code` with a mailed code.
    Page signIn(const QString& code, const QString& email)
    {
        post(QStringLiteral("/connect/") + code, form({{"action", "send_code"}, {"email", email}}));
        const QString mailed = h_.lastMail().section(QStringLiteral("code is "), 1).left(6);
        return post(QStringLiteral("/connect/") + code, form({{"action", "verify"}, {"email", email}, {"code", mailed}}));
    }
    static QUrlQuery form(std::initializer_list<std::pair<const char*, QString>> fields)
    {
        QUrlQuery q;
        for (const auto& [k, v] : fields)
            q.addQueryItem(QString::fromLatin1(k), QString::fromLatin1(QUrl::toPercentEncoding(v)));
        return q;
    }
    static QString formToken(const QString& html)
    {
        static const QRegularExpression token(QStringLiteral("name=\"form_token\" value=\"([^\"]+)\""));
        return token.match(html).captured(1);
    }

private:
    Page finish(QNetworkReply* reply)
    {
        spinUntil([reply] { return reply->isFinished(); });
        Page out{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), QString::fromUtf8(reply->readAll()),
            reply->rawHeaderPairs()};
        reply->deleteLater();
        return out;
    }
    Harness& h_;
    QNetworkAccessManager nam_;
};

} // namespace tf::server::testing
