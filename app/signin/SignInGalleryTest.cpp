// Pictures of the sign-in window for review, light and dark:
// gallery/signin/ in the build folder of the sign-in tests.
#include "kit/desktop/ApplicationPalette.h"
#include "testing/app/Gallery.h"
#include "testing/app/SignInFixture.h"

#include <QImage>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

class SignInGalleryTest : public SignInFixture {
protected:
    // Puts the application-wide look back to light, also when a failed save ends the test in the
    // middle of the dark round.
    ~SignInGalleryTest() override { kit::ApplicationPalette::show(false); }
};

TEST_F(SignInGalleryTest, EveryStepLightAndDark)
{
    const Gallery gallery(QStringLiteral("signin"));
    // `offered` is put in place before the window opens, while `state` changes the opened window
    // into the step to be pictured.
    struct Shot {
        const char* name;
        EmailAuth::SignInOptions offered;
        std::function<void(Controller&)> state;
    };
    const app::Account sample{QString(), QStringLiteral("sam@example.org"), QString(), QString()};
    const Shot shots[] = {
        {"email", {false, false}, [](Controller&) {}},
        {"email-try-web", {true, true}, [](Controller&) {}},
        {"email-web-waiting", {true, true}, [](Controller& w) { w.startWebAppleSignIn(); }},
        {"email-servers", {true, false},
            [](Controller& w) {
                w.showServers();
                // The picker's index is looked up in the controller's list of choices, so the shot
                // does not depend on their order.
                w.serverPicker->setCurrentIndex(int(w.choices.indexOf(ServerChoice::other)));
                w.server->setText(QStringLiteral("https://tasks.example.org"));
                w.render();
            }},
        {"email-problem", {false, false},
            [](Controller& w) {
                w.email->setText(QStringLiteral("sam@example"));
                // Writing the field alone changes nothing on screen; the render() after it brings
                // the problem line up.
                w.problem = QStringLiteral("That doesn't look like an email address");
                w.render();
            }},
        {"code", {true, true},
            [](Controller& w) {
                w.step = Controller::CodeStep{QStringLiteral("sam@example.org"), Controller::codeNoteFor("sam@example.org")};
                w.render();
                w.codeField->setFocus();
            }},
        {"name", {true, true},
            [sample](Controller& w) {
                // Field and guess get the same text, as askName() does it.
                w.nameField->setText(QStringLiteral("Sam"));
                w.step = Controller::NameStep{sample, QStringLiteral("Sam")};
                w.render();
            }},
    };
    for (const bool dark : {false, true}) {
        kit::ApplicationPalette::show(dark);
        for (const Shot& shot : shots) {
            SCOPED_TRACE(shot.name);
            options = shot.offered;
            Controller& w = open(QStringLiteral(""));
            // Lets the opening finish first, so that work still pending cannot undo the state set
            // next. The second settle() lays out that state before the picture is taken.
            settle();
            shot.state(w);
            settle();
            const QString name = QString::fromLatin1(shot.name) + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
            // The file is read back below, so a failed save has to stop here.
            ASSERT_TRUE(gallery.save(*w.window(), name));
            const QImage picture(gallery.path(name));
            // One size for all steps: a step whose content made the window grow or shrink would
            // fail here.
            EXPECT_EQ(picture.size(), QSize(1520, 960));
        }
    }
}

} // namespace
} // namespace tf::testing
