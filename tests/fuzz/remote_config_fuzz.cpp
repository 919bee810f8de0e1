// libFuzzer target: the remote-configuration document parser and the typed
// reads on whatever it accepts. Build with the fuzz preset; run for example
//   build/fuzz/tests/fuzz/remote_config_fuzz -max_total_time=30
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/sdk/remoteconfig/RemoteConfigValues.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto doc = engine::ParseRemoteConfig(text);
    if (!doc.ok) return 0;
    engine::RemoteConfigValues values;
    values.SetFetched(doc.values);
    values.Activate();
    for (const auto& key : values.Keys()) {
        (void)values.GetLong(key);
        (void)values.GetString(key);
    }
    (void)engine::ParseInt64(text);
    return 0;
}
