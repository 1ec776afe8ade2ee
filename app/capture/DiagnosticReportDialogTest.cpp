/*
 * Runs the diagnostic report dialog over a test server and checks the prompts it raises, the files
 * the server keeps, the pasteboard and the record of the last report. Scripted answers are queued
 * before the call that asks, and the prompts are read back by index afterwards. A send goes on
 * after the dialog call returns, so the tests that send from the dialog wait for the outcome
 * prompt before they look at results. The problem log and the last report belong to the whole
 * process, so both are emptied before a test begins.
 */
#include "app/capture/DiagnosticReportDialog.h"

#include "app/capture/LastDiagnosticReport.h"
#include "core/net/DiagnosticLog.h"
#include "app/capture/CommandLineToolDialog.h"
#include "kit/actions/DialogPrompter.h"
#include "kit/actions/ScriptedPrompter.h"
#include "kit/desktop/ApplicationPalette.h"
#include "kit/desktop/DesktopColors.h"
#include "testing/app/Gallery.h"
#include "kit/desktop/AppPasteboard.h"
#include "testing/app/OwnServerFixture.h"
#include "testing/net/ReplyRewritingConnector.h"

#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// The advice that ends a failure alert when no refusal brought a support address. An address in
// the server's own options is not enough: the length test sets one and still expects this
// sentence.
const QString toWhoeverRunsIt = QStringLiteral("Copy the report and send it to whoever runs your server.");

// The report dialog over Ann's account, its alerts answered by a script,
// its copies into a pasteboard of the test's own.
class DiagnosticDialog : public OwnServerFixture {
protected:
    // sendReport takes plain pointers to the prompter and the pasteboard, so both must outlive a
    // send. Waiting for the outcome prompt keeps a test from ending too early.
    kit::ScriptedPrompter dialogs;
    kit::MemoryPasteboard pasteboard;

    // Without the clearing, a problem logged by an earlier test would turn up in this one's
    // report. The text put on the desktop's clipboard is a marker that TearDown looks for again.
    void SetUp() override
    {
        DiagnosticLog::shared().clear();
        app::lastDiagnosticReport() = {};
        QGuiApplication::clipboard()->setText(QStringLiteral("the desktop's own"));
    }
    void TearDown() override
    {
        // A copy may go only into the pasteboard handed to the dialog; one that reached the
        // desktop's clipboard would have replaced the marker.
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("the desktop's own"));
        OwnServerFixture::TearDown();
    }
    void show(QWidget* window = nullptr) { app::showDiagnosticReportDialog(window, model.get(), dialogs, pasteboard); }
    // Prompts count from 0 in the order asked, over the whole test and not per dialog.
    const kit::Prompt& asked(std::size_t index) const { return dialogs.asked().at(index); }
    // A prompt without a view gives an empty string, so a comparison with a real report fails
    // instead of reading an empty optional.
    QString shownReport(std::size_t index) const { return asked(index).shown ? asked(index).shown->text : QString(); }
    // The outcome of the dialog asked as prompt `first`.
    bool outcomeShown(std::size_t first = 0)
    {
        // The report and its outcome make two prompts, so with `first` at 2 the wait ends at a
        // count of 4. The count must match exactly: an unexpected extra prompt is not taken for
        // success.
        return runUntil([&] { return dialogs.asked().size() == first + 2; });
    }
    // What the server kept, by receipt code.
    QStringList received() const
    {
        // A folder that does not exist lists as empty, so this also works before the server has
        // kept anything.
        return QDir(QDir(harness->dataDir()).filePath(QStringLiteral("diagnostics"))).entryList(QDir::Files);
    }
    // The shutdown runs to its end before the model is destroyed. The receipt cases call this
    // after each round, so that the next start() can bring its own server options.
    void endSession()
    {
        blockOn(model->shutdown());
        model.reset();
    }
};

