#pragma once
// Whether a promoted game is already on the device.
#include <functional>

#include "services/crosspromo/GameModel.h"

class MobileCrossPromoWrapper {
public:
    // Always false on this desktop build: there is no package manager to ask.
    // Tests install a check to play a device with some games installed.
    static bool IsAppInstalled(const GameToPromote& game);

    using InstalledCheck = std::function<bool(const GameToPromote&)>;
    static void SetInstalledCheck(InstalledCheck check);
};
