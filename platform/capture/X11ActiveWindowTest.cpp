/*
 * Checks X11ActiveWindow::read against a private X server through three connections: manager marks
 * the active window on the root, other owns the windows and their properties, and reader does the
 * reading. Requests on different connections have no fixed order between them, so changes are
 * followed by a round trip before reader looks.
 */
#include "platform/capture/X11ActiveWindow.h"

#include "testing/ToolRequired.h"
#include "testing/x11/PrivateXServer.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace tf {
namespace {

using testing::XConnection;

// The test plays window manager: it names the active window on the root.
class X11ActiveWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!server.running()) {
            TF_SKIP_WITHOUT_TOOL("Xvfb");
        }
        manager = testing::connectTo(server);
        other = testing::connectTo(server);
        reader = testing::connectTo(server);
    }

    // The window is never mapped, which is enough because read() asks whether it exists, not
    // whether it is visible.
    xcb_window_t window()
    {
        const xcb_window_t made = xcb_generate_id(other.get());
        xcb_create_window(other.get(), XCB_COPY_FROM_PARENT, made, testing::rootOf(other.get()), 0, 0, 10, 10, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        return made;
    }

    // Format 8 stores plain bytes with their length, so the zeros inside a WM_CLASS value survive.
    void text(xcb_window_t window, xcb_atom_t name, xcb_atom_t type, const QByteArray& value)
    {
        xcb_change_property(other.get(), XCB_PROP_MODE_REPLACE, window, name, type, 8,
            static_cast<uint32_t>(value.size()), value.constData());
    }

    void cardinal(xcb_connection_t* c, xcb_window_t window, const char* name, xcb_atom_t type, uint32_t value)
    {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, testing::atom(c, name), type, 32, 1, &value);
    }

    // Both round trips end before this returns, so the windows and properties queued on other and
    // the mark set by manager have reached the server when reader asks.
    void activate(xcb_window_t window)
    {
        cardinal(manager.get(), testing::rootOf(manager.get()), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, window);
        testing::roundTrip(other.get());
        testing::roundTrip(manager.get());
    }

    // Declared first and so destroyed last, after the connections to it have closed.
    testing::PrivateXServer server;
    XConnection manager;
    XConnection other;
    XConnection reader;
};

TEST_F(X11ActiveWindowTest, TellsTheActiveProgramsClassProcessAndTitle)
{
    const xcb_window_t editor = window();
    text(editor, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, QByteArray("editor\0Org.example.Editor\0", 27));
    // The parent's id is a real process number that differs from the test's own, so a mix-up of
    // the two would show.
    cardinal(other.get(), editor, "_NET_WM_PID", XCB_ATOM_CARDINAL, static_cast<uint32_t>(getppid()));
    text(editor, testing::atom(other.get(), "_NET_WM_NAME"), testing::atom(other.get(), "UTF8_STRING"),
        QByteArrayLiteral("Notes — Editor"));
    // The two titles differ in their dash, which shows that _NET_WM_NAME wins over WM_NAME.
    text(editor, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, QByteArrayLiteral("Notes - Editor"));
    activate(editor);

    const std::optional<X11ActiveWindow> active = X11ActiveWindow::read(reader.get());
    ASSERT_TRUE(active.has_value());
    EXPECT_EQ(active->window, editor);
    EXPECT_EQ(active->windowClass, QStringLiteral("Org.example.Editor"));
    EXPECT_EQ(active->processID, getppid());
    EXPECT_EQ(active->title, QStringLiteral("Notes — Editor"));
}

TEST_F(X11ActiveWindowTest, WhatAWindowLeavesOutStaysEmpty)
{
    const xcb_window_t bare = window();
    activate(bare);
    const std::optional<X11ActiveWindow> active = X11ActiveWindow::read(reader.get());
    ASSERT_TRUE(active.has_value());
    EXPECT_EQ(active->windowClass, std::nullopt);
    EXPECT_EQ(active->processID, 0);
    EXPECT_EQ(active->title, std::nullopt);

    // An old program's title in Latin-1, and a class with nothing after
    // the instance.
    text(bare, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, QByteArray("Caf\xe9"));
    // Seven bytes are the instance and its zero, so the class part after the split is empty.
    text(bare, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, QByteArray("editor\0", 7));
    testing::roundTrip(other.get());
    const std::optional<X11ActiveWindow> latin = X11ActiveWindow::read(reader.get());
    ASSERT_TRUE(latin.has_value());
    EXPECT_EQ(latin->title, QStringLiteral("Café"));
    EXPECT_EQ(latin->windowClass, std::nullopt);
}

TEST_F(X11ActiveWindowTest, NoActiveWindowOrOneThatIsGoneIsNone)
{
    EXPECT_EQ(X11ActiveWindow::read(reader.get()), std::nullopt) << "no window manager";
    activate(XCB_WINDOW_NONE);
    EXPECT_EQ(X11ActiveWindow::read(reader.get()), std::nullopt) << "none active";
    const xcb_window_t gone = window();
    // The root property goes on naming the window after it is destroyed, so the attribute check in
    // read() has to notice.
    activate(gone);
    xcb_destroy_window(other.get(), gone);
    testing::roundTrip(other.get());
    EXPECT_EQ(X11ActiveWindow::read(reader.get()), std::nullopt) << "destroyed";
}

} // namespace
} // namespace tf
