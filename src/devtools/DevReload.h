#pragma once
// --dev: the level on screen follows its template file. Saving the file (it
// is looked at twice a second) or pressing F5 reloads the current level from
// disk; a template with an error keeps the old level playing and shows the
// error line in a small overlay until the file loads again.
#include <filesystem>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class Text;
}

namespace devtools {

class DevReload : public engine::Component {
public:
    static constexpr float CHECK_INTERVAL = 0.5f;  // real seconds

    void Awake() override;
    void Update() override;

    // Reloads now; false (with the error shown) when the template does not load.
    bool Reload();
    const std::string& shownError() const { return shownError_; }

private:
    std::string CurrentTemplatePath() const;  // "Levels/Prefabs/NAME", or "" with no level
    void ShowError(const std::string& line);

    engine::Ref<engine::Text> overlay_;
    std::string watchedPath_;
    std::filesystem::file_time_type watchedTime_{};
    float untilCheck_ = 0;
    std::string shownError_;
};

void StartDevReload();

}  // namespace devtools
