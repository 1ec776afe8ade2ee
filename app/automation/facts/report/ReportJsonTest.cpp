/*
 * Checks the report writer against QJsonDocument, byte for byte, over tables of cases. Each case
 * is put together twice from the same input: once as one QJsonObject holding everything, and once
 * through `indented` with the rows, maps and lists kept apart. The expected side takes its rows
 * from `ReportJson::rows`, so those comparisons alone would not notice a fact renamed in both
 * places. The last test closes that gap by spelling out the names and values of one row.
 */
#include "app/automation/facts/report/ReportJson.h"

#include "app/automation/facts/probes/FactMaps.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QStringList>

#include <gtest/gtest.h>

#include <limits>

namespace tf::testing {
namespace {

// Facts that follow from `index`, so that the rows of a case differ and the values can be worked
// out by hand: row(4) has 4 % 3 = 1 tag, 4 % 2 = 0 targets and tagsInTheme true. Index 1 turns on
// the three state flags, 2 gives a negative number, 3 hides the row and 4 fills the agent texts,
// with quotes to escape. The last test spells out row(4), so a change here has to be made there
// too.
app::TaskRowFacts row(int index, QStringList accessories = {})
{
    app::TaskRowFacts facts;
    facts.index = index;
    facts.tags = index % 3;
    facts.tagTargets = index % 2;
    facts.tagsInTheme = index % 2 == 0;
    facts.links = index == 2 ? -1 : index;
    facts.checkbox = facts.completed = facts.struck = index == 1;
    facts.hidden = index == 3;
    facts.agent = index == 4 ? QStringLiteral("Scribe \"the\" agent") : QString();
    facts.agentStatus = index == 4 ? QStringLiteral("working") : QString();
    facts.assignee = index == 4 ? QStringLiteral("agent") : QString();
    facts.accessories = std::move(accessories);
    return facts;
}

// A string built from bare UTF-16 units. It can hold half a surrogate pair, such as 0xD800 alone,
// which valid UTF-8 text has no way to express.
QString units(std::initializer_list<char16_t> list)
{
    QString out;
    for (const char16_t unit : list) {
        out += QChar(unit);
    }
    return out;
}

// The report's text is what QJsonDocument writes for the same object, with
// the rows among its keys.
TEST(ReportJsonTest, TheTextIsByteForByteTheDocumentsIndentedForm)
{
    struct Case {
        const char* what;
        QJsonObject keys;
        app::RowFactsByTitle rows;
    };
    // JSON has no form for these, and QJsonDocument writes null in their place, so the writer has
    // to do the same.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // The keys test where "rows" falls: "row" sorts before it, "rows_seen" and "rowz" after. The
    // escapes cover lone halves at the end of a text, before a letter, and before a whole pair,
    // where only the first 0xD800 is alone. Among the titles, the emoji starts with unit 0xD83D
    // and so sorts before U+E000 by UTF-16 unit, though its code point is the higher one.
    const Case cases[] = {
        {"nothing at all", {}, {}},
        {"keys before and after the rows, none among them", {{"a", 1}, {"row", true}, {"rows_seen", QJsonArray()},
            {"rowz", QJsonObject()}, {"zz", QJsonValue::Null}}, {{"Milk", row(0)}}},
        {"keys only before the rows", {{"a", false}, {"ids", QJsonObject{{"x", "t-1"}}}}, {{"Milk", row(1, {"here"})}}},
        {"keys only after the rows", {{"sidebar", QJsonArray{"Inbox", "Today"}}}, {}},
        {"numbers", {{"ints", QJsonArray{0, -5, 1LL << 40, std::numeric_limits<qint64>::min()}},
            {"doubles", QJsonArray{0.5, -0.0, 1e21, 1e-7, 100000000.0, 320.5, 1.0 / 3, nan, infinity, -infinity}}},
            {}},
        {"texts to escape", {{"escapes", QJsonArray{"\"quoted\" \\ back", "\b\f\n\r\t", units({1, 0x1f, 0x7f}),
            QString::fromUtf8("café € 😀 \u2028 \uFFFF"), units({u'a', 0xD800}), units({0xD800, u'b'}),
            units({0xDC00, u'c'}), units({0xDBFF, 0xDFFF}), units({0xD800, 0xD800, 0xDC00})}}},
            {{units({u'q', 0xD83D}), row(2)}}},
        {"nested and empty", {{"deep", QJsonObject{{"a", QJsonArray{QJsonObject(), QJsonArray(),
            QJsonObject{{"b", QJsonArray{QJsonArray{1}}}}}}, {"c", QJsonObject{{"d", QJsonValue::Null}}}}}}, {}},
        {"titles in the rows' order", {{"title_ink", QJsonArray()}}, {
            {"b", row(0, {"date: Mon", "assignee"})}, {"a", row(1)}, {"", row(2)}, {"\"Quote\"", row(3)},
            {QString::fromUtf8("é"), row(4, {"subtasks", "links", "comments"})},
            {QString::fromUtf8("😀 grin"), row(5)}, {units({0xE000, u'x'}), row(6)}, {units({0xFFFD}), row(7)},
            {QStringLiteral("Tab\there"), row(8)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows go in as an ordinary key of a copy, so QJsonObject itself decides their place
        // among the others.
        QJsonObject whole = c.keys;
        whole.insert(QStringLiteral("rows"), app::ReportJson::rows(c.rows));
        const QByteArray expected = QJsonDocument(whole).toJson(QJsonDocument::Indented);
        const QByteArray written = app::ReportJson::indented(c.keys, c.rows);
        EXPECT_EQ(written, expected) << written.toStdString() << "\n---\n" << expected.toStdString();
    }
}

// Maps and lists of texts kept apart go in among the keys and the rows as
// the document would place them, their texts escaped alike.
TEST(ReportJsonTest, MapsAndListsKeptApartAreWrittenAsTheDocumentWritesThem)
{
    // As above, with the maps and lists that the four-argument `indented` takes apart from the
    // keys.
    struct Case {
        const char* what;
        QJsonObject keys;
        app::RowFactsByTitle rows;
        app::FactMaps::TextMaps maps;
        app::FactMaps::TextLists lists;
    };
    // Keys and values both need escaping here. The last pair has a lone high half at the end of
    // its key and a lone low half as its value: they belong to two strings and must not be taken
    // for one character.
    const app::FactMaps::TextMap titles = app::FactMaps::firstByKey({{"", "t-0"}, {"\"Quote\" \\", "t-1"},
        {"Tab\there", "t-2"}, {QString::fromUtf8("café"), "t-3"}, {QString::fromUtf8("😀 grin"), "t-4"},
        {units({0xE000, u'x'}), "t-5"}, {units({u'q', 0xD83D}), units({0xDC00})}});
    // The map's texts again as a flat list, each title followed by its id, so that the same
    // awkward texts also pass through the writing of arrays.
    QStringList lines;
    for (const auto& [title, id] : titles) {
        lines << title << id;
    }
    // Five sources have to merge into one sorted run of keys. In the case beside the rows the
    // order is "row", "row_lines", "rowa", "rows", "rows_": '_' sorts before 'a', 'a' before 's',
    // and a shorter key before a longer one that starts with it. "~" and "~~" sort after the
    // letters, so there a map and then a list are still left once the keys have run out.
    const Case cases[] = {
        {"no keys, a map before the rows", {}, {{"Milk", row(0)}}, {{"kinds", {{"Milk", "todo"}}}}, {}},
        {"maps between keys, before and after the rows",
            {{"a", 1}, {"list_titles", QJsonArray{"Inbox"}}, {"starred", QJsonArray()}, {"zz", true}},
            {{"Milk", row(1)}}, {{"ids", titles}, {"kinds", {{"Milk", "page"}}}, {"s", {{"x", "y"}}}},
            {{"row_lines", lines}}},
        {"empty ones and ones past every key", {{"b", false}}, {}, {{"a", {}}, {"ids", {}}, {"~", {{"k", "v"}}}},
            {{"c", {}}, {"~~", {"last"}}}},
        {"a map and a list sorting beside the rows", {{"row", 0}}, {{"x", row(2)}}, {{"rows_", {{"r", "s"}}}},
            {{"row_lines", {"x", ""}}, {"rowa", {"a"}}}},
        {"only lists", {}, {}, {}, {{"a", {"1"}}, {"z", {"2", "3"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QJsonObject whole = c.keys;
        whole.insert(QStringLiteral("rows"), app::ReportJson::rows(c.rows));
        // `insert` replaces the value of an equal key, so a new case must not use one name twice
        // among its keys, maps and lists, nor use "rows" for any of them.
        for (const auto& [key, map] : c.maps) {
            whole.insert(key, app::FactMaps::textObject(map));
        }
        for (const auto& [key, list] : c.lists) {
            whole.insert(key, QJsonArray::fromStringList(list));
        }
        const QByteArray expected = QJsonDocument(whole).toJson(QJsonDocument::Indented);
        const QByteArray written = app::ReportJson::indented(c.keys, c.rows, c.maps, c.lists);
        EXPECT_EQ(written, expected) << written.toStdString() << "\n---\n" << expected.toStdString();
    }
}

// The expected object is written out by hand, not derived from the code under test. Whole objects
// are compared, so a fact that is missing, added or renamed fails here and has to be entered in
// this list.
TEST(ReportJsonTest, TheRowsValueHoldsEveryFactUnderItsName)
{
    app::TaskRowFacts facts = row(4, {"date: Mon"});
    const QJsonObject rows = app::ReportJson::rows({{"Milk", facts}});
    EXPECT_EQ(rows.value("Milk").toObject(),
        (QJsonObject{{"tags", 1}, {"tags_in_theme", true}, {"tag_targets", 0}, {"checkbox", false},
            {"struck", false}, {"completed", false}, {"links", 4}, {"agent", "Scribe \"the\" agent"},
            {"agent_status", "working"}, {"assignee", "agent"}, {"index", 4}, {"hidden", false},
            {"accessories", QJsonArray{"date: Mon"}}}));
}

} // namespace
} // namespace tf::testing
