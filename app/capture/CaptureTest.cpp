/*
 * Runs Capture against a fake desktop whose selection, trust, running programs and script answers
 * are set by each test. The tests follow an item from the application in front, through the script
 * or selection it is read from, to the title, address and text that come out. They also pin the
 * exact scripts sent, since the fake records them instead of running them, and the rule that tells
 * this program from others.
 */
#include "app/capture/Capture.h"

#include "testing/capture/FakeCaptureSystem.h"

#include <gtest/gtest.h>

namespace tf::app {
namespace {

using testing::FakeCaptureSystem;

// Stands between the parts of a script's answer, in the order address, title for a browser and
// subject, sender, message id for Mail.
const QString rs = QString(Capture::fieldSeparator);

std::optional<QString> none() { return std::nullopt; }

// The fields expected of a captured item. None means that the field must be absent, which is not
// the same as empty: an answer that ends in the separator gives an empty link title, while one
// without a separator gives none.
struct Expected {
    QString title;
    std::optional<QString> url;
    std::optional<QString> text;
    std::optional<QString> linkTitle;
};

// One application with what it would answer. An empty `expected` means that no item may come out
// at all; `trusted` comes last so that only the cases that refuse the selection need to spell it
// out.
struct ItemCase {
    const char* name;
    QString bundleID;
    std::optional<QString> selection;
    // Answers by a word of the script: "document" (Safari), "active tab"
    // (Chromium), "picked" (Mail).
    QHash<QString, std::optional<QString>> answers;
    std::optional<Expected> expected;
    bool trusted = true;
};

TEST(CaptureTest, ItemFromEachKindOfApplication)
{
    const std::vector<ItemCase> cases{
        {"safari page with selection", QStringLiteral("com.apple.Safari"), QStringLiteral("  chosen words \n"),
            {{QStringLiteral("document"), QStringLiteral("https://example.com/a") + rs + QStringLiteral("A page")}},
            Expected{QStringLiteral("A page"), QStringLiteral("https://example.com/a"), QStringLiteral("chosen words"),
                QStringLiteral("A page")}},
        {"chromium page, no separator: no link title", QStringLiteral("com.google.Chrome"), none(),
            {{QStringLiteral("active tab"), QStringLiteral("https://example.com/b")}},
            Expected{QStringLiteral("example.com/b"), QStringLiteral("https://example.com/b"), none(), none()}},
        {"empty title part kept as empty", QStringLiteral("com.brave.Browser"), none(),
            {{QStringLiteral("active tab"), QStringLiteral("https://example.com/c") + rs}},
            Expected{QStringLiteral("example.com/c"), QStringLiteral("https://example.com/c"), none(), QString()}},
        {"extra parts ignored", QStringLiteral("com.microsoft.edgemac"), none(),
            {{QStringLiteral("active tab"),
                QStringLiteral("https://example.com/d") + rs + QStringLiteral("D") + rs + QStringLiteral("more")}},
            Expected{QStringLiteral("D"), QStringLiteral("https://example.com/d"), none(), QStringLiteral("D")}},
        {"refused address falls back to selection", QStringLiteral("com.apple.Safari"), QStringLiteral("words"),
            {{QStringLiteral("document"), QStringLiteral("not an address") + rs + QStringLiteral("T")}},
            Expected{QStringLiteral("words"), none(), none(), none()}},
        {"empty address, no selection", QStringLiteral("com.apple.Safari"), none(),
            {{QStringLiteral("document"), rs + QStringLiteral("T")}}, std::nullopt},
        {"browser not answering falls back to selection", QStringLiteral("com.google.Chrome"),
            QStringLiteral("kept"), {}, Expected{QStringLiteral("kept"), none(), none(), none()}},
        {"identifiers match exactly", QStringLiteral("com.apple.safari"), QStringLiteral("only text"),
            {{QStringLiteral("document"), QStringLiteral("https://example.com/e") + rs + QStringLiteral("E")}},
            Expected{QStringLiteral("only text"), none(), none(), none()}},
        {"other program: selection only", QStringLiteral("org.gnome.TextEditor"), QStringLiteral("line one\nline two"),
            {}, Expected{QStringLiteral("line one"), none(), QStringLiteral("line one\nline two"), none()}},
        {"blank selection is none", QStringLiteral("org.gnome.TextEditor"), QStringLiteral(" \n\t\u2028 "), {},
            std::nullopt},
        {"untrusted: no selection read", QStringLiteral("org.gnome.TextEditor"), QStringLiteral("secret"), {},
            std::nullopt, false},
        {"untrusted browser still answers its script", QStringLiteral("com.apple.Safari"), QStringLiteral("secret"),
            {{QStringLiteral("document"), QStringLiteral("https://example.com/f") + rs + QStringLiteral("F")}},
            Expected{QStringLiteral("F"), QStringLiteral("https://example.com/f"), none(), QStringLiteral("F")},
            false},
        {"mail message", Capture::mailBundleID, QStringLiteral("ignored"),
            {{QStringLiteral("picked"),
                QStringLiteral("Lunch") + rs + QStringLiteral("Ann <ann@example.com>") + rs + QStringLiteral("m1@x")}},
            Expected{QStringLiteral("Lunch"), QStringLiteral("message://%3Cm1@x%3E"), none(), QStringLiteral("Lunch")}},
        {"mail with nothing selected ignores the text", Capture::mailBundleID, QStringLiteral("selected"),
            {{QStringLiteral("picked"), QString()}}, std::nullopt},
        {"mail with an empty message id", Capture::mailBundleID, none(),
            {{QStringLiteral("picked"), QStringLiteral("S") + rs + QStringLiteral("F") + rs}}, std::nullopt},
        {"mail subject holding the separator", Capture::mailBundleID, none(),
            {{QStringLiteral("picked"), QStringLiteral("S") + rs + QStringLiteral("x") + rs + QStringLiteral("F") + rs
                    + QStringLiteral("id")}},
            std::nullopt},
    };
    for (const ItemCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fake for each case, so answers and recorded scripts do not carry over.
        FakeCaptureSystem system;
        system.selection = c.selection;
        system.isTrusted = c.trusted;
        system.answers = c.answers;
        const auto item = Capture::item(system, FakeCaptureSystem::application(c.bundleID));
        // A mismatch ends the whole test here, so the reads of `expected` below happen only when
        // it holds a value.
        ASSERT_EQ(item.has_value(), c.expected.has_value());
        if (!item)
            continue;
        EXPECT_EQ(item->title, c.expected->title);
        EXPECT_EQ(item->url, c.expected->url);
        EXPECT_EQ(item->text, c.expected->text);
        EXPECT_EQ(item->linkTitle, c.expected->linkTitle);
    }
}

// The limit is 5000 characters as a reader sees them, counted after trimming, and the cut must not
// split one of them.
TEST(CaptureTest, SelectedTextIsCutToWholeCharacters)
{
    FakeCaptureSystem system;
    // One visible character built from two code points, four UTF-16 units in all; a cut by units
    // or by code points could leave half of it.
    const QString flag = QStringLiteral("\U0001F1E9\U0001F1EA");
    // The 4999 letters and the first flag make 5000 characters, so the second flag is dropped
    // whole.
    system.selection = QStringLiteral("  ") + QString(4999, QLatin1Char('a')) + flag + flag + QStringLiteral(" ");
    const auto text = Capture::selectedText(system, FakeCaptureSystem::application(QStringLiteral("x")));
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, QString(4999, QLatin1Char('a')) + flag);