// start() is not called, so there is no account to send from and the dialog must offer no Send
// button.
TEST_F(DiagnosticDialog, SignedOutTheProgramsFactsCanOnlyBeCopied)
{
    dialogs.answer(QStringLiteral("Copy Report"));
    show();
    const kit::Prompt& prompt = asked(0);
    EXPECT_EQ(prompt.message, QStringLiteral("Send Diagnostic Report"));
    EXPECT_EQ(prompt.informative, QStringLiteral("This helps us find problems. It has no titles, notes or other "
                                                 "people's names. It's sent with your name and email so we can "
                                                 "write back."));
    EXPECT_EQ(prompt.buttons, (QStringList{QStringLiteral("Copy Report"), QStringLiteral("Cancel")}));
    ASSERT_TRUE(prompt.shown);
    EXPECT_EQ(prompt.shown->accessibleName, QStringLiteral("Diagnostic report"));
    EXPECT_EQ(prompt.shown->identifier, QStringLiteral("diagnostic-report-text"));
    EXPECT_EQ(prompt.shown->size, QSize(460, 300));
    EXPECT_TRUE(prompt.shown->scrolls);

    const QString report = shownReport(0);
    // show() passed no window, so its size is unknown, while the screen must still be found
    // without one.
    EXPECT_TRUE(report.contains(QStringLiteral("\nPlatform: Linux")));
    EXPECT_TRUE(report.contains(QStringLiteral("\nSigned in: no\n")));
    EXPECT_TRUE(report.contains(QStringLiteral("\nWindow: unknown\n")));
    EXPECT_FALSE(report.contains(QStringLiteral("\nScreen: unknown\n")));
    // The copy is the very text shown. The report is also recorded as the last one, with neither
    // code nor problem because nothing was sent.
    EXPECT_EQ(pasteboard.text(), report);
    EXPECT_EQ(app::lastDiagnosticReport().text, report);
    EXPECT_FALSE(app::lastDiagnosticReport().code);
    EXPECT_FALSE(app::lastDiagnosticReport().problem);
}

// Cancelling stops the send but not the record: the gathered text still becomes the last report.
TEST_F(DiagnosticDialog, CancelledNothingIsSentOrCopied)
{
    start();
    dialogs.answer(QStringLiteral("Cancel"));
    show();
    EXPECT_EQ(asked(0).buttons, (QStringList{QStringLiteral("Send"), QStringLiteral("Cancel")}));
    EXPECT_TRUE(shownReport(0).contains(QStringLiteral("\nSigned in: yes\n")));
    // Gives a send started by mistake the chance to run; without it the checks below could pass
    // too early.
    drainEvents();
    EXPECT_TRUE(received().isEmpty());
    EXPECT_FALSE(pasteboard.text());
    EXPECT_EQ(app::lastDiagnosticReport().text, shownReport(0));
    EXPECT_FALSE(app::lastDiagnosticReport().code);
    EXPECT_FALSE(app::lastDiagnosticReport().problem);
}

// The address is trimmed before it is used, so one of spaces alone counts as none and gets the
// sentence without an address.
TEST_F(DiagnosticDialog, AReceiptNamesItsCodeAndTheSupportAddressWhenThereIsOne)
{
    struct Case {
        QString supportEmail;
        QString sentence; // %1: the code
    } const cases[] = {
        {QString(), QStringLiteral("Sent. If you write about it, mention %1.")},
        {QStringLiteral("help@tally.example"), QStringLiteral("Sent. If you write to help@tally.example, mention %1.")},
        {QStringLiteral("  help@tally.example \n"), QStringLiteral("Sent. If you write to help@tally.example, mention %1.")},
        {QStringLiteral("   "), QStringLiteral("Sent. If you write about it, mention %1.")},
    };
    for (const Case& c : cases) {
        // The prompter keeps the prompts of earlier rounds. The second round therefore starts at
        // 2, with its report at 2 and its outcome at 3.
        const std::size_t first = dialogs.asked().size();
        dialogs.answer(QStringLiteral("Send"));
        dialogs.answer(QStringLiteral("Done"));
        start([&c](server::ServerOptions& options) { options.supportEmail = c.supportEmail; });
        // The window goes while the report is on its way.
        auto window = std::make_unique<QWidget>();
        window->resize(800, 600);
        window->show();
        // Read while the window still exists. The report has to give the size with the window's
        // frame, which can be larger than the 800 by 600 asked for.
        const QRect frame = window->frameGeometry();
        show(window.get());
        window.reset();
        ASSERT_TRUE(outcomeShown(first));

        const QString report = shownReport(first);
        EXPECT_TRUE(report.contains(QStringLiteral("\nWindow: %1x%2\n").arg(frame.width()).arg(frame.height())));
        ASSERT_EQ(received().size(), 1);
        // The file's name without its last four characters is the receipt code, so the alert can
        // be checked against what the server really kept.
        const QString code = received()[0].chopped(4);
        const kit::Prompt& sent = asked(first + 1);
        EXPECT_EQ(sent.message, QStringLiteral("Sent"));
        EXPECT_EQ(sent.informative, c.sentence.arg(code));
        EXPECT_EQ(sent.buttons, QStringList{QStringLiteral("Done")});
        EXPECT_EQ(app::lastDiagnosticReport().text, report);
        EXPECT_EQ(app::lastDiagnosticReport().code, code);
        EXPECT_FALSE(app::lastDiagnosticReport().problem);
        EXPECT_FALSE(pasteboard.text());
        endSession();
    }
}

