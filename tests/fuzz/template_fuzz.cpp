// Random bytes as a template: whatever they are, compiling must either fail
// with a logged error or give a template that instantiates, and nothing may
// crash, leak or touch freed memory. Run: see README.md in this folder.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"

using namespace engine;

namespace {

enum class FuzzMood { Happy, Sad };

class FuzzProbe : public Component {
public:
    int count = 0;
    float speed = 0;
    bool flag = false;
    std::string label;
    Vector3 offset{};
    Color tint;
    FuzzMood mood = FuzzMood::Happy;
    std::vector<int> numbers;
    std::vector<Vector2> points;
    Ref<GameObject> target;
    Ref<FuzzProbe> buddy;
    std::vector<Ref<GameObject>> targets;
    std::shared_ptr<TextAsset> note;

    // Touch what the references point at, so a dangling one shows up under ASan.
    void Awake() override {
        if (target) label += target->name();
        if (buddy) count += buddy->count;
        for (const auto& t : targets)
            if (t) label += t->tag();
    }
};

struct Setup {
    Setup() {
        Log::SetConsoleEnabled(false);
        Application::SetAssetsPath(LC_FUZZ_ASSETS);
        ComponentRegistry::RegisterEnum<FuzzMood>("Mood", {{"Happy", FuzzMood::Happy}, {"Sad", FuzzMood::Sad}});
        ComponentRegistry::Register<FuzzProbe>("FuzzProbe")
            .Field("count", &FuzzProbe::count)
            .Field("speed", &FuzzProbe::speed)
            .Field("flag", &FuzzProbe::flag)
            .Field("label", &FuzzProbe::label)
            .Field("offset", &FuzzProbe::offset)
            .Field("tint", &FuzzProbe::tint)
            .Field("mood", &FuzzProbe::mood)
            .Field("numbers", &FuzzProbe::numbers)
            .Field("points", &FuzzProbe::points)
            .Field("target", &FuzzProbe::target)
            .Field("buddy", &FuzzProbe::buddy)
            .Field("targets", &FuzzProbe::targets)
            .Field("note", &FuzzProbe::note);
    }
    Runtime runtime;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto compiled = Template::Parse(text, "Fuzz/Input")) {
        GameObject* root = Instantiate(*compiled);
        if (!root) __builtin_trap();  // a compiled template must always build
        setup.runtime.Tick();
        GameObject::DestroyImmediate(root);
    }
    if (!setup.runtime.scene().roots().empty()) __builtin_trap();  // a failure left objects behind
    Resources::UnloadUnusedAssets();
    return 0;
}
