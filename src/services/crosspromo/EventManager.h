#pragma once
// The four internal events of the cross promotion. An error without a
// message (nullopt) means "nothing to show".
#include <optional>
#include <string>

#include "platform/core/Event.h"
#include "services/crosspromo/GameModel.h"

class EventManager {
public:
    engine::Event<const std::string&> initComplete;
    engine::Event<const AssetRef&> click;
    engine::Event<const AssetRef&> shown;
    engine::Event<const std::optional<std::string>&> error;

    void InitComplete(const std::string& format) {
        if (initComplete.ListenerCount() > 0) initComplete.Invoke(format);
    }
    void ClickEvent(const AssetRef& asset) {
        if (click.ListenerCount() > 0) click.Invoke(asset);
    }
    void ShownEvent(const AssetRef& asset) {
        if (shown.ListenerCount() > 0) shown.Invoke(asset);
    }
    void ErrorEvent(const std::optional<std::string>& message) {
        if (error.ListenerCount() > 0) error.Invoke(message);
    }
};
