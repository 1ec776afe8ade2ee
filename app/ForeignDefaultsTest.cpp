#include "testing/app/ForeignDefaults.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tf::testing {
namespace {

// Another process's writes, as the disk shows them: whole files, and a
// modification time that may repeat (coarse clocks, two writes in one tick).
void writeFile(const QString& path, const QByteArray& bytes, const QDateTime& modified)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

QByteArray defaultsText(const char* line)
{
    return QByteArray("[General]\n") + line + "\n";
}

constexpr const char* missing = "(missing)";

std::string lastSelection(ForeignDefaults& defaults)
{
    const QVariant value = defaults.value(QStringLiteral("lastSelection"));
    return value.isValid() ? value.toString().toStdString() : missing;
}

TEST(ForeignDefaults, EachReadSeesTheFileAsItStandsNow)
{
    const QDateTime tick = QDateTime::fromMSecsSinceEpoch(1798461000000);
    struct Case {
        const char* name;
        std::optional<QByteArray> before; // none: no file yet
        const char* readBefore;
        QByteArray after;
        const char* readAfter;
    } cases[] = {
        {"the file appears after a read found none", std::nullopt, missing, defaultsText("lastSelection=list:A"),
            "list:A"},
        // A reading without the key under the later file's size and time:
        // what a read leaves when the file appears while it runs.
        {"the key arrives in a file of the same size and time", defaultsText("captureHotKey=Ctrl+J"), missing,
            defaultsText("lastSelection=list:A"), "list:A"},
        {"a new value of the same length and time", defaultsText("lastSelection=list:A"), "list:A",
            defaultsText("lastSelection=list:B"), "list:B"},
        {"the key goes", defaultsText("lastSelection=list:A"), "list:A", defaultsText("pushOff=true"), missing},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Tallyforge.conf"));
        ForeignDefaults defaults(path);
        if (c.before) {
            writeFile(path, *c.before, tick);
        }
        EXPECT_EQ(lastSelection(defaults), c.readBefore) << c.name;
        writeFile(path, c.after, tick);
        EXPECT_EQ(lastSelection(defaults), c.readAfter) << c.name;
        EXPECT_EQ(lastSelection(defaults), c.readAfter) << c.name << ", read again";
    }
}

} // namespace
} // namespace tf::testing
