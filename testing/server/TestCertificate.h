/*
 * Runs the openssl tool once on construction, blocking until it ends, and loads the certificate it
 * wrote. Key and certificate live in a temporary folder owned by the object, so it must outlive
 * whatever still reads them by path.
 */
#pragma once

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QString>
#include <QTemporaryDir>

namespace tf::server::testing {

// A throwaway self-signed certificate for 127.0.0.1, made by the openssl
// tool; trusting it alone lets the client verify the server for real.
class TestCertificate {
public:
    TestCertificate()
    {
        QProcess openssl;
        // The key is written without a passphrase, so no prompt can stall the run. The address is
        // also given as a subjectAltName, which is where clients look for an IP when they verify a
        // host.
        openssl.start(QStringLiteral("openssl"),
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                QStringLiteral("-keyout"), keyPath(), QStringLiteral("-out"), certPath()});
        // A false wait covers both a tool that never started and one that ran past 60 seconds.
        if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
            // errorString() explains a failed start, when standard error is empty.
            error = QString::fromLocal8Bit(openssl.readAllStandardError()) + openssl.errorString();
            return;
        }
        QFile file(certPath());
        if (file.open(QIODevice::ReadOnly))
            certificate = QSslCertificate(file.readAll(), QSsl::Pem);
    }

    QString certPath() const { return dir_.filePath(QStringLiteral("cert.pem")); }
    QString keyPath() const { return dir_.filePath(QStringLiteral("key.pem")); }

    QSslCertificate certificate;
    QString error;

private:
    QTemporaryDir dir_;
};

} // namespace tf::server::testing
