#pragma once

// The tf program as its own process, with a home of its own, driven while
// the test's event loop (and so an in-process server) runs.

#include "testing/server/ServerHarness.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <optional>

namespace tf::cli::testing {

using server::testing::spinUntil;

inline QString tfProgram()
{
    return QStringLiteral(TF_CLI_PROGRAM);
}

class TfProcess {
public:
    // No display and no remote shell unless `extra` sets them.
    TfProcess(const QString& home, const QStringList& arguments, const QMap<QString, QString>& extra = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TF_CLI_HOME"), home);
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "TF_SERVER_URL", "SSH_CONNECTION", "SSH_TTY"})
            env.remove(QString::fromLatin1(name));
        for (auto it = extra.begin(); it != extra.end(); ++it)
            env.insert(it.key(), it.value());
        process_.setProcessEnvironment(env);
        QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] { out += process_.readAllStandardOutput(); });
        QObject::connect(&process_, &QProcess::readyReadStandardError, [this] { err += process_.readAllStandardError(); });
        process_.start(tfProgram(), arguments);
        process_.waitForStarted();
    }
    ~TfProcess()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }

    void write(const QByteArray& bytes) { process_.write(bytes); }
    void closeInput() { process_.closeWriteChannel(); }
    void terminate() { process_.terminate(); }

    // The first capture of `pattern` in standard error, once it shows.
    std::optional<QString> waitForError(const QRegularExpression& pattern, int guardMs = 60000)
    {
        QRegularExpressionMatch m;
        spinUntil([&] {
            m = pattern.match(QString::fromUtf8(err));
            return m.hasMatch() || process_.state() == QProcess::NotRunning;
        }, guardMs);
        if (!m.hasMatch())
            return std::nullopt;
        return m.lastCapturedIndex() >= 1 ? m.captured(1) : m.captured(0);
    }

    // The next whole line of standard output.
    std::optional<QByteArray> nextLine(int guardMs = 60000)
    {
        spinUntil([&] { return out.indexOf('\n', read_) >= 0 || process_.state() == QProcess::NotRunning; }, guardMs);
        const qsizetype end = out.indexOf('\n', read_);
        if (end < 0)
            return std::nullopt;
        QByteArray line = out.mid(read_, end - read_);
        read_ = end + 1;
        return line;
    }
    bool hasUnreadOutput() const { return out.size() > read_; }

    // The exit code, or -1 when it crashed or did not end in time.
    int waitForExit(int guardMs = 60000)
    {
        spinUntil([&] { return process_.state() == QProcess::NotRunning; }, guardMs);
        if (process_.state() != QProcess::NotRunning)
            return -1;
        out += process_.readAllStandardOutput();
        err += process_.readAllStandardError();
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }

    QByteArray out;
    QByteArray err;

private:
    QProcess process_;
    qsizetype read_ = 0;
};

} // namespace tf::cli::testing
