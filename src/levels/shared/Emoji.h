/*
 * Declares the emoji component, its type-to-object entries and the codec that reads such an entry
 * from template JSON. Reading has two steps: Read checks the value and returns an assigner, and
 * that assigner later fills an EmojiPair once a build context is available.
 */
#pragma once
// The emoji bubble over a character. Level templates wire Show(type) to
// their own events; each call pops that emoji up for about 1.2 s.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/math/Math.h"
#include "platform/resources/FieldCodec.h"

enum class EmojiType : int32_t { Smile = 0, Cry = 1, Angry = 2, Power = 3 };

struct EmojiPair {
    EmojiType Type = EmojiType::Smile;
    engine::Ref<engine::GameObject> Go;
};

class Emoji : public engine::Component {
public:
    static constexpr float POP_TIME = 0.2f;
    static constexpr float SHOW_TIME = 1.0f;

    std::vector<EmojiPair> emojies;
    // Replaced in Start by the first emoji's local scale; Hide and ShowRoutine then apply it to
    // every entry they handle.
    engine::Vector3 scale{1, 1, 1};

    void Start() override;
    void Show(EmojiType type);
    void Hide();

private:
    // Takes the Ref by value so that the suspended routine holds its own copy and can check it
    // after the wait.
    engine::Routine ShowRoutine(engine::Ref<engine::GameObject> go);
};

// Templates write an entry as {"Type": "Smile", "Go": "@Bubble/Smile"}.
template <>
struct engine::FieldCodec<EmojiPair> {
    static std::string Name() { return "EmojiPair"; }
    static std::optional<fields::Assign<EmojiPair>> Read(const Json& value, FieldContext& ctx) {
        if (!value.is_object()) {
            fields::Fail(ctx, "expected an EmojiPair object, got " + fields::Describe(value));
            return std::nullopt;
        }
        // An unknown key fails the whole entry, so a misspelt "type" is reported instead of
        // silently leaving Smile in place.
        for (const auto& [key, unused] : value.items()) {
            if (key != "Type" && key != "Go") {
                fields::Fail(ctx, "EmojiPair has no member '" + key + "'");
                return std::nullopt;
            }
        }
        // Both members are optional: a missing "Type" gives Smile and a missing "Go" an empty Ref,
        // which Emoji skips.
        std::optional<fields::Assign<EmojiType>> type = fields::Constant(EmojiType::Smile);
        std::optional<fields::Assign<Ref<GameObject>>> go = fields::Constant(Ref<GameObject>());
        if (value.contains("Type")) type = FieldCodec<EmojiType>::Read(value["Type"], ctx);
        if (!type) return std::nullopt;
        if (value.contains("Go")) go = FieldCodec<Ref<GameObject>>::Read(value["Go"], ctx);
        if (!go) return std::nullopt;
        // The member assigners are moved into the lambda because the locals are gone by the time
        // it runs.
        return fields::Assign<EmojiPair>(
            [type = std::move(*type), go = std::move(*go)](EmojiPair& out, const BuildContext& build) {
                type(out.Type, build);
                go(out.Go, build);
            });
    }
};
