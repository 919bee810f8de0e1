// Where the window opens: last time's place when it still lands on a display,
// moved and shrunk onto it when it hangs over an edge, the portrait default
// when its display is gone or the stored value is unreadable.
#include <gtest/gtest.h>

#include "platform/app/WindowPlacement.h"
#include "platform/storage/SettingsStore.h"

namespace {

using engine::WindowRect;
namespace placement = engine::window_placement;

TEST(WindowPlacement, StoredPlaceIsKeptOrBroughtBackOntoADisplay) {
    const std::vector<WindowRect> displays = {{0, 0, 1920, 1040}, {1920, 0, 1280, 1024}};
    const WindowRect byDefault = placement::DefaultOn(displays[0]);
    EXPECT_EQ(byDefault.h, 936);  // 90 % of the usable height
    EXPECT_EQ(byDefault.w, 526);  // 9:16
    EXPECT_EQ(byDefault.x, (1920 - 526) / 2);

    struct Case {
        const char* what;
        std::optional<WindowRect> stored;
        WindowRect expected;
    };
    const std::vector<Case> cases = {
        {"nothing stored", std::nullopt, byDefault},
        {"on the second display", WindowRect{2000, 50, 400, 700}, {2000, 50, 400, 700}},
        {"hanging off the right edge", WindowRect{3000, 100, 400, 700}, {2800, 100, 400, 700}},
        {"taller than its display", WindowRect{100, -50, 600, 2000}, {100, 0, 600, 1040}},
        {"smaller than playable", WindowRect{10, 10, 50, 80}, {10, 10, 270, 480}},
        {"its display was unplugged", WindowRect{5000, 0, 540, 960}, byDefault},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(placement::Place(c.stored, displays), c.expected);
    }
}

TEST(WindowPlacement, StoredValueRoundTripsAndAMalformedOneFallsBack) {
    engine::SettingsStore::OpenInMemory();
    EXPECT_FALSE(placement::Load().has_value());
    placement::Save({-20, 30, 540, 960});
    EXPECT_EQ(placement::Load(), (WindowRect{-20, 30, 540, 960}));
    for (const char* bad : {"", "1 2 3", "1 2 3 4 5", "a b c d", "0 0 -5 10"}) {
        engine::SettingsStore::SetString(placement::kStoreKey, bad);
        EXPECT_FALSE(placement::Load().has_value()) << bad;
    }
    engine::SettingsStore::Close();
}

}  // namespace
