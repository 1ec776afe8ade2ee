/*
 * Runs the hot key, the capture and the card against a real X server that belongs to this binary.
 * XTest key presses travel through the server to the grabber, the card asks for the keyboard with
 * a client message, and the fixture hears that message and grants it as a window manager would.
 * The grants happen only while the test polls its own connection, so waits that depend on them go
 * through runWithManagerUntil(). The requests heard are recorded, and the tests judge them by
 * window, source and time.
 */
#include "app/capture/GlobalHotKey.h"
#include "app/capture/QuickCapturePanel.h"
#include "app/capture/X11CaptureDesktop.h"
#include "testing/ToolRequired.h"
#include "testing/capture/QuickCaptureFixture.h"
#include "testing/x11/SelectionOwner.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The whole binary runs on one private X server, started before the
// application so that the toolkit's xcb platform connects to it.
std::unique_ptr<tf::testing::PrivateXServer>& xServerHolder()
{
    static std::unique_ptr<tf::testing::PrivateXServer> server;
    return server;
}

tf::testing::PrivateXServer* xServer()
{
    return xServerHolder().get();
}

} // namespace

// The environment must be set before QApplication is built, since its constructor picks the
// platform and opens the display. If the server does not run, both variables stay as they were,
// and the fixture checks the platform name.
std::unique_ptr<QCoreApplication> tfMakeTestApplication(int& argc, char** argv)
{
    xServerHolder() = std::make_unique<tf::testing::PrivateXServer>();
    if (xServer()->running()) {
        qputenv("DISPLAY", xServer()->display());
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    return std::make_unique<QApplication>(argc, argv);
}

namespace tf::testing {
namespace {

// X keysyms; XTest wants keycodes, so keyOf() looks them up in the server's keyboard map.
constexpr xcb_keysym_t superLeft = 0xffeb;
constexpr xcb_keysym_t altLeft = 0xffe9;
constexpr xcb_keysym_t numLock = 0xff7f;

// One _NET_ACTIVE_WINDOW request as heard on the root window. The source is 1 for an ordinary
// application and 2 for a pager; a time of 0 means none was given.
struct Activation {
    xcb_window_t window;
    uint32_t source;
    uint32_t time;
};

// The test is the window manager (it hears activation requests on the root
// and gives the keyboard as asked), a typist through XTest, and another
// program whose window is active and whose text is selected.
class CaptureOnXServerTest : public QuickCaptureFixture {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
            TF_SKIP_WITHOUT_TOOL("Xvfb");
        }
        manager = connectTo(*xServer());
        typist = connectTo(*xServer());
        // Activation requests are sent to the root window for clients that listen to its
        // substructure. Notify is enough to hear them; redirect would also make each window wait
        // for this test before it is shown.
        const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(manager.get(), rootOf(manager.get()), XCB_CW_EVENT_MASK, &events);
        activeAtom = atom(manager.get(), "_NET_ACTIVE_WINDOW");
        // The blanks and the line end around the text are there to be trimmed: the card's field
        // has to read "Buy oat milk".
        other = std::make_unique<SelectionOwner>(*xServer(),
            std::vector<SelectionOwner::Answer>{{"UTF8_STRING", QByteArrayLiteral("  Buy oat milk\n")}});
        // WM_CLASS holds two strings, instance and class, each ended by a NUL. The length is given
        // because the first NUL would otherwise end the array after "editor".
        const QByteArray windowClass("editor\0Org.example.Editor\0", 27);
        xcb_change_property(manager.get(), XCB_PROP_MODE_REPLACE, other->window(), XCB_ATOM_WM_CLASS,
            XCB_ATOM_STRING, 8, static_cast<uint32_t>(windowClass.size()), windowClass.constData());
        // The parent is a process other than this one. With this process's own ID, the capture
        // system would take the window for one of the program's own.
        const auto parent = static_cast<uint32_t>(getppid());
        xcb_change_property(manager.get(), XCB_PROP_MODE_REPLACE, other->window(),
            atom(manager.get(), "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &parent);
        // Shown, or the keyboard cannot go to it.
        xcb_map_window(manager.get(), other->window());
        makeActive(other->window());
        app::installX11CaptureDesktop();
        // Registered for each test, as TearDown drops the hot key.
        app::registerCaptureHotKey(defaults, app::captureHotKeyGrabber(), [this] { return model.get(); });
    }

    void TearDown() override
    {
        // The hot key's callback reads this fixture's model, so it must not outlive the test. Num
        // Lock is a state of the shared server and is put back for the next test; typist is unset
        // when SetUp ended early.
        app::currentCaptureHotKey().reset();
        if (typist)
            setNumLock(false);
    }

    // What a window manager does: the window is active and has the keyboard.
    void makeActive(xcb_window_t window)
    {
        xcb_change_property(manager.get(), XCB_PROP_MODE_REPLACE, rootOf(manager.get()), activeAtom,
            XCB_ATOM_WINDOW, 32, 1, &window);
        xcb_set_input_focus(manager.get(), XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        // xcb only queues requests; the round trip gets them to the server before the test goes
        // on.
        roundTrip(manager.get());
    }

    void hearRequests()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(manager.get())) {
            // The top bit marks an event sent by a client, as these requests are: 161 & 0x7f gives
            // 33, the client message. Without the mask none would be recognised.
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
                if (message->type == activeAtom) {
                    // Recorded first, then granted: the card becomes active only because the test
                    // does what it asks.
                    heard.push_back({message->window, message->data.data32[0], message->data.data32[1]});
                    makeActive(message->window);
                }
            }
            // xcb hands over each event as allocated memory that the receiver frees.
            std::free(event);
        }
    }

    template <class F>
    bool runWithManagerUntil(F done)
    {
        // Requests are heard before each check, since the condition often depends on one being
        // granted; plain runUntil() would wait in vain.
        return runUntil([&] {
            hearRequests();
            return done();
        });
    }

    std::vector<Activation> requestsFor(xcb_window_t window) const
    {
        std::vector<Activation> found;
        for (const Activation& a : heard) {
            if (a.window == window)
                found.push_back(a);
        }
        return found;
    }

    // The first keycode that gives the symbol, or 0 when the keyboard map has none. The table and
    // the list are both allocated by the library and released here.
    xcb_keycode_t keyOf(xcb_keysym_t symbol)
    {
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(typist.get());
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, symbol);
        const xcb_keycode_t code = codes ? codes[0] : 0;
        std::free(codes);
        xcb_key_symbols_free(symbols);
        return code;
    }

    void key(uint8_t type, xcb_keysym_t symbol)
    {
        xcb_test_fake_input(typist.get(), type, keyOf(symbol), XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    }

    void setNumLock(bool on)
    {
        // The key toggles, so the present state is read first and a press is sent only when it
        // differs: with the light on and on == true nothing is sent. Num Lock is expected on
        // modifier 2.
        xcb_query_pointer_reply_t* pointer =
            xcb_query_pointer_reply(typist.get(), xcb_query_pointer(typist.get(), rootOf(typist.get())), nullptr);
        const bool lit = pointer && (pointer->mask & XCB_MOD_MASK_2);
        std::free(pointer);
        if (lit != on) {
            key(XCB_KEY_PRESS, numLock);
            key(XCB_KEY_RELEASE, numLock);
        }
        roundTrip(typist.get());
    }

    // The modifiers go down before the letter and come up after it, so that the w arrives with
    // Super and Alt held.
    void pressDefaultChord()
    {
        key(XCB_KEY_PRESS, superLeft);
        key(XCB_KEY_PRESS, altLeft);
        key(XCB_KEY_PRESS, 'w');
        key(XCB_KEY_RELEASE, 'w');
        key(XCB_KEY_RELEASE, altLeft);
        key(XCB_KEY_RELEASE, superLeft);
        roundTrip(typist.get());
    }

    // The card the hot key opened, once the window manager was asked to
    // give it the keyboard.
    app::QuickCapturePanel* cardFromHotKey()
    {
        // Num Lock adds its own bit to the modifiers of a key event, and an X grab matches
        // modifiers exactly. With the light on, the chord works only if it was grabbed for that
        // combination too.
        setNumLock(true);
        pressDefaultChord();
        const bool opened = runWithManagerUntil([this] {
            app::QuickCapturePanel* card = app::QuickCapturePanel::current();
            return card && card->isActiveWindow();
        });
        return opened ? app::QuickCapturePanel::current() : nullptr;
    }

    XConnection manager;
    XConnection typist;
    std::unique_ptr<SelectionOwner> other;
    xcb_atom_t activeAtom = XCB_ATOM_NONE;
    // Grows during a test; a test that needs a fresh count clears it.
    std::vector<Activation> heard;
};

TEST_F(CaptureOnXServerTest, TheHotKeyCapturesTheActiveProgramOnceAndTheCardReturnsToIt)
{
    struct Case {
        const char* name;
        bool add;
    };
    // Both ways of closing the card must give the keyboard back to the other program, and the
    // second round shows that the first left nothing in the way.
    for (const Case c : {Case{"Add", true}, Case{"Cancel", false}}) {
        SCOPED_TRACE(c.name);
        heard.clear();
        // The capture reads the active window, which after the first round need not be the other
        // program's.
        makeActive(other->window());
        app::QuickCapturePanel* card = cardFromHotKey();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->field()->text(), QStringLiteral("Buy oat milk"));
        const std::vector<Activation> asked = requestsFor(static_cast<xcb_window_t>(card->winId()));
        ASSERT_EQ(asked.size(), 1U) << "one press, one card";
        // The card asks as an application and with the key press's time, while going back below
        // asks as a pager, source 2.
        EXPECT_EQ(asked[0].source, 1U);
        EXPECT_NE(asked[0].time, 0U) << "the key press's time";
        (c.add ? card->addButton() : card->cancelButton())->click();
        ASSERT_TRUE(runWithManagerUntil([&] { return !requestsFor(other->window()).empty(); }));
        const std::vector<Activation> back = requestsFor(other->window());
        ASSERT_EQ(back.size(), 1U);
        EXPECT_EQ(back[0].source, 2U);
        // Lets what the click left pending finish before the next round presses the chord again.
        drainEvents();
    }
}

