#pragma once
// A value that differs between the two phone platforms. Everything that is
// not an iPhone (Android, and desktop builds, which stand in for Android) reads
// `android`.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/app/Application.h"

template <typename T>
struct PlatformSpecific {
    T android{};
    T ios{};

    const T& value() const {
        return engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer ? ios : android;
    }
    bool operator==(const PlatformSpecific&) const = default;
};

// Configuration records store them as {"android": ..., "ios": ...}; a missing
// side keeps its default.
template <typename T>
void to_json(nlohmann::json& j, const PlatformSpecific<T>& p) {
    j = nlohmann::json{{"android", p.android}, {"ios", p.ios}};
}
template <typename T>
void from_json(const nlohmann::json& j, PlatformSpecific<T>& p) {
    if (j.contains("android")) j.at("android").get_to(p.android);
    if (j.contains("ios")) j.at("ios").get_to(p.ios);
}

using PlatformSpecificString = PlatformSpecific<std::string>;
using PlatformSpecificStrings = PlatformSpecific<std::vector<std::string>>;
