#pragma once

// Test code only: the user defaults file another process (the program under
// test) writes, read as it stands on disk at each call.
//
// QSettings keeps every file it has read in a cache shared by the whole
// process and trusts it while the file's size and modification time stay the
// same. A file that appears while it is being read is cached as empty under
// the new file's size and time, and reads the same empty way until the
// writer changes it again. So each read here takes the bytes once and reads
// them through a copy under a name no read has used before.

#include <QFile>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <utility>

namespace tf::testing {

class ForeignDefaults {
public:
    explicit ForeignDefaults(QString path) : path_(std::move(path)) {}

    // The value under `key`; an invalid value when the file or the key is
    // missing.
    QVariant value(const QString& key)
    {
        QFile file(path_);
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        const QString copy = copies_.filePath(QStringLiteral("read-%1.conf").arg(++reads_));
        QFile out(copy);
        if (!out.open(QIODevice::WriteOnly) || out.write(file.readAll()) < 0) {
            return {};
        }
        out.close();
        QVariant found = QSettings(copy, QSettings::IniFormat).value(key);
        QFile::remove(copy);
        return found;
    }

private:
    QString path_;
    QTemporaryDir copies_;
    int reads_ = 0;
};

} // namespace tf::testing
