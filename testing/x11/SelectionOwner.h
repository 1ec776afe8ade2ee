#pragma once

#include "testing/x11/PrivateXServer.h"

#include <QByteArray>

#include <atomic>
#include <thread>
#include <vector>

namespace tf::testing {

// Another program on the private server: a window that owns PRIMARY and
// answers for it from a thread of its own, in the targets it was given and
// with their list (TARGETS); given none, it holds the selection and never
// answers.
class SelectionOwner {
public:
    struct Answer {
        const char* target;
        QByteArray bytes;
    };

    SelectionOwner(const PrivateXServer& server, std::vector<Answer> answers)
        : connection_(connectTo(server)), answers_(std::move(answers))
    {
        xcb_connection_t* c = connection_.get();
        window_ = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, rootOf(c), 0, 0, 10, 10, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        stop_ = atom(c, "TF_TEST_STOP");
        targetsAtom_ = atom(c, "TARGETS");
        for (const Answer& answer : answers_)
            targets_.push_back(atom(c, answer.target));
        xcb_set_selection_owner(c, window_, XCB_ATOM_PRIMARY, XCB_CURRENT_TIME);
        roundTrip(c);
        thread_ = std::thread([this] { serve(); });
    }

    ~SelectionOwner()
    {
        // A message to its own window ends the thread's wait.
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window_;
        message.type = stop_;
        xcb_send_event(connection_.get(), 0, window_, 0, reinterpret_cast<const char*>(&message));
        xcb_flush(connection_.get());
        thread_.join();
        // Given up before the connection closes, so that a late close
        // cannot take the selection from the next owner.
        xcb_set_selection_owner(connection_.get(), XCB_WINDOW_NONE, XCB_ATOM_PRIMARY, XCB_CURRENT_TIME);
        roundTrip(connection_.get());
    }
    SelectionOwner(const SelectionOwner&) = delete;
    SelectionOwner& operator=(const SelectionOwner&) = delete;

    xcb_window_t window() const { return window_; }
    xcb_connection_t* connection() const { return connection_.get(); }
    int requests() const { return requests_; }

private:
    void serve()
    {
        xcb_connection_t* c = connection_.get();
        while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CLIENT_MESSAGE) {
                std::free(event);
                return;
            }
            if (type == XCB_SELECTION_REQUEST && !answers_.empty())
                answer(*reinterpret_cast<const xcb_selection_request_event_t*>(event));
            if (type == XCB_SELECTION_REQUEST)
                ++requests_;
            std::free(event);
        }
    }

    void answer(const xcb_selection_request_event_t& request)
    {
        xcb_connection_t* c = connection_.get();
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = XCB_ATOM_NONE;
        // What a real owner lists first, and what the toolkit asks first.
        if (request.target == targetsAtom_) {
            std::vector<xcb_atom_t> offered = targets_;
            offered.push_back(targetsAtom_);
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, request.property, XCB_ATOM_ATOM, 32,
                static_cast<uint32_t>(offered.size()), offered.data());
            notify.property = request.property;
        }
        for (std::size_t i = 0; i < targets_.size(); ++i) {
            if (targets_[i] != request.target)
                continue;
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, request.property, request.target, 8,
                static_cast<uint32_t>(answers_[i].bytes.size()), answers_[i].bytes.constData());
            notify.property = request.property;
        }
        xcb_send_event(c, 0, request.requestor, 0, reinterpret_cast<const char*>(&notify));
        xcb_flush(c);
    }

    XConnection connection_;
    std::vector<Answer> answers_;
    std::vector<xcb_atom_t> targets_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    xcb_atom_t stop_ = XCB_ATOM_NONE;
    xcb_atom_t targetsAtom_ = XCB_ATOM_NONE;
    std::thread thread_;
    std::atomic<int> requests_{0};
};

} // namespace tf::testing
