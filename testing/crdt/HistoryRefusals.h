#pragma once

// What the engine's tests expect of a body whose history must be refused (test code only).

#include "crdt/Document.h"
#include "crdt/DocumentError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <vector>

namespace tf::crdt::HistoryRefusals {

// Every call that needs the history refuses the document, and every later one too; reading
// what it shows, its heads, an edit on it (whose changes every receiver checks), a save and
// changesSince of no heads (which carry the history along unread) are safe, and what they
// give, edited or not, is refused the same way.
inline void expectRefusedOnFirstUseOfHistory(const std::vector<std::uint8_t>& body, bool andWhatItSaves = true)
{
    const std::function<void(Document&)> uses[] = {
        [](Document& d) {
            auto receiver = Document::create();
            EXPECT_THROW(receiver.applyChanges(d.changesSince({})), DocumentError);
            EXPECT_TRUE(receiver.keys(receiver.root()).empty());
            auto none = Document::create();
            d.merge(none);
        },
        [](Document& d) { d.applyChanges(Document::create().changesSince({})); },
        [](Document& d) {
            auto other = Document::create();
            d.merge(other);
        },
        [](Document& d) {
            auto other = Document::create();
            other.merge(d);
        },
        [](Document& d) {
            const Heads saved = d.heads();
            d.put(d.root(), "k", true);
            EXPECT_NE(d.heads(), saved);
            EXPECT_FALSE(d.changesSince(saved).empty());
            d.changesSince({});
        },
    };
    for (std::size_t i = 0; i < std::size(uses); ++i) {
        auto doc = Document::load(body);
        for (const auto& key : doc.keys(doc.root())) {
            doc.get(doc.root(), key);
        }
        EXPECT_NO_THROW(doc.heads());
        EXPECT_THROW(uses[i](doc), DocumentError) << "use " << i;
        EXPECT_THROW(doc.heads(), DocumentError) << "use " << i << ", again";
    }
    if (andWhatItSaves) {
        auto doc = Document::load(body);
        expectRefusedOnFirstUseOfHistory(doc.save(), false);
        doc.put(doc.root(), "k", true);
        expectRefusedOnFirstUseOfHistory(doc.save(), false);
    }
}

} // namespace tf::crdt::HistoryRefusals
