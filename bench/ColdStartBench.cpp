// The program's start as a person waits for it: the built tallyforge started
// as a new process on a saved home, timed from its own start to its main
// window's first paint (the scripted run's "first_paint_ms"), on homes of
// 20 to-dos, of 10,000 to-dos in the Inbox, and of 200 lists. Each home is
// filled by a first run that signs in and syncs; the restarts that follow
// are timed. Beside each restart the floor, ColdStartBare: a plain Qt
// program that opens the same store with SQLite, reads the lists' titles
// and the Inbox's open to-dos and shows them in a plain tree and list,
// timed the same way. The desktop here has no keyring, so each start of the
// program also signs in again (one request to the server in this process).
//
//   build/release/bench/ColdStartBench [restarts]   (default 5)

#include "bench/ServerOnThread.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using tf::JSONValue;
using namespace tf::bench;

[[noreturn]] void fail(const QString& what)
{
    std::fprintf(stderr, "ColdStartBench: %s\n", what.toUtf8().constData());
    std::exit(1);
}

struct Home {
    const char* name;
    int inboxToDos;
    int lists;
    int perList;
};

// One account's calls on one kept-alive connection.
class Seeder {
public:
    Seeder(quint16 port, const QString& email) : http_(port)
    {
        const JSONValue session = call(port, "POST", "/api/dev/session", JSONValue::object({{"email", email}}));
        token_ = text(session, "token").toUtf8();
        if (token_.isEmpty())
            fail(QStringLiteral("no dev session"));
    }

    QString inboxId()
    {
        QStringList ids;
        for (const JSONValue& m : objects(get("/api/v1/list_memberships")))
            ids << text(m, "list_id");
        for (const JSONValue& l : objects(get("/api/v1/lists?ids=" + ids.join(QLatin1Char(',')).toUtf8()))) {
            const JSONValue* inbox = l.find(QStringLiteral("is_inbox"));
            if (inbox && *inbox == JSONValue(true))
                return text(l, "id");
        }
        fail(QStringLiteral("no inbox"));
    }

    QString list(int n)
    {
        const QString id = newId();
        post("/api/v1/lists", JSONValue::object({{"id", id}, {"revision", 0}, {"title", QStringLiteral("List %1").arg(n)},
            {"position", "a1"}, {"is_inbox", false}, {"membership_id", newId()}, {"sidebar_position", "a5"}}));
        return id;
    }

    void todo(const QString& listId, int n)
    {
        post("/api/v1/tasks", JSONValue::object({{"id", newId()}, {"revision", 0}, {"list_id", listId},
            {"title", QStringLiteral("Call the plumber about the kitchen sink %1").arg(n)}, {"position", "a0"},
            {"starred", n % 7 == 0}, {"completed", n % 5 == 0}, {"kind", "todo"}}));
    }

private:
    static std::vector<JSONValue> objects(const JSONValue& body)
    {
        const JSONValue* found = body.find(QStringLiteral("objects"));
        return found && found->arrayValue() ? *found->arrayValue() : std::vector<JSONValue>{};
    }

    JSONValue get(const QByteArray& path)
    {
        http_.send("GET " + path + " HTTP/1.1\r\nAuthorization: Bearer " + token_ + "\r\n\r\n");
        return answer(path);
    }

    void post(const QByteArray& path, const JSONValue& body)
    {
        http_.send(request("POST", path, body, token_));
        answer(path);
    }

    JSONValue answer(const QByteArray& path)
    {
        const auto response = http_.next();
        if (!response || response->status != 200)
            fail(QStringLiteral("%1 answered %2").arg(QString::fromUtf8(path)).arg(response ? response->status : 0));
        return response->json;
    }

    RawHttp http_;
    QByteArray token_;
};

void seed(quint16 port, const QString& email, const Home& home)
{
    Seeder account(port, email);
    const QString inbox = account.inboxId();
    for (int t = 0; t < home.inboxToDos; ++t)
        account.todo(inbox, t);
    for (int l = 0; l < home.lists; ++l) {
        const QString list = account.list(l);
        for (int t = 0; t < home.perList; ++t)
            account.todo(list, t);
    }
}

