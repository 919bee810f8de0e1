#include "platform/core/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using engine::Connection;
using engine::Event;

namespace {

TEST(EventTest, ListenersChangingTheListDuringACall) {
    Event<int> event;
    std::vector<std::string> calls;
    Connection first, second, third, late;
    first = event.Connect([&](int v) {
        calls.push_back("first " + std::to_string(v));
        first.Disconnect();   // itself, while running
        second.Disconnect();  // one not called yet
        if (!late.Connected()) late = event.Connect([&](int w) { calls.push_back("late " + std::to_string(w)); });
    });
    second = event.Connect([&](int) { calls.push_back("second"); });
    third = event.Connect([&](int v) { calls.push_back("third " + std::to_string(v)); });

    event.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "third 1"}));  // the late one waits for the next call
    EXPECT_EQ(event.ListenerCount(), 2u);
    calls.clear();
    event.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"third 2", "late 2"}));
}

TEST(EventTest, NestedCallsAndClearing) {
    Event<> event;
    int outer = 0, inner = 0, after = 0;
    Connection a = event.Connect([&] {
        if (++outer == 1) event.Invoke();  // the nested call sees every listener
    });
    Connection b = event.Connect([&] {
        ++inner;
        if (inner == 1) event.Clear();  // inside the nested call: the outer call stops too
    });
    Connection c = event.Connect([&] { ++after; });
    event.Invoke();
    EXPECT_EQ(outer, 2);
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(event.ListenerCount(), 0u);
    a.Disconnect();  // already gone: harmless
    event.Invoke();
    EXPECT_EQ(outer, 2);
}

TEST(EventTest, ListenerDestroyingTheEvent) {
    auto event = std::make_unique<Event<>>();
    int later = 0;
    Connection keep;
    event->Add([&] { event.reset(); });
    keep = event->Connect([&] { ++later; });
    event->Invoke();
    EXPECT_EQ(event, nullptr);
    EXPECT_EQ(later, 0);  // not called on a dead event
    keep.Disconnect();    // outlives the event safely
    EXPECT_FALSE(keep.Connected());
}

}  // namespace
