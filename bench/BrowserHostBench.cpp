// The browser host's answer as a browser gets it: the program started, one
// framed message written, its reply frame read, the program ended. Its
// anchor is the bare process round trip: /bin/cat started, the same frame
// written and read back. A reply must come within 100 ms. The capture of a
// page with a one-megabyte snapshot is measured in the process too, beside
// the same bytes written with QSaveFile.
//
//   build/release/bench/BrowserHostBench
#include "RatioReporter.h"

#include "extensions/browser/CaptureLog.h"
#include "extensions/browser/NativeFrames.h"
#include "extensions/browser/WebExtensionHandler.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>

namespace {

using namespace tf;

// The header carries the message's byte count in 32 bits, so a message must stay below 4 GiB.
// {"type":"settings"} is announced as 19 bytes, and the count leaves out the header itself.
QByteArray frame(const QByteArray& message)
{
    return browser::NativeFrames::header(static_cast<std::uint32_t>(message.size())) + message;
}

// Returns whatever arrived, without reporting errors: a program that fails to start, ends early or
// stays silent gives a short or empty reply, which the callers find by comparing it with the whole
// expected frame.
QByteArray roundTrip(const QString& program, const QStringList& arguments, const QByteArray& input, qsizetype replyBytes,
    const QString& container)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Set over the inherited environment, so the child gets the caller's temporary directory even
    // where the surrounding shell has its own value.
    env.insert(QStringLiteral("TF_GROUP_HOME"), container);
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    process.waitForStarted();
    process.write(input);
    QByteArray reply;
    // A reply can come in pieces, so reading goes on until replyBytes are there. It can't wait for
    // the end of output, since cat runs on while its input is open. The 5 seconds bound each wait,
    // not the whole reply.
    while (reply.size() < replyBytes && process.waitForReadyRead(5000))
        reply += process.readAllStandardOutput();
    // End of input is what lets cat exit; left open, the next wait would run into its time limit.
    process.closeWriteChannel();
    process.waitForFinished();
    return reply;
}

const QByteArray kSettings = frame(R"({"type":"settings"})");

void HostSettingsReply(benchmark::State& state)
{
    QTemporaryDir container;
    const QByteArray expected = frame(R"({"snapshot":false})");
    for (auto _ : state) {
        const QByteArray reply = roundTrip(QStringLiteral(TF_BROWSER_HOST_PROGRAM),
            {QStringLiteral("chrome-extension://" TF_CHROMIUM_EXTENSION_ID "/")}, kSettings, expected.size(), container.path());
        if (reply != expected)
            state.SkipWithError("the host gave another reply");
    }
}

void CatRoundTrip(benchmark::State& state)
{
    QTemporaryDir container;
    for (auto _ : state) {
        const QByteArray reply = roundTrip(QStringLiteral("/bin/cat"), {}, kSettings, kSettings.size(), container.path());
        if (reply != kSettings)
            state.SkipWithError("cat gave another answer");
    }
}

// Drops every line, so that writing a log adds nothing to the capture's time.
class QuietLog final : public browser::CaptureLog {
public:
    void info(const QString&) override {}
    void error(const QString&) override {}
};

// Left unframed, as it goes straight to the handler. Base64 turns the 1,048,576 picture bytes into
// 1,398,104 characters.
QByteArray captureWithSnapshot()
{
    const QByteArray picture(1024 * 1024, '\x42');
    return R"({"type":"capture","page":{"url":"https://example.com/read","title":"Read","snapshot":"data:image/png;base64,)"
        + picture.toBase64() + R"("}})";
}

void CaptureInProcess(benchmark::State& state)
{
    QTemporaryDir container;
    QuietLog log;
    browser::WebExtensionHandler handler(log, container.path());
    // Built ahead of the loop, which keeps the encoding out of the timing.
    const QByteArray message = captureWithSnapshot();
    for (auto _ : state)
        benchmark::DoNotOptimize(handler.respond(message));
}

void SaveFileOfTheSameBytes(benchmark::State& state)
{
    QTemporaryDir container;
    const QByteArray bytes(1024 * 1024, '\x42');
    int n = 0;
    for (auto _ : state) {
        // A new name each time (1.png, 2.png), so no iteration replaces an earlier file.
        QSaveFile file(container.filePath(QStringLiteral("%1.png").arg(++n)));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        benchmark::DoNotOptimize(file.commit());
    }
}

BENCHMARK(HostSettingsReply)->Unit(benchmark::kMillisecond);
BENCHMARK(CatRoundTrip)->Unit(benchmark::kMillisecond);
BENCHMARK(CaptureInProcess)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveFileOfTheSameBytes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // The benchmarks are named here by their function names as text, so a renamed function must be
    // renamed here too.
    tf::bench::RatioReporter reporter("The browser host against a bare process and a plain file write",
        {{"a reply", "HostSettingsReply", "CatRoundTrip"}, {"a capture", "CaptureInProcess", "SaveFileOfTheSameBytes"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}
