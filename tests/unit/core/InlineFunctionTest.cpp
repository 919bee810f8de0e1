#include "platform/core/InlineFunction.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>

using engine::InlineFunction;

namespace {

// Counts the captured copies alive, so a leaked or doubly destroyed capture shows.
struct Tracked {
    static inline int alive = 0;
    Tracked() { ++alive; }
    Tracked(const Tracked&) { ++alive; }
    Tracked(Tracked&&) noexcept { ++alive; }
    ~Tracked() { --alive; }
};

struct Case {
    const char* name;
    bool big;  // a capture past the inline buffer
};

class InlineFunctionCases : public ::testing::TestWithParam<Case> {};

// A callable returning how many times it ran, with a capture that fits inline or not.
InlineFunction<int()> Make(bool big, std::shared_ptr<int> counter) {
    if (big) {
        std::array<char, 128> pad{};
        return [counter, pad, t = Tracked()] { return ++*counter + pad[0]; };
    }
    return [counter, t = Tracked()] { return ++*counter; };
}

TEST_P(InlineFunctionCases, StorageMoveAndLifetime) {
    const bool big = GetParam().big;
    Tracked::alive = 0;
    auto counter = std::make_shared<int>(0);
    std::weak_ptr<int> watch = counter;
    {
        InlineFunction<int()> f = Make(big, counter);
        counter.reset();
        EXPECT_EQ(f.IsInline(), !big);
        EXPECT_EQ(Tracked::alive, 1);
        EXPECT_EQ(f(), 1);

        // Moving hands the one capture over; the source is empty and safe to call.
        InlineFunction<int()> g = std::move(f);
        EXPECT_FALSE(f);  // NOLINT(bugprone-use-after-move): a moved-from one reads empty
        EXPECT_EQ(f(), 0);
        EXPECT_EQ(Tracked::alive, 1);
        EXPECT_EQ(g(), 2);

        // Move assignment over a live one destroys the old capture once.
        InlineFunction<int()> h = Make(big, std::make_shared<int>(10));
        EXPECT_EQ(Tracked::alive, 2);
        h = std::move(g);
        EXPECT_EQ(Tracked::alive, 1);
        EXPECT_EQ(h(), 3);
        EXPECT_FALSE(watch.expired());  // the state lives as long as the callable

        h = nullptr;
        EXPECT_TRUE(watch.expired());
        EXPECT_EQ(Tracked::alive, 0);
        EXPECT_EQ(h(), 0);
    }
    EXPECT_EQ(Tracked::alive, 0);
}

INSTANTIATE_TEST_SUITE_P(InlineAndHeap, InlineFunctionCases,
                         ::testing::Values(Case{"Inline", false}, Case{"Heap", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InlineFunction, EmptyOnesAreSafeToCall) {
    InlineFunction<void()> none;
    InlineFunction<void()> null = nullptr;
    InlineFunction<void()> fromEmptyStd = std::function<void()>();
    void (*noPointer)() = nullptr;
    InlineFunction<void()> fromNullPointer = noPointer;
    for (auto* f : {&none, &null, &fromEmptyStd, &fromNullPointer}) {
        EXPECT_FALSE(*f);
        (*f)();
    }
    EXPECT_EQ(InlineFunction<float(float)>()(2.0f), 0.0f);
}

TEST(InlineFunction, TakesStdFunctionsAndPassesArguments) {
    std::string seen;
    const std::function<void(const std::string&, int)> copyMe = [&seen](const std::string& s, int n) {
        seen += s + std::to_string(n);
    };
    InlineFunction<void(const std::string&, int)> f = copyMe;  // a copy: the original still works
    f("a", 1);
    copyMe("b", 2);
    EXPECT_EQ(seen, "a1b2");

    // A move-only capture, which std::function cannot hold.
    auto owned = std::make_unique<int>(7);
    InlineFunction<int(int)> add = [p = std::move(owned)](int x) { return *p + x; };
    EXPECT_EQ(add(3), 10);
}

}  // namespace
