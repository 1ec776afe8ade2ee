/*
 * Makes random tokens and codes, and the hex hashes they are compared by.
 */
#include "server/auth/Secrets.h"

#include "platform/random/SecureRandom.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

#include <array>

namespace tf::server::Secrets {

QString newToken()
{
    std::array<std::uint8_t, 32> bytes{};
    SecureRandom::fill(bytes);
    const QByteArray raw(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    // 256 bits at six bits a character need 43 characters, and the URL alphabet has no "+" or "/".
    return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString newCode()
{
    QString code;
    // Drawn digit by digit, so leading zeros stay: "004217" is a possible code.
    for (int i = 0; i < 6; ++i)
        code.append(QChar(u'0' + static_cast<char16_t>(SecureRandom::uniformBelow(10))));
    return code;
}

QString hash(const QByteArray& secret)
{
    return QString::fromLatin1(QCryptographicHash::hash(secret, QCryptographicHash::Sha256).toHex());
}

QString keyedHash(const QByteArray& key, const QString& a, const QString& b, const QString& c)
{
    QByteArray joined = a.toUtf8();
    // The NULs keep the parts apart: "ab", "c" and "a", "bc" would otherwise join to the same
    // bytes.
    joined.append('\0').append(b.toUtf8()).append('\0').append(c.toUtf8());
    return QString::fromLatin1(QMessageAuthenticationCode::hash(joined, key, QCryptographicHash::Sha256).toHex());
}

} // namespace tf::server::Secrets