// Follows a failure through both places that keep it: the last report, which the next dialog
// replaces, and the problem log, which the next report reads.
TEST_F(DiagnosticDialog, AFailedSendOffersACopyAndTheNextReportListsIt)
{
    start();
    // Stopped only after start(), so the account is there and Send is offered, but the request has
    // no server to answer it.
    harness->stop();
    dialogs.answer(QStringLiteral("Send"));
    dialogs.answer(QStringLiteral("Copy Report"));
    show();
    ASSERT_TRUE(outcomeShown());
    const QString report = shownReport(0);
    const kit::Prompt& failed = asked(1);
    EXPECT_EQ(failed.message, QStringLiteral("Couldn't send it"));
    EXPECT_EQ(failed.style, kit::Prompt::Style::warning);
    ASSERT_TRUE(app::lastDiagnosticReport().problem);
    // The record holds the bare problem; the alert adds an empty line and the advice.
    EXPECT_EQ(failed.informative, *app::lastDiagnosticReport().problem + QStringLiteral("\n\n") + toWhoeverRunsIt);
    EXPECT_EQ(failed.buttons, (QStringList{QStringLiteral("Copy Report"), QStringLiteral("Done")}));
    // The alert shows the same report again, so Copy Report gives exactly the text that could not
    // be sent.
    EXPECT_EQ(shownReport(1), report);
    EXPECT_EQ(pasteboard.text(), report);
    EXPECT_FALSE(app::lastDiagnosticReport().code);
    // This report was gathered before its own send failed, so it cannot list that failure.
    EXPECT_TRUE(report.contains(QStringLiteral("Recent problems: none")));

    // The third prompt, index 2, is a report gathered afresh, which now has a line of the kind
    // "diagnostic". Showing it also replaces the last report, so the earlier problem is gone from
    // there.
    dialogs.answer(QStringLiteral("Cancel"));
    show();
    EXPECT_TRUE(shownReport(2).contains(QStringLiteral(" diagnostic: "))) << shownReport(2).toStdString();
    EXPECT_FALSE(app::lastDiagnosticReport().problem);
}

TEST_F(DiagnosticDialog, AReportOverTheLengthLimitIsRefusedBeforeSendingAndDoneCopiesNothing)
{
    start([](server::ServerOptions& options) { options.supportEmail = QStringLiteral("help@tally.example"); });
    dialogs.answer(QStringLiteral("Done"));
    // One character over the limit of 32,000. Calling sendReport directly skips the report dialog,
    // so the outcome is prompt 0 and the only one.
    blockOn(app::sendReport(QString(32001, QLatin1Char('a')), model->engineHandle(), &dialogs, &pasteboard));
    ASSERT_EQ(dialogs.asked().size(), 1U);
    EXPECT_TRUE(asked(0).informative.startsWith(QStringLiteral("That report is too long")))
        << asked(0).informative.toStdString();
    // The server has a support address, but the refusal comes before any request, so no reply
    // could bring it.
    EXPECT_TRUE(asked(0).informative.endsWith(QStringLiteral("\n\n") + toWhoeverRunsIt));
    EXPECT_TRUE(received().isEmpty());
    EXPECT_FALSE(pasteboard.text());
    const std::vector<DiagnosticReport::Problem> problems = DiagnosticLog::shared().entries();
    ASSERT_EQ(problems.size(), 1U);
    EXPECT_EQ(problems[0].kind, QStringLiteral("diagnostic"));
    // The log entry must describe the failure without quoting the report; a run of four letters
    // would give the quoted text away.
    EXPECT_FALSE(problems[0].message.contains(QStringLiteral("aaaa")));
}

