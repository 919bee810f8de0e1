/*
 * Marks the steps of a bonus round from a level number. Awake clears the marks; Show rewrites
 * every step, so it needs no knowledge of the previous state.
 */
#include "screens/BonusProgress.h"

#include "platform/core/GameObject.h"

namespace {
void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}
void SetScale(const engine::Ref<engine::GameObject>& go, float scale) {
    if (go) go->transform().SetLocalScale({scale, scale, scale});
}
}  // namespace

void BonusProgress::Awake() {
    for (const auto& item : items) {
        SetActive(item.IconPassed, false);
        SetActive(item.IconPlaying, false);
        SetScale(item.Item, 1);
    }
}

void BonusProgress::Show(int levelId) {
    if (items.empty()) return;
    const int count = static_cast<int>(items.size());
    // Wraps the level into the round, also for negative ids: with 5 steps, level 7 gives 2 and
    // level -1 gives (-1 + 5) % 5 = 4.
    const int k = ((levelId % count) + count) % count;
    for (int i = 0; i < count; ++i) {
        const auto& item = items[static_cast<size_t>(i)];
        SetActive(item.IconPassed, i < k);
        SetActive(item.IconPlaying, i == k);
        SetScale(item.Item, i == k ? PLAYING_SCALE : 1.0f);
    }
}
