#pragma once
#include <string>

class SerializerUtils {
public:
    // The ids of the cached files that have a stored record, in decimal,
    // joined by "," (no spaces); empty when none. Sent with every request so
    // the service knows what is already here.
    static std::string VideosFromCache();
    // The same, appended to `out`.
    static void AppendVideosFromCache(std::string& out);
};
