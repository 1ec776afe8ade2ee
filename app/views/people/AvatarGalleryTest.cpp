// Pictures of the avatar faces and the chips for review, light and dark, in
// gallery/faces/ of the build tree.

#include "app/views/people/AvatarPictures.h"
#include "app/views/people/ChipButton.h"
#include "kit/desktop/ApplicationPalette.h"
#include "testing/app/AvatarFixture.h"
#include "testing/app/Gallery.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace tf;
using namespace tf::app;
using namespace tf::testing;

// Adds an output gallery and a temporary folder for the photo to the shared avatar fixture.
class AvatarGalleryTest : public AvatarFixture {
protected:
    const Gallery gallery{QStringLiteral("faces")};
    QTemporaryDir dir;

    // show() is called on the class, not on an object of the test, so the dark pass would outlast
    // it. Resetting in the destructor also covers a test that an ASSERT ends early.
    ~AvatarGalleryTest() override { kit::ApplicationPalette::show(false); }
};

// Sets up three users once, then makes a row of faces and a row of chips for each look. Each row
// is saved under its name plus the look's suffix, which comes to four pictures.
TEST_F(AvatarGalleryTest, FacesAndChips)
{
    QImage photo(64, 64, QImage::Format_ARGB32);
    photo.fill(QColor(0x3A, 0x7B, 0xD5));
    const QString photoPath = dir.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(photo.save(photoPath, "PNG"));
    // Uses the same key that Ann's record carries below, before any view exists. A failure ends
    // the test here instead of leaving pictures without her photo.
    ASSERT_TRUE(AvatarPictures::picture(QStringLiteral("avatars/u-ann/1"), photoPath));
    putUser(person(QStringLiteral("u-ann"), QStringLiteral("Ann Lee"), QStringLiteral("avatars/u-ann/1")));
    putUser(person(QStringLiteral("u-bob"), QStringLiteral("Bob Stone")));
    UserRecord bot = agent(QStringLiteral("u-bot"), QStringLiteral("Scout"));
    // Makes Ann the owner, in line with the owner name passed to Scout's chip further down.
    bot.ownerID = QStringLiteral("u-ann");
    putUser(bot);

    for (const bool dark : {false, true}) {
        // The application palette and the model's own setting are separate, so both have to be
        // switched for one look.
        kit::ApplicationPalette::show(dark);
        putSetting(*model, QStringLiteral("appearance"), dark ? QStringLiteral("dark") : QStringLiteral("light"));
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");

        QWidget faces;
        auto* row = new QHBoxLayout(&faces);
        // Returns the view so that the caller can give it a state; the row's widget owns it and
        // deletes it at the end of the pass.
        const auto face = [&](const QString& id) {
            auto* v = new AvatarView(*model, 40, &faces);
            v->setUserID(id);
            row->addWidget(v);
            return v;
        };
        face(QStringLiteral("u-ann"));
        face(QStringLiteral("u-bob"));
        // The same agent appears three times: working, queued and with no status set.
        AvatarView* working = face(QStringLiteral("u-bot"));
        working->setAgentTaskID(QStringLiteral("t-1"));
        working->setAgentStatus(AgentWorkStatus::working);
        AvatarView* queued = face(QStringLiteral("u-bot"));
        queued->setAgentStatus(AgentWorkStatus::queued);
        face(QStringLiteral("u-bot"));
        AvatarView* editable = face(QStringLiteral("u-bob"));
        editable->setEditable(true);
        faces.show();
        QApplication::setActiveWindow(&faces);
        working->setAgentLiveUntil(clock.now().addSecs(60));
        // Twenty steps of 16 ms make 320 ms, far inside the 60 seconds for which the working agent
        // is set live, so the picture catches it in that state.
        clock.advance(16ms * 20);
        // The pointer is played by a hand-made event at (20, 20), the middle of a 40 pixel view.
        // sendEvent() delivers it before returning, so the view has handled it when the picture is
        // taken.
        QEnterEvent enter(QPointF(20, 20), QPointF(20, 20), editable->mapToGlobal(QPointF(20, 20)));
        QApplication::sendEvent(editable, &enter);
        EXPECT_TRUE(gallery.save(faces, QStringLiteral("faces") + suffix));

        QWidget chips;
        auto* line = new QHBoxLayout(&chips);
        const auto addChip = [&](const QString& symbol) {
            auto* c = new ChipButton(symbol, &chips);
            line->addWidget(c);
            return c;
        };
        // The three calendar chips differ in text and in the two flags: true and false, both
        // false, then both true.
        addChip(QStringLiteral("calendar"))->update(QStringLiteral("Tomorrow"), true, false, model->palette(), nullptr, std::nullopt, std::nullopt);
        addChip(QStringLiteral("calendar"))->update(QStringLiteral("Due date"), false, false, model->palette(), nullptr, std::nullopt, std::nullopt);
        addChip(QStringLiteral("calendar"))->update(QStringLiteral("Yesterday"), true, true, model->palette(), nullptr, std::nullopt, std::nullopt);
        // The person chips also pass the model and a user ID, and Scout's adds a member name that
        // carries the owner's.
        addChip(QStringLiteral("person"))->update(QStringLiteral("Ann Lee"), true, false, model->palette(), model.get(), QStringLiteral("u-ann"), std::nullopt);
        addChip(QStringLiteral("person"))->update(QStringLiteral("Scout"), true, false, model->palette(), model.get(), QStringLiteral("u-bot"),
            MemberName(QStringLiteral("Scout"), true, QStringLiteral("Ann Lee")));
        chips.show();
        // Lets pending events run before the chips are pictured.
        drainEvents();
        EXPECT_TRUE(gallery.save(chips, QStringLiteral("chips") + suffix));
    }
}
