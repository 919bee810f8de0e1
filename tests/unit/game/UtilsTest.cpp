/*
 * Covers shared game helpers along with the engine's singleton: instance lookup, JSON reading and
 * writing, list shuffling and picking, vector arithmetic, layer comparison and per-platform
 * values. Tests that touch scene objects create a Runtime first, because objects and singletons
 * live in its scene. The JSON tests on a struct go through its to_json and from_json functions,
 * which the JSON library finds by argument type. Random helpers are judged by properties and
 * frequencies, so no seed is needed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <thread>
#include <vector>

#include "game/utils/CommonExtention.h"
#include "game/utils/JsonUtils.h"
#include "game/utils/ListExtention.h"
#include "game/utils/PlatformSpecific.h"
#include "game/utils/Vector3Extention.h"
#include "platform/app/Application.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Singleton.h"

using namespace engine;

namespace {

// Placed is attached by hand, while Made and AlsoMade are left for SharedInstance to create. Two
// created types are needed to show that they end up on the same holder object.
class Placed : public Singleton<Placed> {};
class Made : public Singleton<Made> {};
class AlsoMade : public Singleton<AlsoMade> {};
// Asks for itself while being made, as controllers' Awake often does.
class Eager : public Singleton<Eager> {
public:
    // The instance has to be known before Awake runs; otherwise this nested call would not find it
    // and would try to make another.
    void Awake() override { self = SharedInstance(); }
    Eager* self = nullptr;
};

// Looks at root objects only, so a child with the same name is not counted.
int CountNamed(const Scene& scene, std::string_view name) {
    int n = 0;
    for (const auto& root : scene.roots())
        if (root->name() == name) ++n;
    return n;
}

}  // namespace

TEST(SingletonTest, FindsThePlacedInstanceElseMakesOneSharedHolder) {
    Runtime runtime;
    GameObject* placedObject = GameObject::Create("Controllers");
    Placed* placed = placedObject->AddComponent<Placed>();
    EXPECT_EQ(Placed::SharedInstance(), placed);
    // Finding the placed component must not create the holder as a side effect.
    EXPECT_EQ(runtime.scene().FindByName("Singleton"), nullptr);

    Made* made = Made::SharedInstance();
    AlsoMade* also = AlsoMade::SharedInstance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(&made->gameObject(), &also->gameObject());
    EXPECT_EQ(made->gameObject().name(), "Singleton");
    EXPECT_TRUE(made->gameObject().persistent());
    EXPECT_EQ(CountNamed(runtime.scene(), "Singleton"), 1);
    EXPECT_EQ(Made::SharedInstance(), made);

    Eager* eager = Eager::SharedInstance();
    EXPECT_EQ(eager->self, eager);
    EXPECT_EQ(made->gameObject().GetComponents<Eager>().size(), 1u);
}

TEST(SingletonTest, ConcurrentFirstUseMakesOneInstance) {
    Runtime runtime;
    // A type local to this test has not been used elsewhere, so the threads really race for its
    // first use.
    class Contended : public Singleton<Contended> {};
    std::vector<Contended*> seen(8);
    std::vector<std::thread> threads;
    // The vector has its full size before the threads start and each thread writes its own slot,
    // so the results need no lock. The index is captured by value because the loop changes it
    // while threads run.
    for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&, i] { seen[i] = Contended::SharedInstance(); });
    for (auto& th : threads) th.join();
    for (Contended* c : seen) EXPECT_EQ(c, seen[0]);
    // Equal pointers alone would also pass if every call had returned null; the count of one rules
    // that out.
    EXPECT_EQ(runtime.scene().FindObjectsOfType<Contended>().size(), 1u);
}

TEST(SingletonTest, DestroyedInstanceIsLookedUpAgain) {
    Runtime runtime;
    Made* first = Made::SharedInstance();
    Ref<Made> firstRef(first);
    GameObject::DestroyImmediate(&first->gameObject());
    EXPECT_FALSE(firstRef);
    // The old pointer dangles by now and a new object could reuse its address, so the test checks
    // the holder's name and does not compare the two pointers.
    Made* second = Made::SharedInstance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->gameObject().name(), "Singleton");
}

struct Stored {
    std::string name;
    std::optional<int> best;
    std::vector<int> levels;
    bool operator==(const Stored&) const = default;
};
void to_json(nlohmann::json& j, const Stored& s) {
    // An absent best is written as an explicit null here; the serializer then leaves the key out
    // of the text.
    j = {{"name", s.name}, {"best", s.best ? nlohmann::json(*s.best) : nlohmann::json()}, {"levels", s.levels}};
}
void from_json(const nlohmann::json& j, Stored& s) {
    s.name = j.value("name", std::string());
    // Only a missing key is handled: get<int>() throws on a null, and so does value() for the
    // other fields. Reading {"best":null} works because nulls are dropped before this function is
    // called.
    s.best = j.contains("best") ? std::optional<int>(j.at("best").get<int>()) : std::nullopt;
    s.levels = j.value("levels", std::vector<int>{});
}

TEST(JsonUtilsTest, WritesCompactListsAndLeavesNullsOut) {
    EXPECT_EQ(JsonUtils::SerializeObject(std::vector<int>{}), "[]");
    EXPECT_EQ(JsonUtils::SerializeObject(std::vector<int>{3, 0}), "[3,0]");
    // Keys come out in alphabetical order, the JSON library's default, so levels precedes name
    // whatever order to_json uses.
    EXPECT_EQ(JsonUtils::SerializeObject(Stored{"a", std::nullopt, {1}}), R"({"levels":[1],"name":"a"})");
    EXPECT_EQ(JsonUtils::DeserializeObject<std::vector<int>>("[3,0]"), (std::vector<int>{3, 0}));
    EXPECT_EQ(JsonUtils::DeserializeObject<std::vector<int>>(" [ ] "), std::vector<int>{});
    // A null read as absent keeps the default.
    auto stored = JsonUtils::DeserializeObject<Stored>(R"({"name":"b","best":null,"levels":null})");
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, (Stored{"b", std::nullopt, {}}));
    const Stored full{"c", 7, {2, 5}};
    EXPECT_EQ(JsonUtils::DeserializeObject<Stored>(JsonUtils::SerializeObject(full)), full);
}

TEST(JsonUtilsTest, IllFormedInputIsLoggedAndEmpty) {
    LogCapture log;
    // Mixes text that does not parse, valid JSON of the wrong type such as "{}" and ["x"], and a
    // number too large for a double. The caller sees the same result for each: no value and a log
    // line.
    const char* bad[] = {"", "[3,", "{\"a\":1", "[\"x\"]", "{}", "nul", "[1.5e999999]"};
    for (const char* text : bad) {
        // Without clearing, a message from an earlier input could satisfy the check for this one.
        log.Clear();
        EXPECT_FALSE(JsonUtils::DeserializeObject<std::vector<int>>(text).has_value()) << text;
        EXPECT_TRUE(log.Contains("JsonUtils: cannot read")) << text;
    }
    std::vector<int> out{9};
    // The overload with an output argument leaves the target as it was on failure, and on success
    // replaces its contents, so the 9 is gone and not followed by 1 and 2.
    EXPECT_FALSE(JsonUtils::DeserializeObject("[1,", out));
    EXPECT_EQ(out, std::vector<int>{9});
    EXPECT_TRUE(JsonUtils::DeserializeObject("[1,2]", out));
    EXPECT_EQ(out, (std::vector<int>{1, 2}));
}

TEST(JsonUtilsTest, DateTimesUseTheStoredFormat) {
    using namespace std::chrono;
    const system_clock::time_point at = sys_days(2023y / 3 / 9) + 14h + 5min + 7s;
    EXPECT_EQ(JsonUtils::SerializeObject(at), "\"2023-03-09 14:05:07\"");
    EXPECT_EQ(JsonUtils::DeserializeObject<system_clock::time_point>("\"2023-03-09 14:05:07\""), at);
    LogCapture log;
    // The first text fits the pattern but names a day the calendar lacks. The others have the
    // wrong separator, no seconds, or a number where a string is expected.
    for (const char* text : {"\"2023-02-30 10:00:00\"", "\"2023-03-09T14:05:07\"", "\"2023-03-09 14:05\"", "5"})
        EXPECT_FALSE(JsonUtils::DeserializeObject<system_clock::time_point>(text).has_value()) << text;
}

TEST(ListExtentionTest, ShuffleKeepsTheEntriesAndLeavesTinyListsAlone) {
    std::vector<int> empty;
    ListExtention::Shuffle(empty);
    EXPECT_TRUE(empty.empty());
    std::vector<int> one{7};
    ListExtention::Shuffle(one, 5);
    EXPECT_EQ(one, std::vector<int>{7});

    std::vector<int> list{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    bool moved = false;
    // A fair shuffle leaves ten distinct entries in order once in 3,628,800 tries, so several
    // unmoved rounds in a row mean it is broken, not unlucky.
    for (int i = 0; i < 5 && !moved; ++i) {
        ListExtention::Shuffle(list, 2);
        moved = !std::is_sorted(list.begin(), list.end());
    }
    EXPECT_TRUE(moved);
    std::vector<int> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(ListExtentionTest, ShuffleIsUniformOverPermutations) {
    std::map<std::vector<int>, int> seen;
    for (int i = 0; i < 6000; ++i) {
        std::vector<int> list{1, 2, 3};
        ListExtention::Shuffle(list);
        ++seen[list];
    }
    // A permutation that never came up would have no entry in the map and escape the loop below,
    // so the size is checked first.
    ASSERT_EQ(seen.size(), 6u);
    // 6000 rounds over 6 orders give 1000 each, with a standard deviation of about 29. A margin of
    // 150 is some five deviations, wide enough for chance and narrow enough to expose a biased
    // shuffle.
    for (const auto& [perm, count] : seen) EXPECT_NEAR(count, 1000, 150);
}

TEST(ListExtentionTest, RandomPicksAndTheirFailures) {
    std::vector<int> list{4, 5, 6};
    const int item = ListExtention::RandomItem(list);
    EXPECT_TRUE(ListExtention::IsIn(item, 4, 6));
    const int removed = ListExtention::RemoveRandom(list);
    EXPECT_EQ(list.size(), 2u);
    // This works because the entries are distinct; with duplicates an equal one could remain.
    EXPECT_EQ(std::count(list.begin(), list.end(), removed), 0);

    std::vector<int> empty;
    try {
        ListExtention::RandomItem(empty);
        // Reached only if nothing was thrown. An exception of another type is not caught here and
        // fails the test by itself.
        ADD_FAILURE() << "no throw";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Cannot select a random item from an empty list");
    }
    try {
        ListExtention::RemoveRandom(empty);
        ADD_FAILURE() << "no throw";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Cannot remove a random item from an empty list");
    }
}

TEST(ListExtentionTest, IsInIncludesBothEnds) {
    EXPECT_TRUE(ListExtention::IsIn(5, 5, 5));
    EXPECT_TRUE(ListExtention::IsIn(1, 1, 3));
    EXPECT_TRUE(ListExtention::IsIn(3, 1, 3));
    EXPECT_FALSE(ListExtention::IsIn(0, 1, 3));
    EXPECT_FALSE(ListExtention::IsIn(4, 1, 3));
    EXPECT_TRUE(ListExtention::IsIn(std::string("b"), std::string("a"), std::string("c")));
    EXPECT_FALSE(ListExtention::IsIn(0.5f, 0.6f, 1.0f));
}

TEST(UtilsTest, VectorArithmeticLayersAndPlatformValues) {
    EXPECT_EQ(Vector3Extention::Multiply({1, 2, 3}, {4, 5, -6}), Vector3(4, 10, -18));
    EXPECT_EQ(Vector3Extention::Plus({1, 2, 3}, {4, 5, 6}), Vector3(5, 7, 9));
    EXPECT_EQ(Vector3Extention::Minus({1, 2, 3}, {4, 5, 6}), Vector3(-3, -3, -3));

    Runtime runtime;
    Layers::Register(9, "Bottle");
    GameObject* o = GameObject::Create("O");
    o->SetLayer(9);
    EXPECT_TRUE(CommonExtention::CompareLayer(*o, "Bottle"));
    EXPECT_FALSE(CommonExtention::CompareLayer(*o, "Default"));
    // An unregistered name has to compare as false and not match some default layer.
    EXPECT_FALSE(CommonExtention::CompareLayer(*o, "NoSuchLayer"));

    const PlatformSpecificString id{"android-id", "ios-id"};
    // The platform is shared by the whole process, so it is put back at the end. The checks in
    // between are non-fatal, which means the restore runs even when one fails.
    const RuntimePlatform before = Application::platform();
    Application::SetPlatform(RuntimePlatform::Android);
    EXPECT_EQ(id.value(), "android-id");
    // Desktop has no value of its own and takes the Android one.
    Application::SetPlatform(RuntimePlatform::Desktop);
    EXPECT_EQ(id.value(), "android-id");
    Application::SetPlatform(RuntimePlatform::IPhonePlayer);
    EXPECT_EQ(id.value(), "ios-id");
    Application::SetPlatform(before);

    auto read = JsonUtils::DeserializeObject<PlatformSpecificStrings>(R"({"android":["a","b"]})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->android, (std::vector<std::string>{"a", "b"}));
    // A key missing from the JSON leaves its list empty and does not make the read fail.
    EXPECT_TRUE(read->ios.empty());
}
