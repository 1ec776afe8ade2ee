/*
 * Reads the server's key from its hex file, or makes and saves one when there is no file.
 */
#include "server/auth/ServerKey.h"

#include "platform/files/SaveFiles.h"
#include "platform/random/SecureRandom.h"
#include "server/store/OwnerOnly.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <array>
#include <cstdint>

namespace tf::server::ServerKey {

namespace {

QByteArray make(const QString& path)
{
    std::array<std::uint8_t, keyBytes> bytes{};
    SecureRandom::fill(bytes);
    const QByteArray key(reinterpret_cast<const char*>(bytes.data()), keyBytes);
    QSaveFile file(path);
    // Hex doubles the length, so 32 bytes must write 64 characters. QSaveFile holds them in a
    // temporary file until the commit, so an earlier failure leaves no partial key at `path`.
    if (!file.open(QIODevice::WriteOnly) || file.write(key.toHex()) != 2 * keyBytes || !SaveFiles::commit(file))
        throw ServerKeyError(QStringLiteral("cannot write %1").arg(path));
    OwnerOnly::file(path);
    return key;
}

} // namespace

QByteArray loadOrCreate(const QString& dataDir)
{
    const QString path = QDir(dataDir).filePath(QStringLiteral("server.key"));
    QFile file(path);
    // Only a missing file leads to a new key; replacing an unreadable one would invalidate the
    // codes already sent.
    if (!file.exists())
        return make(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ServerKeyError(QStringLiteral("cannot read %1").arg(path));
    // fromHex skips characters that are not hex digits, so damage shows up as a wrong size.
    const QByteArray key = QByteArray::fromHex(file.readAll().trimmed());
    if (key.size() != keyBytes)
        throw ServerKeyError(QStringLiteral("%1 is damaged; remove it to make a new one (codes sent so far stop working)").arg(path));
    return key;
}

} // namespace tf::server::ServerKey
