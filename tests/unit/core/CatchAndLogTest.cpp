// A hook that throws is logged once, whatever it threw, and the caller goes on:
// the helper itself, and the engine's callers that used to let a throw of
// something other than a std::exception escape.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/core/CatchAndLog.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Selectable.h"

using namespace engine;

namespace {

struct Host : Component {};

TEST(CatchAndLog, OneLineForWhateverWasThrown) {
    struct Case {
        const char* name;
        void (*hook)();
        const char* line;
    };
    const Case cases[] = {
        {"std::exception", [] { throw std::runtime_error("boom"); }, "hook: boom"},
        {"other", [] { throw 42; }, "hook"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_FALSE(CallLogged(c.hook, "hook")) << c.name;
        ASSERT_EQ(log.Lines().size(), 1u) << c.name;
        EXPECT_TRUE(log.Lines()[0].ends_with(c.line)) << c.name << ": " << log.Lines()[0];
    }

    LogCapture log;
    LogException(std::make_exception_ptr(std::runtime_error("late")), "routine");
    LogException(nullptr, "nothing");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Lines()[0].ends_with("routine: late")) << log.Lines()[0];
}

TEST(CatchAndLog, ContextIsMadeOnlyWhenSomethingWasThrown) {
    int made = 0;
    auto context = [&made] {
        ++made;
        return std::string("ctx");
    };
    EXPECT_TRUE(CallLogged([] {}, context));
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(CallLogged([] { throw 1; }, context));
    EXPECT_EQ(made, 1);
}

// Posted completions, delayed calls and button listeners caught only
// std::exception before; a throw of anything else left the frame.
TEST(CatchAndLog, EngineCallersContainAnyThrow) {
    Runtime runtime;
    GameObject* object = GameObject::Create("Panel");
    auto* host = object->AddComponent<Host>();
    auto* button = object->AddComponent<Button>();
    int after = 0;
    LogCapture log;

    runtime.Post([] { throw 1; });
    runtime.Post([&after] { ++after; });
    host->Invoke("Bad", 0, [] { throw 2; });
    const Connection listener = button->onClick.Connect([] { throw 3; });
    runtime.RunFrames(2);
    button->Click();

    EXPECT_EQ(after, 1) << "the completion posted behind the bad one still ran";
    EXPECT_EQ(log.Count("Exception in a posted completion"), 1);
    EXPECT_EQ(log.Count("Exception in delayed call 'Bad' on Panel"), 1);
    EXPECT_EQ(log.Count("Button Panel onClick threw"), 1);
}

}  // namespace
