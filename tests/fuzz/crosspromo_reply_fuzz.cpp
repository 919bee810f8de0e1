// libFuzzer target: the cross-promotion reply parser and the stored-record
// parser must turn any bytes into a model or an error, never a crash.
// Build with the fuzz preset (clang), then e.g.:
//   build/fuzz/tests/fuzz/crosspromo_reply_fuzz -max_total_time=60 -max_len=4096
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Log.h"
#include "services/crosspromo/GameModel.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto game = GameModel::Parse(body, error);
    if (!game) {
        if (error.empty()) __builtin_trap();  // a refusal always says why
        AssetModel::FromJson(body, &error);
        return 0;
    }
    // Whatever parsed must survive the trip through a stored record.
    for (const auto& asset : game->promote_assets) {
        const auto back = AssetModel::FromJson(asset->ToJson());
        if (!back || !(*back == *asset)) __builtin_trap();
    }
    std::string again;
    if (!GameModel::Parse(game->ToJson(), again)) __builtin_trap();
    return 0;
}
