#pragma once

// Test code only: TF_APP_HOME pointed at a fresh temporary folder (or a
// folder below it) for one test, and put back afterwards. The files are
// read and written as the program's background writes left them.

#include "platform/files/BackgroundWriter.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace tf::testing {

class AppHomeFixture : public ::testing::Test {
protected:
    AppHomeFixture() : saved_(qEnvironmentVariableIsSet("TF_APP_HOME") ? std::optional(qgetenv("TF_APP_HOME")) : std::nullopt)
    {
        useHome(QStringLiteral("home"));
    }
    ~AppHomeFixture() override
    {
        BackgroundWriter::shared().flush();
        if (saved_) {
            qputenv("TF_APP_HOME", *saved_);
        } else {
            qunsetenv("TF_APP_HOME");
        }
    }

    // The home becomes this path below the temporary folder; not made here.
    void useHome(const QString& relative)
    {
        home = root.filePath(relative);
        qputenv("TF_APP_HOME", home.toUtf8());
    }
    void makeHome() { ASSERT_TRUE(QDir().mkpath(home)); }

    QString path(const QString& name) const { return QDir(home).filePath(name); }
    // Writes a file below the home, making the folders it needs.
    void put(const QString& name, const QByteArray& bytes)
    {
        BackgroundWriter::shared().flush();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path(name)).absolutePath()));
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The file's bytes, or none when it is missing.
    std::optional<QByteArray> bytes(const QString& name) const
    {
        BackgroundWriter::shared().flush();
        QFile file(path(name));
        if (!file.open(QIODevice::ReadOnly)) {
            return std::nullopt;
        }
        return file.readAll();
    }

    QTemporaryDir root;
    QString home;

private:
    std::optional<QByteArray> saved_;
};

} // namespace tf::testing