    // "head" and its line break use up 5 of the 5000, which leaves room for 4995 letters.
    system.selection = QStringLiteral("head\n") + QString(6000, QLatin1Char('b'));
    const auto item = Capture::item(system, FakeCaptureSystem::application(QStringLiteral("x")));
    ASSERT_TRUE(item && item->text);
    EXPECT_EQ(*item->text, QStringLiteral("head\n") + QString(4995, QLatin1Char('b')));
}

TEST(CaptureTest, NoApplicationOrIdentifierGivesNothing)
{
    FakeCaptureSystem system;
    system.selection = QStringLiteral("text");
    EXPECT_FALSE(Capture::item(system, std::nullopt));
    // This application is running, with a process number, but has no identifier to choose a way of
    // reading it by.
    app::RunningApplication nameless;
    nameless.processID = 7;
    EXPECT_FALSE(Capture::item(system, nameless));
    // No script was recorded, so the refusal came before the desktop was asked to run one.
    EXPECT_TRUE(system.scripts.isEmpty());
}

TEST(CaptureTest, FrontmostOtherApplicationLeavesThisProgramOut)
{
    struct Case {
        const char* name;
        std::optional<QString> front;
        std::optional<QString> own;
        bool found;
    };
    // The outcomes are those of comparing two optional identifiers: two missing ones count as
    // equal, so the application is taken for this program and left out, while a missing one never
    // equals a present one.
    const std::vector<Case> cases{
        {"another program", QStringLiteral("org.a"), QStringLiteral("tallyforge"), true},
        {"this program", QStringLiteral("tallyforge"), QStringLiteral("tallyforge"), false},
        {"both without identifier", std::nullopt, std::nullopt, false},
        {"front without identifier", std::nullopt, QStringLiteral("tallyforge"), true},
        {"own identifier unknown", QStringLiteral("org.a"), std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCaptureSystem system;
        // A case without `front` still has an application in front, only an unnamed one; having
        // none at all is checked after the loop.
        system.front = app::RunningApplication{c.front, 11, std::nullopt, 0};
        system.own = c.own;
        EXPECT_EQ(Capture::frontmostOtherApplication(system).has_value(), c.found);
    }
    FakeCaptureSystem empty;
    EXPECT_FALSE(Capture::frontmostOtherApplication(empty));
}

// The application's name goes into the script inside a quoted string, so whatever it holds must
// stay within that string.
TEST(CaptureTest, BrowserScriptNamesTheRunningBrowserSafely)
{
    FakeCaptureSystem system;
    // The name holds a bare quote and a backslash followed by a quote. Each backslash is doubled
    // and each quote gets one in front, so the backslash and quote after "me" turn into three
    // backslashes and a quote. Doubling the backslashes after escaping the quotes would double the
    // added ones too and end the string early.
    system.running = {FakeCaptureSystem::application(QStringLiteral("com.google.Chrome"),
        QStringLiteral("Chro\"me\\\" & do shell script \"x"))};
    Capture::browserTab(system, Capture::Browser::chromium, QStringLiteral("com.google.Chrome"));
    ASSERT_EQ(system.scripts.size(), 1);
    EXPECT_EQ(system.scripts[0],
        QStringLiteral("tell application \"Chro\\\"me\\\\\\\" & do shell script \\\"x\" to return (URL of active tab "
                       "of front window) & (ASCII character 30) & (title of active tab of front window)"));

    // The running list still holds only the Chrome entry, and the script is expected to call the
    // browser plain "Safari".
    system.scripts.clear();
    Capture::browserTab(system, Capture::Browser::safari, QStringLiteral("com.apple.Safari"));
    ASSERT_EQ(system.scripts.size(), 1);
    EXPECT_EQ(system.scripts[0],
        QStringLiteral("tell application \"Safari\" to return (URL of front document) & (ASCII character 30) & (name "
                       "of front document)"));
}

// The third line answers with empty text when no message is picked, which the item cases above
// expect to give no item.
TEST(CaptureTest, MailScriptIsSixLines)
{
    FakeCaptureSystem system;
    Capture::selectedMailMessage(system);
    ASSERT_EQ(system.scripts.size(), 1);
    const QStringList lines = system.scripts[0].split(QLatin1Char('\n'));
    // The count is asserted first because the checks below index up to the sixth line.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], QStringLiteral("tell application \"Mail\""));
    EXPECT_EQ(lines[2], QStringLiteral("    if picked is {} then return \"\""));
    EXPECT_EQ(lines[5], QStringLiteral("end tell"));
}

} // namespace
} // namespace tf::app
