#pragma once
// The level designer's checks over the whole packaged game:
//
//   littlechores --validate-levels   every list and template checked, every level template played once
//                                    by its bot in a child run; one line each and a summary; exit 1 on
//                                    any failure
//   littlechores --gallery DIR       DIR/<name>_start.png and _won.png of every level template (offscreen,
//                                    its bot playing) and DIR/index.html, a contact sheet of them all
//
// Each level plays in a child process of this binary (--level NAME), so a level
// that hangs or crashes is reported and the rest are still checked.
#include <filesystem>
#include <string>
#include <vector>

namespace devtools {

struct ListProblem {
    std::string file;  // "levels_variant_0.json"
    std::string message;
};

struct TemplateCheck {
    std::string name;        // "DropTheBottle_01", or "Pieces/BottleGreen" for pieces
    std::string controller;  // the level controller's type; empty for pieces
    std::string error;       // the template's load error, if any
    bool level() const { return !controller.empty(); }
};

// Every list under Levels/Jsons: a JSON list of names, each naming a template.
std::vector<ListProblem> CheckLevelLists(const std::filesystem::path& assets);
// Every template under Levels/Prefabs compiled (and level roots told apart
// from pieces), in name order. Needs the components registered.
std::vector<TemplateCheck> CheckTemplates(const std::filesystem::path& assets);

int ValidateLevels(const std::filesystem::path& assets);
int MakeGallery(const std::filesystem::path& assets, const std::filesystem::path& dir);

}  // namespace devtools