TEST_F(CaptureOnXServerTest, ClickingElsewhereHidesTheCardWithoutGoingBack)
{
    app::QuickCapturePanel* card = cardFromHotKey();
    ASSERT_NE(card, nullptr);
    // Stands in for the click: the keyboard leaves the card without any of its buttons being used.
    makeActive(other->window());
    ASSERT_TRUE(runWithManagerUntil([&] { return !card->isVisible(); }));
    // Losing the keyboard only hides the card; it is still the current one.
    EXPECT_EQ(app::QuickCapturePanel::current(), card);
    // A request of our own after the loss: anything the card had asked
    // before it would have arrived first.
    QWidget marker;
    marker.winId();
    app::QuickCapturePanel::desktop().returnTo(app::RunningApplication{{}, 0, {}, static_cast<quint32>(marker.winId())});
    ASSERT_TRUE(runWithManagerUntil([&] { return !requestsFor(static_cast<xcb_window_t>(marker.winId())).empty(); }));
    EXPECT_TRUE(requestsFor(other->window()).empty());
}

TEST_F(CaptureOnXServerTest, TheCardIsOnEveryWorkspace)
{
    app::QuickCapturePanel* card = cardFromHotKey();
    ASSERT_NE(card, nullptr);
    const xcb_atom_t desktop = atom(manager.get(), "_NET_WM_DESKTOP");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(manager.get(),
        xcb_get_property(manager.get(), 0, static_cast<xcb_window_t>(card->winId()), desktop, XCB_ATOM_CARDINAL, 0, 1),
        nullptr);
    ASSERT_NE(reply, nullptr);
    // One 32-bit value is 4 bytes. All bits set is the window manager convention for a window
    // shown on every desktop.
    ASSERT_EQ(xcb_get_property_value_length(reply), 4);
    EXPECT_EQ(*static_cast<const uint32_t*>(xcb_get_property_value(reply)), 0xFFFFFFFFU);
    std::free(reply);
}

