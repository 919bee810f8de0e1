/*
 * Answers whether a game is installed by asking a replaceable check, and says no when none is set
 * or the check throws.
 */
#include "services/crosspromo/MobileCrossPromoWrapper.h"

#include <exception>

namespace {
// Built on first use, so the order in which static objects are initialised does not matter.
MobileCrossPromoWrapper::InstalledCheck& Check() {
    static MobileCrossPromoWrapper::InstalledCheck check;
    return check;
}
}  // namespace

bool MobileCrossPromoWrapper::IsAppInstalled(const GameToPromote& game) {
    if (!Check()) return false;
    try {
        return Check()(game);
    } catch (const std::exception&) {
        return false;  // a failed query counts as not installed
    }
}

void MobileCrossPromoWrapper::SetInstalledCheck(InstalledCheck check) { Check() = std::move(check); }
