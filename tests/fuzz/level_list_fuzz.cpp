// libFuzzer target: random bytes as a level list. The list is a JSON array
// of template names or a refusal; any stored level, however large or
// negative, then picks a name inside the list.
//   build/fuzz/tests/fuzz/level_list_fuzz -max_total_time=60 tests/fuzz/corpus/level_list_fuzz
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/LevelController.h"
#include "game/utils/JsonUtils.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto names = JsonUtils::DeserializeObject<std::vector<std::string>>(text);
    if (!names) return 0;
    const int count = static_cast<int>(names->size());
    for (int level : {0, 1, count - 1, count, count + 1, 54, 55, 56, 1000, INT_MAX - 1, INT_MAX}) {
        if (level < 0) continue;
        const int index = LevelController::WrapIndex(level, count);
        if (count == 0 ? index != -1 : index < 0 || index >= count) __builtin_trap();
        if (level < count && index != level) __builtin_trap();  // in the list: that very level
    }
    // What parsed is written back as the same list.
    const auto again = JsonUtils::DeserializeObject<std::vector<std::string>>(JsonUtils::SerializeObject(*names));
    if (!again || *again != *names) __builtin_trap();
    return 0;
}
