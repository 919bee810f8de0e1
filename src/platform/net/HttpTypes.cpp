/*
 * Gives error kinds their readable names and looks up response headers.
 */
#include "platform/net/HttpTypes.h"

#include "platform/net/AsciiCase.h"

namespace engine {

const char* HttpErrorKindName(HttpErrorKind kind) {
    switch (kind) {
        case HttpErrorKind::None:
            return "none";
        case HttpErrorKind::InvalidRequest:
            return "invalid request";
        case HttpErrorKind::Network:
            return "network error";
        case HttpErrorKind::Timeout:
            return "timeout";
        case HttpErrorKind::Status:
            return "error status";
        case HttpErrorKind::TooLarge:
            return "body too large";
        case HttpErrorKind::File:
            return "file error";
        case HttpErrorKind::Cancelled:
            return "cancelled";
    }
    // Reached only by a value outside the enumeration, as each named kind returns above.
    return "unknown";
}

std::string_view HttpResponse::Header(std::string_view name) const {
    // Only the wanted name is lowered, since the stored ones already are. The first match wins,
    // and the returned view points into this response, so it must not outlive it.
    const std::string wanted = Lower(name);
    for (const auto& [key, value] : headers) {
        if (key == wanted) return value;
    }
    return {};
}

}  // namespace engine