TEST_F(CaptureOnXServerTest, AChordHeldElsewhereOrOffRegistersNothingAndASwitchFreesTheOldOne)
{
    ASSERT_NE(app::currentCaptureHotKey(), nullptr);
    // Another client may take the default chord only once it is let go.
    const auto tryGrab = [this](xcb_keysym_t symbol) {
        // The checked request waits for the server's verdict: an error if another client holds the
        // chord, null on success. A success also leaves the chord with this connection, which the
        // steps below rely on.
        xcb_generic_error_t* error = xcb_request_check(manager.get(),
            xcb_grab_key_checked(manager.get(), 1, rootOf(manager.get()), XCB_MOD_MASK_4 | XCB_MOD_MASK_1,
                keyOf(symbol), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return error == nullptr;
    };
    EXPECT_FALSE(tryGrab('w'));
    // The setting is read on registration, so a change takes effect only with the call that
    // follows.
    defaults.setValue(QStringLiteral("captureHotKey"), QStringLiteral("ctrl-opt-space"));
    app::registerCaptureHotKey(defaults, app::captureHotKeyGrabber(), [this] { return model.get(); });
    ASSERT_NE(app::currentCaptureHotKey(), nullptr);
    EXPECT_TRUE(tryGrab('w')) << "the old chord is free";
    // Now held elsewhere, the default chord cannot come back.
    defaults.remove(QStringLiteral("captureHotKey"));
    app::registerCaptureHotKey(defaults, app::captureHotKeyGrabber(), [this] { return model.get(); });
    EXPECT_EQ(app::currentCaptureHotKey(), nullptr);
    // The failed return to the default chord must also have let go of the space chord, or this
    // grab would be refused.
    EXPECT_TRUE(tryGrab(' ')) << "nothing of the space chord is kept";
    defaults.setValue(QStringLiteral("captureHotKey"), QStringLiteral("off"));
    app::registerCaptureHotKey(defaults, app::captureHotKeyGrabber(), [this] { return model.get(); });
    EXPECT_EQ(app::currentCaptureHotKey(), nullptr);
    // Drops the chords this connection took, so that they are free for whatever runs next on the
    // shared server.
    xcb_ungrab_key(manager.get(), XCB_GRAB_ANY, rootOf(manager.get()), XCB_MOD_MASK_ANY);
    roundTrip(manager.get());
}

} // namespace
} // namespace tf::testing
