/*
 * Checks that JSON templates become trees of game objects with their components, fields and
 * references filled in. A test writes template files into a temporary assets folder, calls
 * Instantiate, and looks at the resulting tree or at the logged errors. The component types below
 * are registered for each test; Probe carries the wide range of field types and writes its hooks
 * into a shared journal, from which the order of the hooks is read. The tests rely on a strict
 * sequence: the whole tree is built, references are resolved, loaded hooks run, and only then does
 * activation start.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Runtime.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/resources/Template.h"
#include "unit/resources/TestAssets.h"

using namespace engine;
using testassets::ErrorLines;
using testassets::TempAssets;

namespace {

// Hook calls of all Probes in the order they happen. It is global and outlives each Runtime, so it
// has to be cleared before a test reads it.
std::vector<std::string> journal;

// The gap before 7 shows that a number in a template is taken as the enum's value and not as a
// position in the list of names.
enum class Mood { Happy, Sad, Sleepy = 7 };

class Marker : public Component {};

// Abstract, so a template can refer to it and inherit its field but cannot create one.
class Mission : public Component {
public:
    virtual int Level() const = 0;
    std::string question;
};

// Has a member for each kind of field the templates can fill, and notes in two flags whether its
// target was already set when the hooks ran.
class Probe : public Component {
public:
    std::string id;
    // A default other than zero, so a field the template leaves out can be told from one that was
    // reset to zero.
    int count = -1;
    float speed = 0;
    bool flag = false;
    Vector3 offset{0, 0, 0};
    Quaternion turn{1, 0, 0, 0};
    Color tint;
    Mood mood = Mood::Happy;
    std::vector<int> numbers;
    std::vector<bool> switches;
    std::vector<Vector2> points;
    Ref<GameObject> target;
    Ref<Transform> anchor;
    Ref<Probe> buddy;
    Ref<Marker> marker;
    Ref<Mission> mission;
    std::vector<Ref<GameObject>> targets;
    std::shared_ptr<TextAsset> note;
    // What the references looked like when the hooks ran.
    bool targetSetAtLoad = false;
    bool targetSetAtAwake = false;

    // Nothing here registers this method, yet the hook tests expect its journal entry, so its name
    // and signature have to stay as they are.
    void AfterFieldsLoaded() {
        targetSetAtLoad = static_cast<bool>(target);
        journal.push_back(id + ".Loaded");
    }
    void Awake() override {
        targetSetAtAwake = static_cast<bool>(target);
        journal.push_back(id + ".Awake");
    }
    void OnEnable() override { journal.push_back(id + ".OnEnable"); }
    void OnDestroy() override { journal.push_back(id + ".OnDestroy"); }
};

class LevelOne : public Mission {
public:
    int Level() const override { return 1; }
};

class Exploding : public Component {
public:
    int value = 0;
};

// Runs before every test, so the same names are registered repeatedly within one process. The
// strings are what the JSON uses, and they also appear in the error texts the tests expect.
void RegisterTestComponents() {
    ComponentRegistry::RegisterEnum<Mood>("Mood", {{"Happy", Mood::Happy}, {"Sad", Mood::Sad}, {"Sleepy", Mood::Sleepy}});
    ComponentRegistry::Register<Marker>("Marker");
    // Registered although it cannot be created: LevelOne takes the question field from this entry,
    // and Probe's mission field needs the type for its reference.
    ComponentRegistry::Register<Mission>("Mission").Field("question", &Mission::question);
    ComponentRegistry::Register<LevelOne>("LevelOne").Base<Mission>();
    ComponentRegistry::Register<Probe>("Probe")
        .Field("id", &Probe::id)
        .Field("count", &Probe::count)
        .Field("speed", &Probe::speed)
        .Field("flag", &Probe::flag)
        .Field("offset", &Probe::offset)
        .Field("turn", &Probe::turn)
        .Field("tint", &Probe::tint)
        .Field("mood", &Probe::mood)
        .Field("numbers", &Probe::numbers)
        .Field("switches", &Probe::switches)
        .Field("points", &Probe::points)
        .Field("target", &Probe::target)
        .Field("anchor", &Probe::anchor)
        .Field("buddy", &Probe::buddy)
        .Field("marker", &Probe::marker)
        .Field("mission", &Probe::mission)
        .Field("targets", &Probe::targets)
        .Field("note", &Probe::note);
    // The setter accepts the integer type when the template is read and throws only when the value
    // is applied, so a negative number gets past loading and fails in the middle of building.
    ComponentRegistry::Register<Exploding>("Exploding").Property<int>("value", [](Exploding&, int v) {
        if (v < 0) throw std::runtime_error("negative");
    });
}

struct TemplateTest : ::testing::Test {
    void SetUp() override {
        journal.clear();
        RegisterTestComponents();
    }
    Runtime runtime;
    TempAssets assets;
};

// An empty path means the root itself. Returns null both when no object lies at the path and when
// the object has no Probe. The root is not checked, so callers assert it first.
Probe* ProbeAt(GameObject* root, const std::string& path) {
    Transform* t = path.empty() ? &root->transform() : root->transform().Find(path);
    return t ? t->gameObject().GetComponent<Probe>() : nullptr;
}

}  // namespace

TEST_F(TemplateTest, ReadsEveryFieldType) {
    assets.Write("Notes/hello.txt", "hi");
    // Covers alternative spellings on purpose: 4.0 for an integer, one number for a uniform scale,
    // a layer by name or number, an enum by name or value, and a colour as hex or as a list.
    assets.Write("T/Main.json", R"({
      "name": "Root", "tag": "Player", "layer": "UI", "active": true,
      "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2,
      "components": [{"type": "Probe", "id": "r", "count": 4.0, "speed": -1.5, "flag": true,
        "offset": [1, 2, 3], "turn": [90, 0, 0], "tint": "#FF000080", "mood": "Sad",
        "numbers": [1, 2, 3], "switches": [true, false, true], "points": [[0, 1], [2, 3]],
        "note": "Notes/hello"}],
      "children": [{"name": "Dim", "layer": 9, "components": [{"type": "Probe", "id": "d", "mood": 7,
                    "tint": [0, 0.5, 1], "note": null}]}]
    })");
    GameObject* root = Instantiate("T/Main");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "Root");
    EXPECT_EQ(root->tag(), "Player");
    EXPECT_EQ(root->layer(), Layers::kUI);
    EXPECT_EQ(root->transform().localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(root->transform().localScale(), Vector3(2, 2, 2));
    EXPECT_NEAR(root->transform().localEulerAngles().y, 90, 1e-3);

    const Probe* p = ProbeAt(root, "");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 4);
    EXPECT_FLOAT_EQ(p->speed, -1.5f);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->offset, Vector3(1, 2, 3));
    // Rotations are written as Euler degrees but stored as a quaternion, so the value is converted
    // back and compared with a tolerance.
    EXPECT_NEAR(math::ToEuler(p->turn).x, 90, 1e-3);
    // The last hex pair is alpha: 0x80 is 128, and 128 / 255 is about 0.502. FF gives 1 and 00
    // gives 0 in the same way.
    EXPECT_EQ(p->tint, Color(1, 0, 0, 128 / 255.0f));
    EXPECT_EQ(p->mood, Mood::Sad);
    EXPECT_EQ(p->numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(p->switches, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(p->points, (std::vector<Vector2>{{0, 1}, {2, 3}}));
    ASSERT_NE(p->note, nullptr);
    EXPECT_EQ(p->note->text, "hi");

    const Probe* d = ProbeAt(root, "Dim");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->gameObject().layer(), 9);
    EXPECT_EQ(d->mood, Mood::Sleepy);
    // A colour list of three numbers gets alpha 1.
    EXPECT_EQ(d->tint, Color(0, 0.5f, 1, 1));
    EXPECT_EQ(d->count, -1);  // unset fields keep the constructor's value
    EXPECT_EQ(d->note, nullptr);
}

TEST_F(TemplateTest, BrokenTemplatesGiveOneErrorLineAndLeaveNothingBehind) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;  // T/Main.json is instantiated
        std::string expected;
    };
    // An unfinished piece of JSON that stops inside a Probe on Root/A. Each case adds its field
    // and then closes the component, its list, A, the children list and the root with }]}]}.
    const std::string probeAt = R"({"name": "Root", "children": [{"name": "A", "components": [{"type": "Probe", )";
    // The expected text only has to occur somewhere in the line, so some cases leave out the
    // beginning. For nested templates the named file is the one that contains the mistake: in the
    // loop T/Main -> T/B -> T/Main the error is reported for T/B.json, because the include that
    // closes the loop stands there.
    const std::vector<Case> cases = {
        {"invalid JSON", {{"T/Main.json", R"({"name": "Root",)"}}, "Template 'T/Main.json': invalid JSON"},
        {"not an object", {{"T/Main.json", "[1, 2]"}}, "Template 'T/Main.json': the template must be a JSON object"},
        {"unknown type",
         {{"T/Main.json", R"({"name": "Root", "children": [{"name": "A", "components": [{"type": "Nope"}]}]})"}},
         "Template 'T/Main.json', object 'Root/A', component 'Nope': unknown component type"},
        {"abstract type", {{"T/Main.json", R"({"name": "Root", "components": [{"type": "Mission"}]})"}},
         "object 'Root', component 'Mission': component type cannot be created"},
        {"missing type name", {{"T/Main.json", R"({"name": "Root", "components": [{"id": "x"}]})"}},
         "object 'Root', field 'type': a component needs a \"type\" name"},
        {"unknown field", {{"T/Main.json", probeAt + R"("colour": 1}]}]})"}},
         "Template 'T/Main.json', object 'Root/A', component 'Probe', field 'colour': unknown field"},
        {"string for int", {{"T/Main.json", probeAt + R"("count": "three"}]}]})"}},
         "component 'Probe', field 'count': expected integer, got string \"three\""},
        {"fraction for int", {{"T/Main.json", probeAt + R"("count": 1.5}]}]})"}},
         "field 'count': expected integer, got number 1.5"},
        {"int out of range", {{"T/Main.json", probeAt + R"("count": 3000000000}]}]})"}},
         "field 'count': integer 3000000000 is out of range"},
        {"number for bool", {{"T/Main.json", probeAt + R"("flag": 1}]}]})"}}, "field 'flag': expected bool"},
        {"short vector", {{"T/Main.json", probeAt + R"("offset": [1, 2]}]}]})"}}, "field 'offset': expected Vector3"},
        {"bad colour", {{"T/Main.json", probeAt + R"("tint": "#GG000000"}]}]})"}}, "field 'tint': expected a colour"},
        {"unknown enum name", {{"T/Main.json", probeAt + R"("mood": "Angry"}]}]})"}},
         "field 'mood': 'Angry' is not a Mood"},
        {"bad list item", {{"T/Main.json", probeAt + R"("numbers": [1, "x"]}]}]})"}},
         "field 'numbers': item 1: expected integer"},
        {"missing object", {{"T/Main.json", probeAt + R"("target": "@Nowhere"}]}]})"}},
         "field 'target': unresolved reference '@Nowhere': no such object"},
        {"not a reference", {{"T/Main.json", probeAt + R"("target": "Root/A"}]}]})"}},
         "field 'target': expected a reference"},
        {"component of the wrong type", {{"T/Main.json", probeAt + R"("buddy": "@A#Marker"}, {"type": "Marker"}]}]})"}},
         "field 'buddy': unresolved reference '@A#Marker'"},
        {"component missing", {{"T/Main.json", probeAt + R"("marker": "@A"}]}]})"}},
         "field 'marker': unresolved reference '@A'"},
        {"component for an object field", {{"T/Main.json", probeAt + R"("target": "@A#Probe"}]}]})"}},
         "field 'target': '@A#Probe' names a component"},
        {"missing resource", {{"T/Main.json", probeAt + R"("note": "Notes/none"}]}]})"}},
         "field 'note': resource 'Notes/none' not found"},
        {"unknown object property", {{"T/Main.json", R"({"name": "Root", "colour": "red"})"}},
         "object 'Root', field 'colour': unknown property"},
        {"unknown layer", {{"T/Main.json", R"({"name": "Root", "layer": "Clouds"})"}},
         "object 'Root', field 'layer': unknown layer 'Clouds'"},
        {"layer out of range", {{"T/Main.json", R"({"name": "Root", "layer": 32})"}},
         "field 'layer': expected a layer name or 0 to 31"},
        {"bad active", {{"T/Main.json", R"({"name": "Root", "active": "yes"})"}}, "field 'active': expected bool"},
        {"bad children", {{"T/Main.json", R"({"name": "Root", "children": {"name": "A"}})"}},
         "field 'children': expected a list"},
        {"missing nested template", {{"T/Main.json", R"({"name": "Root", "children": [{"template": "T/Nope"}]})"}},
         "Template 'T/Main.json', object 'Root/Nope', field 'template': template 'T/Nope' not found"},
        {"includes itself", {{"T/Main.json", R"({"name": "Root", "children": [{"name": "Me", "template": "T/Main"}]})"}},
         "object 'Root/Me', field 'template': template 'T/Main' includes itself (T/Main -> T/Main)"},
        {"includes itself through another",
         {{"T/Main.json", R"({"name": "Root", "children": [{"template": "T/B"}]})"},
          {"T/B.json", R"({"name": "B", "children": [{"name": "Back", "template": "T/Main"}]})"}},
         "Template 'T/B.json', object 'B/Back', field 'template': template 'T/Main' includes itself "
         "(T/Main -> T/B -> T/Main)"},
        {"fault inside a nested template",
         {{"T/Main.json", R"({"name": "Root", "children": [{"template": "T/B"}]})"},
          {"T/B.json", R"({"name": "B", "components": [{"type": "Probe", "speed": "fast"}]})"}},
         "Template 'T/B.json', object 'B', component 'Probe', field 'speed': expected float"},
        {"override with a wrong type",
         {{"T/Main.json", R"({"name": "Root", "children": [{"template": "T/B", "components": [{"type": "Probe", "count": true}]}]})"},
          {"T/B.json", R"({"name": "B", "components": [{"type": "Probe"}]})"}},
         "Template 'T/Main.json', object 'Root/B', component 'Probe', field 'count': expected integer"},
        {"throwing property at build", {{"T/Main.json", R"({"name": "Root", "components": [{"type": "Probe", "id": "p"}, {"type": "Exploding", "value": -1}]})"}},
         "Template 'T/Main.json': building 'Root#Exploding' failed: negative"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, which also empties the cache. Every case uses the path
        // T/Main, so a template cached earlier could otherwise answer for this one. At the end of
        // the round the fixture's folder is current again.
        TempAssets scratch;
        for (const auto& [file, text] : c.files) scratch.Write(file, text);
        journal.clear();
        ErrorLines errors;
        EXPECT_EQ(Instantiate("T/Main"), nullptr);
        // The message is built only when the check fails, but that can be with no lines at all,
        // hence the test for empty before the first one is read.
        ASSERT_EQ(errors.lines().size(), 1u) << (errors.lines().empty() ? "" : errors.lines()[0]);
        EXPECT_NE(errors.lines()[0].find(c.expected), std::string::npos) << errors.lines()[0];
        // Matters most for the throwing property: Root and its first Probe come before the
        // component that throws, and they must be gone again.
        EXPECT_TRUE(runtime.scene().roots().empty());
        // Not even the loaded or destroy hooks may run for a tree that was given up. The front is
        // read only on failure, when the journal has an entry.
        EXPECT_TRUE(journal.empty()) << journal.front();
    }
}

TEST_F(TemplateTest, NestedTemplatesTakeOverridesAndKeepTheirOwnReferences) {
    assets.Write("T/Bottle.json", R"({
      "name": "Bottle", "tag": "Glass", "position": [0, 5, 0],
      "components": [{"type": "Probe", "id": "bottle", "count": 1, "speed": 2, "anchor": "@Cap"}],
      "children": [{"name": "Cap", "components": [{"type": "Marker"}]}]
    })");
    // References are paths from the root of the template they are written in, and "@" alone is
    // that root. The override on B1 therefore says "@B1/Extra" and not "@Extra", although it
    // stands on B1 itself.
    assets.Write("T/Main.json", R"({
      "name": "Root",
      "components": [{"type": "Probe", "id": "root", "target": "@B1/Cap", "marker": "@Bottle/Cap#Marker",
                      "targets": ["@B1", "@Bottle", "@"]}],
      "children": [
        {"template": "T/Bottle", "name": "B1", "position": [1, 0, 0], "active": false,
         "components": [{"type": "Probe", "count": 5, "anchor": "@B1/Extra"}, {"type": "Marker"}],
         "children": [{"name": "Extra"}]},
        {"template": "T/Bottle"}
      ]
    })");
    GameObject* root = Instantiate("T/Main");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->children().size(), 2u);

    // Children given next to "template" are added after the template's own, and components of a
    // type it already has are merged into the existing one.
    GameObject& b1 = *root->children()[0];
    EXPECT_EQ(b1.name(), "B1");
    EXPECT_EQ(b1.tag(), "Glass");  // kept where not overridden
    EXPECT_FALSE(b1.activeSelf());
    EXPECT_EQ(b1.transform().localPosition(), Vector3(1, 0, 0));
    ASSERT_EQ(b1.components().size(), 2u);  // the Probe override merged, the Marker added
    const auto* p1 = dynamic_cast<Probe*>(b1.components()[0].get());
    // Only count was given again, so it changes from 1 to 5 while speed keeps the 2 from the
    // bottle's own file.
    EXPECT_EQ(p1->count, 5);
    EXPECT_FLOAT_EQ(p1->speed, 2);
    EXPECT_EQ(p1->anchor.get(), b1.transform().Find("Extra"));  // the outer reference wins
    ASSERT_EQ(b1.children().size(), 2u);
    EXPECT_EQ(b1.children()[0]->name(), "Cap");
    EXPECT_EQ(b1.children()[1]->name(), "Extra");

    GameObject& b2 = *root->children()[1];
    EXPECT_EQ(b2.name(), "Bottle");
    // The second include overrides nothing, so name and position come from the bottle's file. It
    // is also why the root can reach it as "@Bottle".
    EXPECT_EQ(b2.transform().localPosition(), Vector3(0, 5, 0));
    const Probe* p2 = ProbeAt(root, "Bottle");
    EXPECT_EQ(p2->count, 1);
    // A reference inside the included template points into its own copy.
    EXPECT_EQ(p2->anchor.get(), b2.transform().Find("Cap"));

    const Probe* r = ProbeAt(root, "");
    // The same included file yields two separate caps: the target goes through B1 and the marker
    // through Bottle, and each must find the cap of its own copy.
    EXPECT_EQ(r->target.get(), &b1.transform().Find("Cap")->gameObject());
    EXPECT_EQ(r->marker.get(), b2.transform().Find("Cap")->gameObject().GetComponent<Marker>());
    EXPECT_EQ(r->targets, (std::vector<Ref<GameObject>>{&b1, &b2, root}));
}

TEST_F(TemplateTest, ReferencesResolveBeforeAnyHookAndFollowTypes) {
    assets.Write("T/Main.json", R"({
      "name": "Root",
      "components": [{"type": "LevelOne", "question": "Why?"},
                     {"type": "Probe", "id": "a", "target": "@Far/Away", "buddy": "@Far/Away#Probe",
                      "mission": "@", "anchor": "@Far"}],
      "children": [{"name": "Far", "children": [{"name": "Away", "components": [{"type": "Probe", "id": "b", "buddy": "@"}]}]}]
    })");
    GameObject* root = Instantiate("T/Main");
    ASSERT_NE(root, nullptr);
    const Probe* a = ProbeAt(root, "");
    const Probe* b = ProbeAt(root, "Far/Away");
    // Away is two levels below the Probe that refers to it. The target can be set this early only
    // if references are resolved after the whole tree exists and before the first hook runs.
    EXPECT_TRUE(a->targetSetAtLoad);
    EXPECT_TRUE(a->targetSetAtAwake);
    EXPECT_EQ(a->target.get(), &b->gameObject());
    EXPECT_EQ(a->buddy.get(), b);
    EXPECT_EQ(b->buddy.get(), a);  // "@" without a type: the first component that fits
    ASSERT_TRUE(a->mission);       // a reference to a base class
    // "@" names only the root object, and the field's type picks the component: LevelOne fits
    // because it was registered with Mission as its base.
    EXPECT_EQ(a->mission->Level(), 1);
    EXPECT_EQ(a->mission->question, "Why?");  // field taken over from the registered base
    EXPECT_EQ(a->anchor.get(), root->transform().Find("Far"));

    // Each instance points into itself.
    GameObject* second = Instantiate("T/Main");
    ASSERT_NE(second, nullptr);
    // A reference that was resolved once per template instead of once per instance would still
    // lead into the first tree.
    EXPECT_EQ(ProbeAt(second, "")->buddy.get(), ProbeAt(second, "Far/Away"));
    // Destroys the object that b points to, so b must not be used after this line. The reference
    // held by a has to turn empty by itself.
    GameObject::DestroyImmediate(&b->gameObject());
    EXPECT_FALSE(a->buddy);
}

TEST_F(TemplateTest, HooksRunOnActivationInLifecycleOrder) {
    assets.Write("T/Main.json", R"({
      "name": "Root",
      "components": [{"type": "Probe", "id": "r1"}, {"type": "Probe", "id": "r2"}],
      "children": [
        {"name": "A", "components": [{"type": "Probe", "id": "a"}],
         "children": [{"name": "A1", "components": [{"type": "Probe", "id": "a1"}]}]},
        {"name": "Off", "active": false, "components": [{"type": "Probe", "id": "off"}]},
        {"name": "B", "components": [{"type": "Probe", "id": "b", "enabled": false}]}
      ]
    })");
    GameObject* root = Instantiate("T/Main");
    ASSERT_NE(root, nullptr);
    // Loaded runs first for the whole tree, parents before children, and includes the inactive
    // object. Then each component gets Awake and at once its own OnEnable, before the next
    // component wakes. The inactive object gets neither, and the disabled b gets Awake without
    // OnEnable.
    EXPECT_EQ(journal, (std::vector<std::string>{"r1.Loaded", "r2.Loaded", "a.Loaded", "a1.Loaded", "off.Loaded",
                                                 "b.Loaded", "r1.Awake", "r1.OnEnable", "r2.Awake", "r2.OnEnable",
                                                 "a.Awake", "a.OnEnable", "a1.Awake", "a1.OnEnable", "b.Awake"}));
    EXPECT_FALSE(ProbeAt(root, "B")->enabled());
}

TEST_F(TemplateTest, InactiveRootRunsNoHooksUntilActivated) {
    assets.Write("T/Main.json", R"({"name": "Root", "active": false, "components": [{"type": "Probe", "id": "r"}]})");
    GameObject* root = Instantiate("T/Main");
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(root->activeSelf());
    // Filling the fields does not depend on activation, so the loaded hook has already run. The
    // other two wait for SetActive.
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Loaded"}));
    root->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Loaded", "r.Awake", "r.OnEnable"}));
}

TEST_F(TemplateTest, PoseIsLocalFromTheTemplateOrWorldWhenGiven) {
    assets.Write("T/Piece.json", R"({"name": "Piece", "position": [1, 0, 0], "rotation": [0, 0, 90]})");
    GameObject* holder = GameObject::Create("Holder");
    // Ten units along x make local and world positions differ, so mixing them up shows in the
    // numbers below.
    holder->transform().SetLocalPosition({10, 0, 0});

    GameObject* local = Instantiate("T/Piece", &holder->transform());
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->parentObject(), holder);
    // Without a given pose the template's position is local to the parent: 10 + 1 = 11.
    EXPECT_EQ(local->transform().position(), Vector3(11, 0, 0));
    EXPECT_NEAR(local->transform().localEulerAngles().z, 90, 1e-3);

    // A given pose is in world space and replaces the template's own. World x is 0 under a parent
    // at 10, so the local x must come out as -10.
    GameObject* placed = Instantiate("T/Piece", &holder->transform(), Vector3(0, 3, 0), math::Euler(0, 45, 0));
    ASSERT_NE(placed, nullptr);
    EXPECT_NEAR(glm::length(placed->transform().position() - Vector3(0, 3, 0)), 0, 1e-5);
    EXPECT_NEAR(placed->transform().localPosition().x, -10, 1e-5);
    // The 45 degrees are the final world rotation. The 90 degrees about z in the template are not
    // added to them.
    EXPECT_NEAR(placed->transform().eulerAngles().y, 45, 1e-3);

    // A scene root, as the game scene itself is instantiated.
    GameObject* top = Instantiate("T/Piece");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->parentObject(), nullptr);
    // The holder and top. The other two pieces hang under the holder and are no roots.
    EXPECT_EQ(runtime.scene().roots().size(), 2u);
}

TEST_F(TemplateTest, MissingTemplateIsEmptyAndLogged) {
    ErrorLines errors;
    EXPECT_EQ(Instantiate("T/Absent"), nullptr);
    EXPECT_EQ(Instantiate("../../etc/passwd"), nullptr);
    EXPECT_EQ(Resources::Load<Template>("T/Absent"), nullptr);
    // Three calls but two lines: loading a missing template directly only returns null, while
    // Instantiate also logs it. A path that leaves the assets folder is reported just like a
    // missing file.
    EXPECT_EQ(errors.lines(), (std::vector<std::string>{"Template 'T/Absent' not found",
                                                        "Template '../../etc/passwd' not found"}));
    EXPECT_TRUE(runtime.scene().roots().empty());
}

TEST_F(TemplateTest, RootNameDefaultsToTheFileName) {
    // The file has no "name", so the last part of the path without its extension has to serve as
    // one.
    assets.Write("Levels/Prefabs/DropTheBottle_03.json", R"({"components": [{"type": "Marker"}]})");
    auto t = Resources::Load<Template>("Levels/Prefabs/DropTheBottle_03");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name(), "DropTheBottle_03");
    GameObject* root = Instantiate(*t);
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->GetComponent<Marker>(), nullptr);
}
