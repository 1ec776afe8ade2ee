/*
 * Runs isUntitledWebLink over a table of tasks, each built from a kind, an address, a title and a
 * completed flag. The rows after the first change one or two fields of it, so a failing row points
 * at the condition that no longer holds.
 */
#include "core/present/UntitledWebLink.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

TEST(UntitledWebLinkTest, OnlyAnOpenWebLinkTitledWithItsHost)
{
    struct Case {
        const char* name;
        const char* kind;
        const char* url;
        const char* title;
        bool completed;
        bool untitled;
    };
    const Case cases[] = {
        {"host title", "link", "https://www.example.com/a", "example.com", false, true},
        {"a title the user gave", "link", "https://www.example.com/a", "My read", false, false},
        {"case differs", "link", "https://www.example.com/a", "Example.com", false, false},
        {"completed", "link", "https://www.example.com/a", "example.com", true, false},
        {"a to-do", "todo", "https://www.example.com/a", "example.com", false, false},
        {"not a web address", "link", "ftp://example.com/a", "example.com", false, false},
        // The host expression minds case: a capital scheme gives the whole address.
        {"capital scheme titled with the whole address", "link", "HTTPS://example.com/a", "HTTPS://example.com/a",
         false, true},
        {"capital scheme titled with the host", "link", "HTTPS://example.com/a", "example.com", false, false},
    };
    for (const Case& c : cases) {
        // Puts the row's name into a failure message; EXPECT_EQ then lets the remaining rows run.
        SCOPED_TRACE(c.name);
        // A new record for each row, so no field carries over from the one before.
        TaskRecord t;
        t.kindValue = QString::fromUtf8(c.kind);
        t.url = QString::fromUtf8(c.url);
        t.title = QString::fromUtf8(c.title);
        t.completed = c.completed;
        EXPECT_EQ(present::isUntitledWebLink(t), c.untitled);
    }
}

} // namespace
} // namespace tf