// The server's refusals and a reply it sent without a code, each in place
// of its real answer to the one report sent.
TEST_F(DiagnosticDialog, RefusalsAndAReplyWithoutACodeShowTheirWordsAndAreNotRetried)
{
    // Set before start() so that the session goes through it. The test keeps its own handle to
    // choose the replies and count the requests.
    const auto channel = std::make_shared<ReplyRewritingConnector>();
    socketConnector = channel;
    start();
    const QString serverProblem = QStringLiteral("The server had a problem. Try again later.");
    struct Case {
        const char* name;
        JSONValue reply;
        QString words;
        QString instead;
    };
    // A refusal's own message is shown when it has one; otherwise the words follow from the
    // status, as with 429 and 503. A token inside a message is cut to an ellipsis before it is
    // shown or recorded. A reply that accepts the report but names no code counts as a failure,
    // and the address it carries is not used. Only the address in the 413 refusal changes the
    // advice, trimmed of its spaces.
    const std::vector<Case> cases = {
        {"too large",
         ReplyRewritingConnector::refusal(413, JSONValue::object({{"error", "too_large"},
                                                                  {"message", "That report is too long (at most 32,000)"},
                                                                  {"support_email", " help@tally.example "}})),
         QStringLiteral("That report is too long (at most 32,000)"),
         QStringLiteral("You can copy the report and email it to help@tally.example instead.")},
        {"too many", ReplyRewritingConnector::refusal(429, JSONValue::object({{"error", "rate_limited"}})),
         QStringLiteral("Too many at once. Try again in a moment."), toWhoeverRunsIt},
        {"server error", ReplyRewritingConnector::refusal(503, JSONValue::object({{"error", "unavailable"}})),
         serverProblem, toWhoeverRunsIt},
        {"a token in the words",
         ReplyRewritingConnector::refusal(502, JSONValue::object({{"message", "Bad gateway at wss://tf.example/socket?token=abcdefghijklmnopqrstuvwxyz123456"}})),
         QStringLiteral("Bad gateway at wss://tf.example/socket?token=\u2026"), toWhoeverRunsIt},
        {"no code", ReplyRewritingConnector::accepted(JSONValue::object({{"support_email", "help@tally.example"}})),
         serverProblem, toWhoeverRunsIt},
    };
    // The connector's count runs over all rounds, so the expected number grows by one each time: 1
    // after the first case, 5 after the last.
    std::size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        channel->answer(QStringLiteral("POST"), QStringLiteral("/diagnostics"), c.reply);
        const std::size_t first = dialogs.asked().size();
        dialogs.answer(QStringLiteral("Send"));
        dialogs.answer(QStringLiteral("Done"));
        show();
        ASSERT_TRUE(outcomeShown(first));
        const kit::Prompt& failed = asked(first + 1);
        EXPECT_EQ(failed.message, QStringLiteral("Couldn't send it"));
        EXPECT_EQ(failed.informative, c.words + QStringLiteral("\n\n") + c.instead);
        EXPECT_EQ(shownReport(first + 1), shownReport(first));
        EXPECT_EQ(app::lastDiagnosticReport().text, shownReport(first));
        EXPECT_EQ(app::lastDiagnosticReport().problem, c.words);
        EXPECT_FALSE(app::lastDiagnosticReport().code);
        // A retry would need further turns of the event loop, so these run before the requests are
        // counted.
        drainEvents();
        EXPECT_EQ(channel->requestsTo(QStringLiteral("POST"), QStringLiteral("/diagnostics")).size(), ++sent)
            << "sent once, never again";
    }
    EXPECT_FALSE(pasteboard.text()) << "Done copies nothing";
    // One entry for each failed send, even though two of the cases end in the same words.
    EXPECT_EQ(DiagnosticLog::shared().entries().size(), cases.size());
}

// Review pictures (gallery/diagnostic-report in the build folder): the
// report dialog, the sent and the failed alerts and the install dialog,
// light and dark.
TEST_F(DiagnosticDialog, ReviewPictures)
{
    // Three calls leave four prompts: the report at 0, its outcome at 1, the refusal of an
    // overlong text at 2 and the install dialog at 3. The names below follow that order.
    start([](server::ServerOptions& options) { options.supportEmail = QStringLiteral("help@tally.example"); });
    dialogs.answer(QStringLiteral("Send"));
    dialogs.answer(QStringLiteral("Done"));
    show();
    ASSERT_TRUE(outcomeShown());
    dialogs.answer(QStringLiteral("Done"));
    blockOn(app::sendReport(QString(32001, QLatin1Char('a')), model->engineHandle(), &dialogs, &pasteboard));
    dialogs.answer(QStringLiteral("Done"));
    app::showCommandLineToolDialog(QStringLiteral("/opt/Tallyforge/bin/tf"), dialogs, pasteboard);
    ASSERT_EQ(dialogs.asked().size(), 4U);

    const Gallery gallery(QStringLiteral("diagnostic-report"));
    const char* names[] = {"report", "sent", "failed", "install"};
    for (const bool dark : {false, true}) {
        kit::ApplicationPalette::show(dark);
        for (std::size_t i = 0; i < 4; ++i) {
            // A copy, so that the change below leaves the recorded prompt as it was for the second
            // palette.
            kit::Prompt prompt = asked(i);
            // This alert was raised with 32,001 equal letters; the real report takes their place
            // so the picture shows what a user would see.
            if (i == 2) {
                prompt.shown = app::diagnosticReportView(shownReport(0));
            }
            // Built without a parent, so the pointer here is its only owner.
            const std::unique_ptr<QDialog> dialog(kit::DialogPrompter::build(prompt, nullptr));
            dialog->adjustSize();
            fillBackdrop(*dialog, kit::DesktopColors::windowBackground());
            EXPECT_TRUE(gallery.save(*dialog, QString::fromLatin1(names[i]) + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"))));
        }
    }
    // The palette holds for the whole process; left dark, it would colour the tests that run after
    // this one.
    kit::ApplicationPalette::show(false);
}

} // namespace
} // namespace tf::testing
