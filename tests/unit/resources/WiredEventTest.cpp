/*
 * Checks events whose calls are wired up in a template: which object, which method, and with which
 * argument. The fixture puts a given piece of wiring into a small tree with a trigger on the root
 * and lamps below it, and the lamps write each call they get into a shared list. Wiring is checked
 * when the template loads, so mistakes appear there as errors and not when the event fires.
 * Listeners added from code are tested next to the wired calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/resources/Template.h"
#include "platform/resources/WiredEvent.h"
#include "unit/resources/TestAssets.h"

using namespace engine;
using testassets::ErrorLines;
using testassets::TempAssets;

namespace {

std::vector<std::string> calls;

class Lamp : public Component {
public:
    std::string id;
    void Show() { calls.push_back(id + ".Show"); }
    void CanMove(bool can) { calls.push_back(id + ".CanMove(" + (can ? "true" : "false") + ")"); }
    void Say(const std::string& text) { calls.push_back(id + ".Say(" + text + ")"); }
    // Written as whole tenths to keep float formatting out of the comparison: 0.5 becomes 5.
    void Scale(float f) { calls.push_back(id + ".Scale(" + std::to_string(static_cast<int>(f * 10)) + ")"); }
};

// Adds nothing of its own, so a call that reaches it shows that methods are found through the
// registered base.
class BigLamp : public Lamp {};

class Marker : public Component {};

class Trigger : public Component {
public:
    WiredEvent moved;
};

void Register() {
    ComponentRegistry::Register<Lamp>("WLamp")
        .Field("id", &Lamp::id)
        .Method("Show", &Lamp::Show)
        .Method("CanMove", &Lamp::CanMove)
        .Method("Say", &Lamp::Say)
        .Method("Scale", &Lamp::Scale);
    ComponentRegistry::Register<BigLamp>("WBigLamp").Base<Lamp>();
    ComponentRegistry::Register<Marker>("WMarker");
    ComponentRegistry::Register<Trigger>("WTrigger").Field("moved", &Trigger::moved);
}

struct WiredEventTest : ::testing::Test {
    void SetUp() override {
        calls.clear();
        Register();
    }
    // The text goes into the JSON unchanged as the value of "moved", so it must be valid JSON
    // itself. Returns null when the template does not load.
    GameObject* Build(const std::string& moved) {
        assets.Write("T/Main.json", R"({"name": "Root", "components": [{"type": "WTrigger", "moved": )" + moved +
                                        R"(}], "children": [
            {"name": "A", "components": [{"type": "WLamp", "id": "a"}]},
            {"name": "B", "components": [{"type": "WMarker"}, {"type": "WBigLamp", "id": "b"}]}]})");
        auto t = Resources::Load<Template>("T/Main");
        return t ? Instantiate(*t) : nullptr;
    }
    Runtime runtime;
    TempAssets assets;
};

TEST_F(WiredEventTest, FiresTheWiredCallsInOrderWithTheirArguments) {
    // A target without a type leaves the choice to the method name: B's first component is a
    // WMarker without Scale, so the call goes on to its WBigLamp. SetActive belongs to the object
    // itself and is not recorded in the list.
    GameObject* root = Build(R"([
        {"target": "@B#WBigLamp", "method": "CanMove", "argument": true},
        {"target": "@A", "method": "Show"},
        {"target": "@A#WLamp", "method": "Say", "argument": "hi"},
        {"target": "@B", "method": "Scale", "argument": 0.5},
        {"target": "@A", "method": "SetActive", "argument": false}])");
    ASSERT_NE(root, nullptr);
    auto* trigger = root->GetComponent<Trigger>();
    int listened = 0;
    trigger->moved.AddListener([&] { ++listened; });
    trigger->moved.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"b.CanMove(true)", "a.Show", "a.Say(hi)", "b.Scale(5)"}));
    EXPECT_FALSE(root->transform().Find("A")->gameObject().activeSelf());
    EXPECT_EQ(listened, 1);

    // A destroyed target is skipped; the others still fire.
    calls.clear();
    // A was switched off by the first Invoke, yet its calls are expected again: an inactive target
    // still receives them, a destroyed one does not.
    GameObject::DestroyImmediate(&root->transform().Find("B")->gameObject());
    trigger->moved.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Show", "a.Say(hi)"}));
}

TEST_F(WiredEventTest, AListenerMayRewireTheEventWhileItFires) {
    WiredEvent event;
    std::vector<std::string> heard;
    const std::string tag(64, 'x');  // a capture too big for the callable's own buffer
    event.AddListener([&event, &heard, tag] {
        event.RemoveAllListeners();  // drops this very listener while it runs
        // Reads the capture after the listener was removed, so Invoke has to keep the running
        // callable alive until it returns.
        heard.push_back(tag.substr(0, 2));
        event.AddListener([&heard] { heard.push_back("added"); });
    });
    event.AddListener([&heard] { heard.push_back("removed"); });
    event.Invoke();
    // The listener added during the call is missing as well, because it first takes part in the
    // next Invoke.
    EXPECT_EQ(heard, (std::vector<std::string>{"xx"}));  // the one dropped with it is not called

    // A copy keeps listeners of its own.
    const WiredEvent copy = event;
    event.RemoveAllListeners();
    heard.clear();
    copy.Invoke();
    event.Invoke();
    // Exactly one entry: the copy still has the listener, while the emptied original adds nothing.
    EXPECT_EQ(heard, (std::vector<std::string>{"added"}));
}

TEST_F(WiredEventTest, BadWiringIsATemplateErrorAtLoad) {
    struct Case {
        const char* moved;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {R"([{"target": "@A", "method": "Hide"}])", "call 0: no method 'Hide' on '@A'"},
        {R"([{"target": "@A", "method": "CanMove", "argument": "yes"}])",
         "call 0: argument of 'CanMove': expected bool, got string \"yes\""},
        {R"([{"target": "@A", "method": "CanMove"}])", "call 0: method 'CanMove' needs an argument (bool)"},
        {R"([{"target": "@A", "method": "Show", "argument": 1}])", "method 'Show' takes no argument"},
        {R"([{"target": "@Nowhere", "method": "Show"}])", "'@Nowhere': no such object"},
        {R"([{"target": "@A#WBigLamp", "method": "Show"}])", "the object has no WBigLamp component"},
        {R"([{"method": "Show"}])", "a call without a target"},
        {R"([{"target": "@A", "method": "Show", "args": 1}])", "unknown key 'args'"},
        {R"([{"target": "@A", "method": "Show"}, {"target": "@A", "method": "SetActive", "argument": 2}])",
         "call 1: method 'SetActive' needs a bool argument"},
        {R"({"target": "@A"})", "expected list of calls"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moved);
        // Every case writes the same path, so a template that loaded by mistake would otherwise
        // answer for the cases after it.
        Resources::ClearCache();
        ErrorLines errors;
        EXPECT_EQ(Build(c.moved), nullptr);
        // One line only, since Build stops after the failed load and never gets to Instantiate.
        ASSERT_EQ(errors.lines().size(), 1u);
        EXPECT_NE(errors.lines()[0].find("component 'WTrigger', field 'moved'"), std::string::npos)
            << errors.lines()[0];
        EXPECT_NE(errors.lines()[0].find(c.expected), std::string::npos) << errors.lines()[0];
    }
}

}  // namespace
