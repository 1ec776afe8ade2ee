/*
 * Checks what a window manager would receive from X11WindowRequests. The manager connection
 * listens on the root window while program owns a window and makes the requests. hear() collects
 * client messages into heard until enough have come, and the tests compare that list in order.
 */
#include "platform/capture/X11WindowRequests.h"

#include "testing/ToolRequired.h"
#include "testing/x11/PrivateXServer.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace tf {
namespace {

using testing::XConnection;

// The parts of a client message the tests compare; of its five numbers the first three are kept.
struct Message {
    xcb_window_t window;
    xcb_atom_t type;
    std::array<uint32_t, 3> data;

    bool operator==(const Message&) const = default;
};

// The test plays window manager: it hears what clients ask of it on the
// root window.
class X11WindowRequestsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!server.running()) {
            TF_SKIP_WITHOUT_TOOL("Xvfb");
        }
        manager = testing::connectTo(server);
        program = testing::connectTo(server);
        // One client at a time can select redirect on the root, but notify is enough here because
        // the requests are sent with both masks.
        const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(manager.get(), testing::rootOf(manager.get()), XCB_CW_EVENT_MASK, &events);
        // Puts the event selection in force before program sends anything; a message sent earlier
        // would not be heard.
        testing::roundTrip(manager.get());
        window = xcb_generate_id(program.get());
        xcb_create_window(program.get(), XCB_COPY_FROM_PARENT, window, testing::rootOf(program.get()), 0, 0, 10, 10,
            0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    }

    // count is the total in heard, not the number of new messages. Other events, such as the
    // creation of program's window, are passed over.
    bool hear(std::size_t count)
    {
        return testing::pumpUntil(
            manager.get(),
            [this](const xcb_generic_event_t* event) {
                if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
                    return;
                const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
                heard.push_back({message->window, message->type,
                    {message->data.data32[0], message->data.data32[1], message->data.data32[2]}});
            },
            [this, count] { return heard.size() >= count; });
    }

    // An atom has one number for the whole server, so asking through manager gives the values that
    // program sent.
    xcb_atom_t atom(const char* name) { return testing::atom(manager.get(), name); }

    testing::PrivateXServer server;
    XConnection manager;
    XConnection program;
    xcb_window_t window = XCB_WINDOW_NONE;
    std::vector<Message> heard;
};

TEST_F(X11WindowRequestsTest, ActivationCarriesWhoAsksAndTheUsersTime)
{
    X11WindowRequests::activate(program.get(), window, 4242, X11WindowRequests::Source::application);
    X11WindowRequests::activate(program.get(), window, 0, X11WindowRequests::Source::pager);
    ASSERT_TRUE(hear(2));
    const xcb_atom_t active = atom("_NET_ACTIVE_WINDOW");
    EXPECT_EQ(heard, (std::vector<Message>{{window, active, {1, 4242, 0}}, {window, active, {2, 0, 0}}}));
}

TEST_F(X11WindowRequestsTest, EveryWorkspaceIsAskedAndKeptOnTheWindow)
{
    X11WindowRequests::showOnEveryWorkspace(program.get(), window);
    ASSERT_TRUE(hear(2));
    EXPECT_EQ(heard, (std::vector<Message>{{window, atom("_NET_WM_DESKTOP"), {0xFFFFFFFF, 1, 0}},
                         {window, atom("_NET_WM_STATE"), {1, atom("_NET_WM_STATE_STICKY"), 0}}}));
    // The property was changed before the messages were sent on the same connection, so having
    // heard them means it is in place.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(manager.get(),
        xcb_get_property(manager.get(), 0, window, atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 0, 1), nullptr);
    ASSERT_NE(reply, nullptr);
    ASSERT_EQ(xcb_get_property_value_length(reply), 4);
    EXPECT_EQ(*static_cast<const uint32_t*>(xcb_get_property_value(reply)), 0xFFFFFFFFU);
    std::free(reply);
}

} // namespace
} // namespace tf
