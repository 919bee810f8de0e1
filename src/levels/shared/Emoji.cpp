/*
 * Pops up one emoji of a requested type and hides it again. Start takes the common size from the
 * first entry and hides them all; Show then runs a routine that grows, holds and shrinks the
 * matching object.
 */
#include "levels/shared/Emoji.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/tween/Tween.h"

void Emoji::Start() {
    if (emojies.empty() || !emojies.front().Go) {
        // The first entry gives every emoji its size; without it there is nothing to show.
        engine::Log::Error("Emoji on " + gameObject().Path() + " has no first emoji to take its size from");
        return;
    }
    scale = emojies.front().Go->transform().localScale();
    Hide();
}

void Emoji::Hide() {
    for (auto& pair : emojies) {
        if (!pair.Go) continue;
        pair.Go->SetActive(false);
        pair.Go->transform().SetLocalScale(scale);
    }
}

void Emoji::Show(EmojiType type) {
    for (auto& pair : emojies) {
        if (pair.Type != type) continue;
        if (pair.Go) StartRoutine(ShowRoutine(pair.Go));
        // Only the first entry of a type is used, even when its object is missing.
        return;
    }
}

engine::Routine Emoji::ShowRoutine(engine::Ref<engine::GameObject> go) {
    go->SetActive(true);
    go->transform().SetLocalScale(engine::Vector3(0.0f));
    engine::Tween::Scale(go->transform(), scale, POP_TIME);
    // The wait begins together with the 0.2 s growth, so the emoji stands at full size for about
    // 0.8 s.
    co_await engine::Wait::Seconds(SHOW_TIME);
    if (!go) co_return;
    // Copied so the callback can restore the size without touching this component.
    const engine::Vector3 full = scale;
    engine::Tween::Scale(go->transform(), 0.0f, POP_TIME).OnComplete([go, full] {
        if (!go) return;
        go->SetActive(false);
        go->transform().SetLocalScale(full);
    });
}
