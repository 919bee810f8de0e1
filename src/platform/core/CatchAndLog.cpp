/*
 * Turns a handled or stored exception into one error line, rethrowing it to find out its type.
 */
#include "platform/core/CatchAndLog.h"

#include "platform/core/Log.h"

namespace engine {

void LogCurrentException(std::string_view context) {
    try {
        // With no exception being handled, a bare throw ends the program through std::terminate.
        throw;
    } catch (const std::exception& ex) {
        Log::Error(std::string(context) + ": " + ex.what());
    } catch (...) {
        Log::Error(std::string(context));
    }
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
