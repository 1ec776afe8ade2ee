/*
 * Spells the id's UTF-8 bytes in hex: "l1" gives "_o6c31".
 */
#include "core/store/OpenListWords.h"

#include <QByteArray>

namespace tf::OpenListWords {

QString prefix(const QString& listID)
{
    return QStringLiteral("_o") + QString::fromLatin1(listID.toUtf8().toHex());
}

} // namespace tf::OpenListWords
