#include "platform/hotkey/X11KeyGrab.h"

#include "testing/ToolRequired.h"
#include "testing/x11/PrivateXServer.h"

#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <gtest/gtest.h>

#include <vector>

namespace tf {
namespace {

using testing::XConnection;

constexpr xcb_keysym_t superLeft = 0xffeb;
constexpr xcb_keysym_t altLeft = 0xffe9;
constexpr xcb_keysym_t capsLock = 0xffe5;
constexpr xcb_keysym_t numLock = 0xff7f;

const QKeySequence metaAltW(Qt::META | Qt::ALT | Qt::Key_W);
const QKeySequence metaAltSpace(Qt::META | Qt::ALT | Qt::Key_Space);

// A grab on a connection of its own (as the program's), a second client
// that types through XTest, and what the grab reported.
class X11KeyGrabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!server.running()) {
            TF_SKIP_WITHOUT_TOOL("Xvfb");
        }
        program = testing::connectTo(server);
        typist = testing::connectTo(server);
        ASSERT_FALSE(xcb_connection_has_error(program.get()));
        ASSERT_FALSE(xcb_connection_has_error(typist.get()));
        grab = std::make_unique<X11KeyGrab>(
            program.get(), [this](const QKeySequence& chord, uint32_t) { presses.push_back(chord); },
            [this](const QKeySequence& chord) { releases.push_back(chord); });
    }

    xcb_keycode_t keyOf(xcb_keysym_t symbol)
    {
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(typist.get());
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, symbol);
        const xcb_keycode_t code = codes ? codes[0] : 0;
        std::free(codes);
        xcb_key_symbols_free(symbols);
        return code;
    }

    void key(uint8_t type, xcb_keycode_t code)
    {
        xcb_test_fake_input(typist.get(), type, code, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    }

    void tap(xcb_keycode_t code)
    {
        key(XCB_KEY_PRESS, code);
        key(XCB_KEY_RELEASE, code);
    }

    // Super and Alt held around one key, as a person presses the chord.
    void pressChord(xcb_keycode_t code)
    {
        key(XCB_KEY_PRESS, keyOf(superLeft));
        key(XCB_KEY_PRESS, keyOf(altLeft));
        tap(code);
        key(XCB_KEY_RELEASE, keyOf(altLeft));
        key(XCB_KEY_RELEASE, keyOf(superLeft));
        testing::roundTrip(typist.get());
    }

    // Until the grab has reported `count` releases (every press is followed
    // by one).
    bool awaitReleases(std::size_t count)
    {
        return testing::pumpUntil(
            program.get(), [this](const xcb_generic_event_t* event) { grab->handle(event); },
            [this, count] { return releases.size() >= count; });
    }

    // Everything the server sent the program before now.
    void handleWhatCame()
    {
        testing::roundTrip(program.get());
        while (xcb_generic_event_t* event = xcb_poll_for_event(program.get())) {
            grab->handle(event);
            std::free(event);
        }
    }

    uint16_t lockState()
    {
        xcb_query_pointer_reply_t* reply =
            xcb_query_pointer_reply(typist.get(), xcb_query_pointer(typist.get(), testing::rootOf(typist.get())), nullptr);
        const uint16_t mask = reply ? reply->mask : 0;
        std::free(reply);
        return mask;
    }

    testing::PrivateXServer server;
    XConnection program;
    XConnection typist;
    std::unique_ptr<X11KeyGrab> grab;
    std::vector<QKeySequence> presses;
    std::vector<QKeySequence> releases;
};

TEST_F(X11KeyGrabTest, APressReachesTheGrabOnceWhateverLocksAreLit)
{
    ASSERT_TRUE(grab->grab(metaAltW));
    struct Case {
        const char* name;
        std::vector<xcb_keysym_t> locks;
        uint16_t lit;
    };
    const std::vector<Case> cases{
        {"no lock", {}, 0},
        {"Caps Lock", {capsLock}, XCB_MOD_MASK_LOCK},
        {"Num Lock", {numLock}, XCB_MOD_MASK_2},
        {"Caps and Num Lock", {capsLock, numLock}, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        presses.clear();
        releases.clear();
        for (const xcb_keysym_t lock : c.locks)
            tap(keyOf(lock));
        testing::roundTrip(typist.get());
        ASSERT_EQ(lockState() & (XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2), c.lit);
        pressChord(keyOf('w'));
        ASSERT_TRUE(awaitReleases(1));
        EXPECT_EQ(presses, std::vector<QKeySequence>{metaAltW});
        // The same key without the chord's modifiers stays with the
        // program in front.
        tap(keyOf('w'));
        pressChord(keyOf('w'));
        ASSERT_TRUE(awaitReleases(2));
        EXPECT_EQ(presses.size(), 2U);
        for (const xcb_keysym_t lock : c.locks)
            tap(keyOf(lock));
    }
}

// With the program's own window in front (the capture card), the server
// reports the grabbed chord to that window: each press and its release
// still reach the grab, and the same key typed alone stays the window's.
TEST_F(X11KeyGrabTest, TheChordReachesTheGrabWhileTheProgramsWindowHasTheFocus)
{
    ASSERT_TRUE(grab->grab(metaAltW));
    const xcb_window_t card = xcb_generate_id(program.get());
    const uint32_t keys = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE;
    xcb_create_window(program.get(), XCB_COPY_FROM_PARENT, card, testing::rootOf(program.get()), 0, 0, 100, 100, 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &keys);
    xcb_map_window(program.get(), card);
    testing::roundTrip(program.get());
    xcb_set_input_focus(program.get(), XCB_INPUT_FOCUS_POINTER_ROOT, card, XCB_CURRENT_TIME);
    testing::roundTrip(program.get());

    std::vector<std::pair<xcb_window_t, bool>> keyEvents;
    const auto handled = [&](const xcb_generic_event_t* event) {
        const uint8_t type = event->response_type & 0x7f;
        const bool taken = grab->handle(event);
        if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
            keyEvents.emplace_back(reinterpret_cast<const xcb_key_press_event_t*>(event)->event, taken);
        }
    };
    for (int time = 1; time <= 4; ++time) {
        SCOPED_TRACE(time);
        pressChord(keyOf('w'));
        ASSERT_TRUE(testing::pumpUntil(program.get(), handled, [&] { return releases.size() >= std::size_t(time); }));
        EXPECT_EQ(presses.size(), std::size_t(time)) << "every press opens the card";
    }
    ASSERT_FALSE(keyEvents.empty());
    EXPECT_EQ(keyEvents.front().first, card) << "reported to the program's window";

    keyEvents.clear();
    tap(keyOf('w'));
    testing::roundTrip(typist.get());
    ASSERT_TRUE(testing::pumpUntil(program.get(), handled, [&] { return keyEvents.size() >= 2; }));
    for (const auto& [window, taken] : keyEvents) {
        EXPECT_EQ(window, card);
        EXPECT_FALSE(taken) << "a w typed alone is the window's";
    }
    EXPECT_EQ(presses.size(), 4U);
    EXPECT_EQ(releases.size(), 4U);
}

