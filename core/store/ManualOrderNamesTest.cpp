// A manual order's names read a stretch of bytes at a time are the names
// its full decoding gives, however the text is written and wherever a
// stretch cuts it; and the preference read without its order agrees with the full read.

#include "core/model/records/ListPreferenceRecord.h"
#include "core/store/ManualOrderNames.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "platform/sql/SqlError.h"
#include "testing/store/RecordMakers.h"

#include <gtest/gtest.h>

#include <optional>

namespace tf::testing {
namespace {

const QString kList = QStringLiteral("l-1");
const QString kMe = QStringLiteral("u-me");

class ManualOrderNamesTest : public ::testing::Test {
protected:
    Store store{std::nullopt};

    ManualOrderNamesTest()
    {
        ListPreferenceRecord preference = makePreference(QStringLiteral("p-1"), kMe, kList);
        preference.sort = QStringLiteral("manual");
        store.write([&](sql::Handle& h) {
            Store::setMeta(QStringLiteral("user_id"), kMe, h);
            RowCoding::insert(h, preference);
        });
    }

    void storeText(const QString& text)
    {
        store.write([&](sql::Handle& h) { h.execute(QStringLiteral("UPDATE list_preferences SET manual_order = ?"), {text}); });
    }
    // One name at a time, or batches of up to `batch` plain ones between
    // them, as a long walk reads them.
    QStringList walked(const QString& id = QStringLiteral("p-1"), std::size_t batch = 0)
    {
        return store.read([&](sql::Handle& h) {
            QStringList out;
            ManualOrderNames names(id, h);
            std::vector<QStringView> plain;
            for (;;) {
                plain.clear();
                const std::size_t split = batch > 0 ? names.nextPlain(plain, batch) : 0;
                EXPECT_EQ(split, plain.size());
                EXPECT_LE(split, batch);
                for (const QStringView name : plain)
                    out.append(name.toString());
                const std::optional<QStringView> name = names.next();
                if (!name)
                    return out;
                out.append(name->toString());
            }
        });
    }
    // The walks of every batch agree with the full decoding.
    void expectWalksAgree()
    {
        const std::optional<ListPreferenceRecord> full = store.preference(kList);
        ASSERT_TRUE(full);
        for (const std::size_t batch : {0, 1, 3, 256}) {
            SCOPED_TRACE(batch);
            EXPECT_EQ(walked(QStringLiteral("p-1"), batch), full->manualOrder);
        }
    }
};

// Names of about the length of a to-do's id, some `count` of them, so that
// a walk of them reads several stretches.
QStringList manyNames(int count, const QString& tail = QString())
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out.append(QStringLiteral("018f3a2c-7b1e-7c4d-9e2f-%1").arg(i, 12, 10, QLatin1Char('0')) + tail);
    return out;
}

// Names of 20 units with a quote, a backslash or a line break written
// escaped at each of their first 18 places, and short ones between them.
QStringList escapedAtEachPlace()
{
    QStringList out;
    for (const QChar escaped : {QChar(u'"'), QChar(u'\\'), QChar(u'\n')}) {
        for (int place = 0; place < 18; ++place) {
            QString name(20, QLatin1Char('x'));
            name[place] = escaped;
            out << name << QString(place % 9, QLatin1Char('y'));
        }
    }
    return out;
}

TEST_F(ManualOrderNamesTest, AreTheNamesOfTheFullDecodingWhereverAStretchCuts)
{
    struct Case {
        const char* what;
        QString text;
    };
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const Case cases[] = {
        {"none", QStringLiteral("[]")},
        {"a few", QStringLiteral(R"(["t-1","t-2","t-1"])")},
        {"spaced and on lines", QStringLiteral("  [ \"t-1\" ,\n\t\"t-2\"\r\n ]  ")},
        {"escapes, commas and brackets inside names", QStringLiteral(R"(["a\"b","c\\","d,e]","\u00e9\n","\ud83d\ude00",""])")},
        {"many, plainly written", RowCoding::detail::jsonText(RecordCoding::jsonValue(manyNames(2000)))},
        {"more than the longest stretch holds", RowCoding::detail::jsonText(RecordCoding::jsonValue(manyNames(8000)))},
        {"many, each with a pair of surrogates", RowCoding::detail::jsonText(RecordCoding::jsonValue(manyNames(1500, emoji)))},
        {"many, each ending in an escaped quote",
            RowCoding::detail::jsonText(RecordCoding::jsonValue(manyNames(1500, QStringLiteral("\\\""))))},
        {"an escape at each place of a name's first units",
            RowCoding::detail::jsonText(RecordCoding::jsonValue(escapedAtEachPlace()))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        storeText(c.text);
        expectWalksAgree();
    }
    // Every cut of the first stretch of 16,384 bytes: a name ends right at
    // it, or a character past it; it splits a character of two, three or
    // four bytes, or an escape.
    const QString wide = QString::fromUtf8("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    for (int pad = 0; pad < 16; ++pad) {
        SCOPED_TRACE(pad);
        QStringList names = {QString(16370 + pad, QLatin1Char('x')), wide + QStringLiteral("a\\\"b") + wide, wide};
        storeText(RowCoding::detail::jsonText(RecordCoding::jsonValue(names)));
        expectWalksAgree();
    }
}

TEST_F(ManualOrderNamesTest, TextThatIsNotAnArrayOfNamesFailsAsTheFullDecodingDoes)
{
    const char* const texts[]
        = {R"({"t-1":1})", R"(["t-1",2])", R"(["t-1")", R"(["t-1",)", R"(["t-1)", R"(["t-1"] x)", "[", "", "not json"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        storeText(QString::fromLatin1(text));
        EXPECT_THROW(store.preference(kList), sql::SqlError);
        EXPECT_THROW(walked(), sql::SqlError);
        EXPECT_THROW(walked(QStringLiteral("p-1"), 256), sql::SqlError);
    }
    EXPECT_TRUE(walked(QStringLiteral("p-gone")).isEmpty()) << "a preference that is gone names nothing";
}

TEST_F(ManualOrderNamesTest, TheSortReadWithoutTheOrderAgreesWithTheFullRead)
{
    store.write([&](sql::Handle& h) {
        h.execute(QStringLiteral("UPDATE list_preferences SET revision = 7, sort = 'recent', manual_order = ?"),
            {RowCoding::detail::jsonText(RecordCoding::jsonValue(manyNames(3)))});
    });
    const std::optional<ListPreferenceRecord> full = store.preference(kList);
    const std::optional<ListSort> sort = store.listSort(kList);
    ASSERT_TRUE(full && sort);
    EXPECT_EQ(*sort, (ListSort{full->id, full->revision, full->sort}));
    EXPECT_EQ(sort->revision, 7);
    EXPECT_FALSE(store.listSort(QStringLiteral("l-other"))) << "no preference of that list";
    store.write([](sql::Handle& h) { Store::setMeta(QStringLiteral("user_id"), std::nullopt, h); });
    EXPECT_FALSE(store.listSort(kList)) << "no user, as the full read";
    EXPECT_FALSE(store.preference(kList));
}

} // namespace
} // namespace tf::testing
