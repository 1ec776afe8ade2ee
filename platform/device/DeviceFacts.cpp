/*
 * Reads the distribution's version through Qt and the product name from a small file, and turns
 * unusable text into an empty result.
 */
#include "platform/device/DeviceFacts.h"

#include <QFile>
#include <QSysInfo>

namespace tf::DeviceFacts {

namespace {

// Firmware strings are short; anything longer is not a name.
constexpr qint64 nameBytes = 256;

} // namespace

QVersionNumber distributionVersion()
{
    qsizetype suffix = 0;
    const QString text = QSysInfo::productVersion();
    const QVersionNumber version = QVersionNumber::fromString(text, &suffix);
    // The whole text must parse: "24.04" stops at 5, its length, and counts, while "rolling" stops
    // at 0 and gives null.
    return suffix == text.size() ? version : QVersionNumber();
}

std::optional<QString> productName(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(nameBytes);
    const qsizetype nul = bytes.indexOf('\0');
    const QString name = QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul)).trimmed();
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

} // namespace tf::DeviceFacts