QString beside(const QString& name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

// A scripted run of no steps on `folder`'s home; its first paint.
double runProgram(const QString& folder, const QString& server, const QString& email)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& key : env.keys()) {
        if (key.startsWith(QStringLiteral("TF_")))
            env.remove(key);
    }
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    const QString report = folder + QStringLiteral("/report.json");
    QFile::remove(report);
    const std::pair<const char*, QString> values[] = {{"QT_QPA_PLATFORM", QStringLiteral("offscreen")},
        {"TF_APP_HOME", folder + QStringLiteral("/home")}, {"TF_GROUP_HOME", folder + QStringLiteral("/group")},
        {"TF_REDUCE_MOTION", QStringLiteral("1")}, {"XDG_RUNTIME_DIR", folder},
        {"XDG_CONFIG_HOME", folder + QStringLiteral("/config")}, {"XDG_DATA_HOME", folder + QStringLiteral("/data")},
        {"TF_SERVER_URL", server}, {"TF_SIGN_IN_EMAIL", email}, {"TF_SNAPSHOT", folder + QStringLiteral("/run.png")},
        {"TF_SNAPSHOT_REPORT", report}};
    for (const auto& [key, value] : values)
        env.insert(QString::fromLatin1(key), value);
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TF_APP_PROGRAM), {});
    if (!program.waitForFinished(300000) || program.exitCode() != 0)
        fail(QStringLiteral("tallyforge did not end cleanly"));
    QFile in(report);
    if (!in.open(QIODevice::ReadOnly))
        fail(QStringLiteral("no report"));
    const QJsonValue ms = QJsonDocument::fromJson(in.readAll()).object().value(QStringLiteral("first_paint_ms"));
    if (!ms.isDouble())
        fail(QStringLiteral("the main window never painted"));
    return ms.toDouble();
}

double runBare(const QString& folder)
{
    QProcess bare;
    bare.setProcessEnvironment([] {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }());
    bare.start(beside(QStringLiteral("ColdStartBare")), {folder + QStringLiteral("/home/store.sqlite")});
    if (!bare.waitForFinished(60000) || bare.exitCode() != 0)
        fail(QStringLiteral("ColdStartBare did not end cleanly"));
    bool ok = false;
    const double ms = bare.readAllStandardOutput().trimmed().toDouble(&ok);
    if (!ok)
        fail(QStringLiteral("ColdStartBare printed no time"));
    return ms;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int restarts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir dir;
    ServerThread server(dir.filePath(QStringLiteral("server")));
    server.start();
    const quint16 port = server.waitForPort();
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);

    const Home homes[] = {{"20 to-dos", 20, 0, 0}, {"10,000 to-dos", 10000, 0, 0}, {"200 lists", 20, 200, 5}};
    std::printf("start to the main window's first paint, median of %d restarts (fastest) / a plain Qt window "
                "of the same rows:\n",
        restarts);
    int n = 0;
    for (const Home& home : homes) {
        const QString email = QStringLiteral("start%1@example.org").arg(n);
        const QString folder = dir.filePath(QStringLiteral("home%1").arg(n++));
        seed(port, email, home);
        runProgram(folder, base, email);
        std::vector<double> program, bare;
        for (int i = 0; i < restarts; ++i) {
            program.push_back(runProgram(folder, base, email));
            bare.push_back(runBare(folder));
        }
        const double p = median(program), b = median(bare);
        std::printf("  %-14s %8.1f ms (%6.1f) / %8.1f ms (%6.1f) = %5.2fx\n", home.name, p,
            *std::min_element(program.begin(), program.end()), b, *std::min_element(bare.begin(), bare.end()),
            p / b);
        std::fflush(stdout);
    }
    server.quit();
    server.wait();
    return 0;
}
