/*
 * Checks when the runtime calls component hooks, when destroyed objects really go, and what
 * lookups by path and by type return. Recorder components append "id.Hook" entries to one shared
 * journal, and tests compare it whole, so both the order and the absence of extra calls count. A
 * test builds objects, advances frames with Tick, RunFrames or RunFor, and clears the journal
 * between phases to look at one phase alone. Objects are created through static calls without
 * naming a runtime, yet show up in the scene of the fixture's Runtime, so that has to exist first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

using namespace engine;

namespace {

// Shared by all recorders and outlives each test's Runtime, so SetUp has to empty it of whatever
// an earlier test left.
std::vector<std::string> journal;

class Recorder : public Component {
public:
    explicit Recorder(std::string id) : id_(std::move(id)) {}
    void Awake() override { journal.push_back(id_ + ".Awake"); }
    void OnEnable() override { journal.push_back(id_ + ".OnEnable"); }
    void Start() override { journal.push_back(id_ + ".Start"); }
    // The counter runs even with logUpdates off, so a test can count frames without filling the
    // journal.
    void Update() override {
        if (logUpdates) journal.push_back(id_ + ".Update");
        ++updates;
    }
    void OnDisable() override { journal.push_back(id_ + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(id_ + ".OnDestroy"); }
    bool logUpdates = true;
    int updates = 0;

private:
    std::string id_;
};

// Throws on every update, to show what one failing hook does to its neighbours and to later
// frames.
class Thrower : public Component {
public:
    void Update() override { throw std::runtime_error("boom"); }
};

// Circle is found both as itself and as a Shape, while Label is the unrelated type that a Shape
// lookup has to pass over.
class Shape : public Component {};
class Circle : public Shape {};
class Label : public Component {};

struct LifecycleTest : ::testing::Test {
    void SetUp() override { journal.clear(); }
    // gtest builds a new fixture for each test, so every test starts with its own Runtime and
    // scene.
    Runtime runtime;
};

}  // namespace

TEST_F(LifecycleTest, CreationRunsAwakeAndEnableParentFirstThenStartBeforeFirstUpdate) {
    // Build inactive, then activate: the way the template loader creates a hierarchy.
    GameObject* root = GameObject::Create("Root", nullptr, false);
    root->AddComponent<Recorder>("A");
    // The child isn't created inactive itself; its hooks wait because the parent is inactive.
    GameObject* child = GameObject::Create("Child", &root->transform());
    child->AddComponent<Recorder>("B");
    // Added after the child's B on purpose: the expected order puts C before B, so the hierarchy
    // decides between objects and the order of adding only within one.
    root->AddComponent<Recorder>("C");
    EXPECT_TRUE(journal.empty());

    root->SetActive(true);
    // Each component gets Awake and OnEnable together before the next one's Awake, unlike Start,
    // which runs for all three before the first Update.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"A.Awake", "A.OnEnable", "C.Awake", "C.OnEnable", "B.Awake", "B.OnEnable"}));
    journal.clear();
    runtime.Tick();
    EXPECT_EQ(journal, (std::vector<std::string>{"A.Start", "C.Start", "B.Start", "A.Update", "C.Update", "B.Update"}));
}

TEST_F(LifecycleTest, DeactivationIsImmediateAndReactivationSkipsAwakeAndStart) {
    GameObject* o = GameObject::Create("O");
    auto* r = o->AddComponent<Recorder>("R");
    runtime.Tick();
    journal.clear();

    o->SetActive(false);
    // No Tick in between: OnDisable has to come from inside SetActive.
    EXPECT_EQ(journal, (std::vector<std::string>{"R.OnDisable"}));
    runtime.Tick();
    EXPECT_EQ(r->updates, 1);  // the update of the first frame only

    journal.clear();
    o->SetActive(true);
    runtime.Tick();
    EXPECT_EQ(journal, (std::vector<std::string>{"R.OnEnable", "R.Update"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToEndOfFrameAndRefsGoEmpty) {
    GameObject* o = GameObject::Create("O");
    GameObject* child = GameObject::Create("Kid", &o->transform());
    auto* r = o->AddComponent<Recorder>("R");
    child->AddComponent<Recorder>("K");
    // The raw pointers dangle once the frame has ended, so the checks after the destroy go through
    // Refs.
    Ref<GameObject> ref(o);
    Ref<Recorder> compRef(r);
    runtime.Tick();
    journal.clear();

    GameObject::Destroy(o);
    EXPECT_TRUE(ref);  // still there until the frame ends
    runtime.Tick();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(compRef);
    EXPECT_EQ(runtime.scene().roots().size(), 0u);
    // Update still ran in the frame of the destroy, then everything went away.
    EXPECT_EQ(journal, (std::vector<std::string>{"R.Update", "K.Update", "R.OnDisable", "K.OnDisable", "K.OnDestroy",
                                                 "R.OnDestroy"}));
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
    GameObject* o = GameObject::Create("O");
    Ref<GameObject> ref(o);
    GameObject::Destroy(o, 5.0f);
    // The two runs stop at 4.9 and 5.1 seconds, 0.1 either side of the due time, so the result
    // doesn't hang on which exact frame reaches 5.
    runtime.RunFor(4.9f);
    EXPECT_TRUE(ref);
    runtime.RunFor(0.2f);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdateAndComponentDestroyKeepsObject) {
    GameObject* o = GameObject::Create("O");
    auto* r = o->AddComponent<Recorder>("R");
    r->logUpdates = false;
    runtime.Tick();
    r->SetEnabled(false);
    runtime.RunFrames(3);
    // The one update is from the Tick before disabling; the three frames after it add none. Read
    // here, while r still points to a live component.
    EXPECT_EQ(r->updates, 1);
    Ref<Recorder> ref(r);
    GameObject::Destroy(r);
    runtime.Tick();
    EXPECT_FALSE(ref);
    EXPECT_EQ(o->components().size(), 0u);
    EXPECT_EQ(runtime.scene().roots().size(), 1u);
}

TEST_F(LifecycleTest, ExceptionInHookIsLoggedWithPathAndFrameGoesOn) {
    GameObject* parent = GameObject::Create("Level");
    GameObject* o = GameObject::Create("Bad", &parent->transform());
    o->AddComponent<Thrower>();
    // Sits behind the Thrower on the same object, so its two updates show that the throw ends
    // neither the object's other updates nor the frame.
    auto* r = o->AddComponent<Recorder>("R");
    r->logUpdates = false;
    LogCapture log;
    runtime.RunFrames(2);
    EXPECT_EQ(r->updates, 2);
    // Two frames give two lines: a component that threw is called again in the next frame.
    EXPECT_EQ(log.Count("Exception in Update of Thrower on Level/Bad: boom"), 2);
}

TEST_F(LifecycleTest, FindByPathAndSiblingOrder) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B", &a->transform());
    GameObject* c = GameObject::Create("C", &b->transform());
    GameObject* d = GameObject::Create("D", &a->transform());
    EXPECT_EQ(runtime.scene().Find("A/B/C"), c);
    // A scene path begins with the root's name, while a transform's path is relative and leaves
    // out its own.
    EXPECT_EQ(a->transform().Find("B/C"), &c->transform());
    EXPECT_EQ(a->transform().Find("B/X"), nullptr);
    d->transform().SetAsFirstSibling();
    EXPECT_EQ(a->transform().GetChild(0), &d->transform());
    // Sibling indexes count from zero: with D moved to the front, the children are D, B.
    EXPECT_EQ(b->transform().GetSiblingIndex(), 1);
    EXPECT_EQ(c->Path(), "A/B/C");
}

// Lookups remember which component types are not a T: a type once missed must
// still miss, and every type that is a T (itself or derived) must still be found.
TEST_F(LifecycleTest, ComponentLookupsByBaseTypeStayRightAfterMisses) {
    GameObject* plain = GameObject::Create("Plain");
    plain->AddComponent<Label>();
    // Repeated because the first miss may be remembered: the later rounds check the answer given
    // from that memory.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(plain->GetComponent<Shape>(), nullptr);

    GameObject* mixed = GameObject::Create("Mixed");
    mixed->AddComponent<Label>();
    // The derived type goes in before the plain Shape, so a lookup that returned just exact
    // matches would give shape instead of circle.
    Circle* circle = mixed->AddComponent<Circle>();
    Shape* shape = mixed->AddComponent<Shape>();
    EXPECT_EQ(mixed->GetComponent<Shape>(), circle);
    EXPECT_EQ(mixed->GetComponent<Circle>(), circle);
    EXPECT_EQ(mixed->GetComponents<Shape>(), (std::vector<Shape*>{circle, shape}));
    EXPECT_EQ(mixed->GetComponent<Label>(), mixed->GetComponents<Label>().front());
    EXPECT_EQ(plain->GetComponent<Circle>(), nullptr);
    EXPECT_EQ(runtime.scene().FindObjectOfType<Circle>(), circle);
}

// The kept-list lookups clear what the list held, find what the returning ones
// find, and refill in the list's own block.
TEST_F(LifecycleTest, KeptListLookupsClearAndRefillInPlace) {
    GameObject* root = GameObject::Create("Root");
    Shape* own = root->AddComponent<Shape>();
    root->AddComponent<Label>();
    GameObject* child = GameObject::Create("Child", &root->transform());
    Circle* circle = child->AddComponent<Circle>();
    GameObject* hidden = GameObject::Create("Hidden", &root->transform(), false);
    Shape* hiddenShape = hidden->AddComponent<Shape>();

    // Six slots against at most three results, so each refill fits the block already there and its
    // address can be compared at the end.
    std::vector<Shape*> found(6, nullptr);  // what a list held before: gone after the lookup
    const Shape* const* block = found.data();
    root->GetComponentsInChildren(found);
    EXPECT_EQ(found, (std::vector<Shape*>{own, circle}));
    EXPECT_EQ(found, root->GetComponentsInChildren<Shape>());
    root->GetComponentsInChildren(found, /*includeInactive=*/true);
    EXPECT_EQ(found, (std::vector<Shape*>{own, circle, hiddenShape}));
    root->GetComponents(found);
    EXPECT_EQ(found, (std::vector<Shape*>{own}));
    child->GetComponents(found);
    EXPECT_EQ(found, (std::vector<Shape*>{circle}));
    EXPECT_EQ(found.data(), block);  // never grown past the six it started with

    root->SetActive(false);
    // The inactive root drops out along with its own Shape, and the list is still cleared when
    // nothing is found.
    root->GetComponentsInChildren(found);
    EXPECT_TRUE(found.empty());
}
