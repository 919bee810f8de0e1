#include "platform/core/CatchAndLog.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace engine {

void LogCurrentException(std::string_view context) {
    try {
        throw;
    } catch (const std::exception& ex) {
        Log::Error(std::string(context) + ": " + ex.what());
    } catch (...) {
        Log::Error(std::string(context));
    }
}

std::string HookContext(const Component& c, std::string_view hook) {
    return "Exception in " + std::string(hook) + " of " + c.TypeName() + " on " + c.gameObject().Path();
}

void LogException(const std::exception_ptr& error, std::string_view context) {
    if (!error) return;
    try {
        std::rethrow_exception(error);
    } catch (...) {
        LogCurrentException(context);
    }
}

}  // namespace engine
