// The built program's whole report after a seeded run whose steps reach
// every family of commands, checked key by key against the committed key
// list beside this test (LayoutReportKeys.txt).
#include "testing/app/SnapshotRunFixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// Key → the JSON types its value may take, from the committed list.
QMap<QString, QStringList> committedKeys()
{
    QFile file(QStringLiteral(TF_AUTOMATION_SOURCE_DIR "/facts/report/LayoutReportKeys.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ADD_FAILURE() << "no key list at " << file.fileName().toStdString();
        return {};
    }
    QMap<QString, QStringList> keys;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() == 2 && !line.startsWith(QLatin1Char('#'))) {
            keys.insert(words.at(0), words.at(1).split(QLatin1Char('|')));
        }
    }
    return keys;
}

QString typeOf(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("bool");
    case QJsonValue::Double: return QStringLiteral("number");
    case QJsonValue::String: return QStringLiteral("string");
    case QJsonValue::Array: return QStringLiteral("array");
    case QJsonValue::Object: return QStringLiteral("object");
    case QJsonValue::Undefined: break;
    }
    return QStringLiteral("undefined");
}

const QString rowKeys = QStringLiteral("rows.*.");

TEST_F(SnapshotRun, AStepOfEveryFamilyLeavesAReportOfEveryKeyWithItsType)
{
    seed(false);
    // Rows, the add field, the sidebar and navigation, the detail pane, the
    // When popover, the page, sharing and activity, capture and the shell,
    // the keyboard and waits, a dialog answer, the settings, and last the
    // command bar, left open with the settings window.
    const QString script = QStringLiteral(
        "select:Milk;rowMenu:Milk;rowsNow;add:Tea #home;back;forward;watched;openDue;pageType:x;activityRows;"
        "run:true;wait;widths;answer:Cancel;settings:1;openCommand:Gro");
    const QString facts = path(QStringLiteral("report.json"));
    const QJsonObject out = runToReport(facts, script, QStringLiteral("Groceries"));
    ASSERT_FALSE(out.isEmpty());

    const QMap<QString, QStringList> keys = committedKeys();
    QStringList top;
    for (auto it = keys.constBegin(); it != keys.constEnd(); ++it) {
        if (!it.key().startsWith(rowKeys)) {
            top << it.key();
        }
    }
    EXPECT_EQ(out.keys(), top) << "the report holds the listed keys and no others";
    for (auto it = keys.constBegin(); it != keys.constEnd(); ++it) {
        if (!it.key().startsWith(rowKeys)) {
            EXPECT_TRUE(it.value().contains(typeOf(out.value(it.key()))))
                << it.key().toStdString() << " is " << typeOf(out.value(it.key())).toStdString();
        }
    }

    const QJsonObject rows = out.value("rows").toObject();
    EXPECT_EQ(rows.keys(), (QStringList{"Bread", "Milk", "Tea #home"}));
    for (const QJsonValue& row : rows) {
        QStringList rowFacts;
        for (auto it = keys.constBegin(); it != keys.constEnd(); ++it) {
            if (it.key().startsWith(rowKeys)) {
                const QString key = it.key().mid(rowKeys.size());
                rowFacts << key;
                EXPECT_TRUE(it.value().contains(typeOf(row.toObject().value(key)))) << key.toStdString();
            }
        }
        EXPECT_EQ(row.toObject().keys(), rowFacts);
    }
    EXPECT_EQ(rows.value("Tea #home").toObject().value("tags"), QJsonValue(1));
    EXPECT_EQ(out.value("selection").toString(), QStringLiteral("Groceries"));
    EXPECT_EQ(out.value("command_bar").toObject().value("open"), QJsonValue(true));
    EXPECT_EQ(out.value("agents_pane").toObject().value("window_open"), QJsonValue(true));
    EXPECT_EQ(out.value("settings_switched_at_once"), QJsonValue(QJsonValue::Null)) << "no such step ran";
    EXPECT_EQ(out.value("unhandled_steps").toArray(), QJsonArray()) << "every step was handled";
    EXPECT_EQ(out.value("widths").toArray().size(), 1);
    EXPECT_EQ(out.value("animates"), QJsonValue(true)) << "watched";
    EXPECT_EQ(out.value("unsettled_steps").toArray(), QJsonArray());
}

} // namespace
} // namespace tf::testing