TEST_F(X11KeyGrabTest, AChordAnotherClientHoldsIsRefusedAndLeftToIt)
{
    const XConnection other = testing::connectTo(server);
    const xcb_window_t root = testing::rootOf(other.get());
    // The other client holds it only with Num Lock lit: one combination is
    // enough to refuse the chord.
    xcb_generic_error_t* error = xcb_request_check(other.get(),
        xcb_grab_key_checked(other.get(), 1, root, XCB_MOD_MASK_4 | XCB_MOD_MASK_1 | XCB_MOD_MASK_2, keyOf('w'),
            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    ASSERT_EQ(error, nullptr);
    EXPECT_FALSE(grab->grab(metaAltW));
    // Nothing half-taken is left: the other chord still works alone.
    ASSERT_TRUE(grab->grab(metaAltSpace));
    pressChord(keyOf('w'));
    pressChord(keyOf(' '));
    ASSERT_TRUE(awaitReleases(1));
    EXPECT_EQ(presses, std::vector<QKeySequence>{metaAltSpace});
}

TEST_F(X11KeyGrabTest, AnUngrabbedChordIsFreeForOthersInEveryLockCombination)
{
    ASSERT_TRUE(grab->grab(metaAltW));
    grab->ungrab(metaAltW);
    testing::roundTrip(program.get());
    const XConnection other = testing::connectTo(server);
    const xcb_window_t root = testing::rootOf(other.get());
    for (const int locks : {0, int(XCB_MOD_MASK_LOCK), int(XCB_MOD_MASK_2), XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2}) {
        xcb_generic_error_t* error = xcb_request_check(other.get(),
            xcb_grab_key_checked(other.get(), 1, root, static_cast<uint16_t>(XCB_MOD_MASK_4 | XCB_MOD_MASK_1 | locks), keyOf('w'),
                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        EXPECT_EQ(error, nullptr) << "locks " << locks;
        std::free(error);
    }
}

TEST_F(X11KeyGrabTest, AChordFollowsItsKeyToANewKeyboardMap)
{
    ASSERT_TRUE(grab->grab(metaAltW));
    ASSERT_TRUE(grab->grab(metaAltSpace));
    const xcb_keycode_t oldW = keyOf('w');
    // A code the keyboard does not use takes W; the old W key types q.
    const xcb_setup_t* setup = xcb_get_setup(typist.get());
    const xcb_keycode_t spare = setup->max_keycode - 1;
    const uint8_t perKey = 1;
    const xcb_keysym_t w = 'w';
    const xcb_keysym_t q = 'q';
    xcb_change_keyboard_mapping(typist.get(), 1, spare, perKey, &w);
    xcb_change_keyboard_mapping(typist.get(), 1, oldW, perKey, &q);
    testing::roundTrip(typist.get());
    // The map change reaches the grab as an event, like any other; the
    // chords must be taken again before the next press.
    handleWhatCame();
    pressChord(spare);
    pressChord(oldW);
    pressChord(keyOf(' '));
    ASSERT_TRUE(awaitReleases(2));
    EXPECT_EQ(presses, (std::vector<QKeySequence>{metaAltW, metaAltSpace}));
}

TEST_F(X11KeyGrabTest, AKeyTheKeyboardLacksIsRefused)
{
    EXPECT_FALSE(grab->grab(QKeySequence(Qt::META | Qt::Key_F35)));
    EXPECT_FALSE(grab->grab(QKeySequence(Qt::META | Qt::Key_VolumeUp)));
}

} // namespace
} // namespace tf
