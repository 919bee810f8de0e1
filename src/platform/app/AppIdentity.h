#pragma once
// Who the application is, as its main() tells the engine before anything
// else: the engine itself names no game.
#include <string>

namespace engine {

struct AppIdentity {
    std::string identifier = "app";     // reverse-domain id: the data folder's name, the stores' bundle id
    std::string productName = "App";    // what --version prints
    std::string executable = "app";     // the binary's name: --help's first line, <prefix>/share/<executable>
    std::string defaultScene = "Main";  // Scenes/<defaultScene> opens when --scene does not name another
};

}  // namespace engine
