// What the sheet reads from its inputs when their loads end in any order:
// each field keeps the first value that arrived.

#include "extensions/share/ShareArgumentError.h"
#include "extensions/share/ShareReader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace tf::share {
namespace {

// Loads that end only when the test says so.
class ScriptedLoads {
public:
    // Keeps a started load instead of answering it. Its index in waiting_ is its place in the
    // order of starts, which is what endInOrder() takes. The returned function points back to this
    // object, which must therefore outlive the reading.
    ShareAttachment::Load load(QVariant value)
    {
        return [this, value](const ShareAttachment::Done& done) { waiting_.push_back({value, done}); };
    }
    std::size_t started() const { return waiting_.size(); }
    // Ends the loads in this order of their starts.
    void endInOrder(const std::vector<std::size_t>& order)
    {
        // Each call to done only queues the value for the reader, so no field changes until events
        // are processed; the queue keeps this order.
        for (const std::size_t i : order)
            waiting_.at(i).done(waiting_.at(i).value);
    }

private:
    struct Waiting {
        QVariant value;
        ShareAttachment::Done done;
    };
    std::vector<Waiting> waiting_;
};

// Runs the event loop until the condition holds or ten seconds have passed. The reader delivers
// values and its end as queued calls, so without this no test would see them.
bool eventsUntil(const std::function<bool()>& done)
{
    QElapsedTimer guard;
    guard.start();
    while (!done() && guard.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    // Asked once more, so running out of time gives false unless the condition came true in the
    // last round.
    return done();
}

struct Outcome {
    std::optional<QString> title;
    std::optional<QString> note;
    bool operator==(const Outcome&) const = default;
};

// Reads the inputs, ending the scripted loads in every order, and gives
// each order's outcome.
std::vector<Outcome> everyOrder(const std::function<std::vector<ShareInput>(ScriptedLoads&)>& make)
{
    std::vector<Outcome> outcomes;
    ScriptedLoads probe;
    ShareFields probeFields;
    ShareReader probeReader(probeFields);
    // A first reading whose loads are never ended; it serves only to count how many loads the
    // inputs start, since that sets the length of the orders to try.
    probeReader.read(make(probe));
    std::vector<std::size_t> order(probe.started());
    // next_permutation() visits every order only when it begins from the ascending one. Three
    // loads give 0, 1, 2 and then five more orders, six readings in all.
    std::iota(order.begin(), order.end(), 0);
    do {
        // Fresh loads, fields and reader for each order, because a field that has been filled
        // would refuse the values of the next round.
        ScriptedLoads loads;
        ShareFields fields;
        ShareReader reader(fields);
        bool finished = false;
        QObject::connect(&reader, &ShareReader::finished, [&] { finished = true; });
        reader.read(make(loads));
        loads.endInOrder(order);
        EXPECT_TRUE(eventsUntil([&] { return finished; }));
        // Same sequence as in the sheet: the address is settled after the reading has finished and
        // before the item is proposed.
        fields.finish();
        const auto item = fields.proposedItem();
        outcomes.push_back({item ? std::optional<QString>(item->title) : std::nullopt, fields.url()});
    } while (std::next_permutation(order.begin(), order.end()));
    return outcomes;
}

TEST(ShareReader, APageAndItsAddressGiveTheSameSheetInEveryOrder)
{
    struct Case {
        const char* name;
        std::function<std::vector<ShareInput>(ScriptedLoads&)> inputs;
        Outcome expected;
    };
    const QVariantMap page{{QStringLiteral("url"), QStringLiteral("https://example.com/page")},
        {QStringLiteral("title"), QStringLiteral("The page's title")}, {QStringLiteral("selection"), QStringLiteral("picked words")}};
    const std::vector<Case> table = {
        {"page, address and text",
            [&](ScriptedLoads& l) {
                // The braces of an attachment follow its members: page, address, text. The three
                // loads start in that order as 0, 1 and 2. The page's title is expected over the
                // input's own title, and the attached address over the page's, even when the page
                // arrives first, since the page's address is looked at only in finish().
                return std::vector<ShareInput>{{QStringLiteral("Shared title"),
                    {{l.load(page), std::nullopt, std::nullopt}, {std::nullopt, l.load(QStringLiteral("https://example.com/attached")), std::nullopt},
                        {std::nullopt, std::nullopt, l.load(QStringLiteral("some text"))}}}};
            },
            {QStringLiteral("The page's title"), QStringLiteral("https://example.com/attached")}},
        {"a page alone lends its address to the note",
            [&](ScriptedLoads& l) {
                // No address load here, so url() is empty until finish() copies the page's "url"
                // into it.
                return std::vector<ShareInput>{{std::nullopt, {{l.load(page), std::nullopt, std::nullopt},
                                                                  {std::nullopt, std::nullopt, l.load(QStringLiteral("some text"))}}}};
            },
            {QStringLiteral("The page's title"), QStringLiteral("https://example.com/page")}},
        {"text alone",
            [&](ScriptedLoads& l) {
                // The number 42 is not a text, so the reader drops it but still counts its load as
                // ended; otherwise the reading would never finish. The title is the first line of
                // the text that remains.
                return std::vector<ShareInput>{{std::nullopt, {{std::nullopt, std::nullopt, l.load(QStringLiteral("Buy oat milk\nand bread"))}}},
                    {std::nullopt, {{std::nullopt, std::nullopt, l.load(QVariant(42))}}}};
            },
            {QStringLiteral("Buy oat milk"), std::nullopt}},
        {"a page of the wrong shape and an address",
            [&](ScriptedLoads& l) {
                // A string where a page dictionary belongs is ignored, so the proposal falls back
                // to the address: its title loses the scheme and the final slash, while the
                // address itself is kept whole.
                return std::vector<ShareInput>{{std::nullopt, {{l.load(QStringLiteral("not a page")), std::nullopt, std::nullopt},
                                                                  {std::nullopt, l.load(QStringLiteral("https://example.com/a/b/")), std::nullopt}}}};
            },
            {QStringLiteral("example.com/a/b"), QStringLiteral("https://example.com/a/b/")}},
    };
    for (const Case& c : table) {
        // A failure names the case and the title it got; each order is compared on its own.
        for (const Outcome& outcome : everyOrder(c.inputs))
            EXPECT_EQ(outcome, c.expected) << c.name << ": " << outcome.title.value_or(QString()).toStdString();
    }
}

TEST(ShareReader, TheFirstValueToArriveWins)
{
    // Run both ways round, so that the winner is shown to depend on arrival and not on the
    // position of the input.
    for (const bool secondFirst : {false, true}) {
        ScriptedLoads loads;
        ShareFields fields;
        ShareReader reader(fields);
        reader.read({{std::nullopt, {{std::nullopt, loads.load(QStringLiteral("https://one.example")), std::nullopt}}},
            {std::nullopt, {{std::nullopt, loads.load(QStringLiteral("https://two.example")), std::nullopt}}}});
        loads.endInOrder(secondFirst ? std::vector<std::size_t>{1, 0} : std::vector<std::size_t>{0, 1});
        // The count reaches zero only after both values and the reader's own queued step have been
        // handled, so the losing value has been offered by then too.
        ASSERT_TRUE(eventsUntil([&] { return reader.pending() == 0; }));
        EXPECT_EQ(fields.url(), secondFirst ? QStringLiteral("https://two.example") : QStringLiteral("https://one.example"));
    }
}

TEST(ShareReader, AnAddressIsReadInsteadOfTheTextOfTheSameAttachment)
{
    ScriptedLoads loads;
    ShareFields fields;
    ShareReader reader(fields);
    // Both loads sit in one attachment, unlike the earlier cases, where address and text come in
    // separate ones.
    reader.read({{std::nullopt, {{std::nullopt, loads.load(QStringLiteral("https://example.com")), loads.load(QStringLiteral("text"))}}}});
    // The text load was not even called, which is stronger than its value being ignored.
    EXPECT_EQ(loads.started(), 1u);
    loads.endInOrder({0});
    ASSERT_TRUE(eventsUntil([&] { return reader.pending() == 0; }));
    EXPECT_EQ(fields.text(), std::nullopt);
}

TEST(ShareReader, OnlyTheFirstNonEmptyTitleOfTheItemsCounts)
{
    ShareFields fields;
    ShareReader reader(fields);
    bool finished = false;
    QObject::connect(&reader, &ShareReader::finished, [&] { finished = true; });
    // Titles are offered inside read() itself, in input order: the empty one is skipped, "Second"
    // is taken, and "Third" finds the field filled.
    reader.read({{QString(), {}}, {QStringLiteral("Second"), {}}, {QStringLiteral("Third"), {}}});
    // Nothing to load: the reading still ends, on the next turn.
    EXPECT_FALSE(finished);
    ASSERT_TRUE(eventsUntil([&] { return finished; }));
    EXPECT_EQ(fields.pageTitle(), QStringLiteral("Second"));
}

TEST(ShareInput, TheCommandLineBecomesInputs)
{
    QTemporaryDir folder;
    // The ending matters: the type is chosen by the file's name, and .txt makes it plain text.
    const QString notes = folder.filePath(QStringLiteral("notes.txt"));
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Call the plumber\nabout the sink\n");
    file.close();
    const QString binary = folder.filePath(QStringLiteral("photo.png"));
    QFile png(binary);
    ASSERT_TRUE(png.open(QIODevice::WriteOnly));
    // The length is given because the bytes contain zeros; without it the array would stop at the
    // first one.
    png.write(QByteArray("\x89PNG\0\0", 6));
    png.close();

    ShareFields fields;
    ShareReader reader(fields);
    const auto inputs = ShareInput::fromArguments({QStringLiteral("tallyforge-share"), QStringLiteral("--title"),
        QStringLiteral("From the shell"), QStringLiteral("mailto:ann@example.org"), notes, binary,
        QStringLiteral("https://example.com/x"), QStringLiteral("--text"), QStringLiteral("typed text")});
    // Seven arguments after the program make five inputs: the options in front with title and
    // typed text, then the mailto address as text, the notes, the picture and the web address.
    ASSERT_EQ(inputs.size(), 5u);
    EXPECT_EQ(inputs[0].pageTitle, QStringLiteral("From the shell"));
    // A file that is no text offers nothing to read.
    EXPECT_FALSE(inputs[3].attachments[0].url || inputs[3].attachments[0].text);
    reader.read(inputs);
    ASSERT_TRUE(eventsUntil([&] { return reader.pending() == 0; }));
    EXPECT_EQ(fields.pageTitle(), QStringLiteral("From the shell"));
    // --text comes first, with the options; other schemes are text too.
    EXPECT_EQ(fields.text(), QStringLiteral("typed text"));
    // The web address is the only one offered: the mailto argument went in as text and the picture
    // has no loads.
    EXPECT_EQ(fields.url(), QStringLiteral("https://example.com/x"));

    // The same file given as a file address, which reaches ofFile() by the local-file branch
    // instead of the plain path.
    const auto fileOnly = ShareInput::fromArguments({QStringLiteral("tallyforge-share"), QUrl::fromLocalFile(notes).toString()});
    ShareFields fromFile;
    ShareReader fileReader(fromFile);
    fileReader.read(fileOnly);
    ASSERT_TRUE(eventsUntil([&] { return fileReader.pending() == 0; }));
    EXPECT_EQ(fromFile.text(), QStringLiteral("Call the plumber\nabout the sink\n"));
    EXPECT_EQ(fromFile.proposedItem()->title, QStringLiteral("Call the plumber"));

    const auto page = ShareInput::fromArguments({QStringLiteral("tallyforge-share"), QStringLiteral("--page-json"),
        QStringLiteral(R"({"url": "https://example.com/p", "title": "P", "views": 3})")});
    ShareFields fromPage;
    ShareReader pageReader(fromPage);
    pageReader.read(page);
    ASSERT_TRUE(eventsUntil([&] { return pageReader.pending() == 0; }));
    // The number under "views" is gone, as only text values are kept from the JSON object.
    EXPECT_EQ(fromPage.page(), (QVariantMap{{QStringLiteral("url"), QStringLiteral("https://example.com/p")},
                                   {QStringLiteral("title"), QStringLiteral("P")}}));
}

TEST(ShareInput, ABadCommandLineIsRefusedWithItsReason)
{
    const QString program = QStringLiteral("tallyforge-share");
    // One case for each way to fail: an option at the end without its value, valid JSON that is an
    // array, and text that is not JSON.
    for (const QStringList& arguments : {QStringList{program, QStringLiteral("--text")},
             QStringList{program, QStringLiteral("--page-json"), QStringLiteral("[1, 2]")},
             QStringList{program, QStringLiteral("--page-json"), QStringLiteral("{nope")}}) {
        EXPECT_THROW(ShareInput::fromArguments(arguments), ShareArgumentError) << arguments.join(u' ').toStdString();
    }
}

} // namespace
} // namespace tf::share
