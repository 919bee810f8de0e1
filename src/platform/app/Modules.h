#pragma once
// The parts of the engine that drag in large library trees (ffmpeg for the
// promotion videos, libcurl for HTTP) are built as small shared modules and
// opened on first use, so a start-up that needs neither never maps them.
// A module is `liblc_<name>.so` in the module folder: LC_MODULE_DIR when set,
// else `../lib/littlechores` beside the running binary (`cmake --install` and
// most of the build tree put binaries one folder below it), else
// `../../lib/littlechores` (the build tree's fuzz targets and tools).
#include <filesystem>
#include <string>

namespace engine::Modules {

// The module's entry `symbol`, or nullptr when the module or the symbol is
// missing: logged once as an error, the caller degrades (no video, offline).
// Thread-safe; the module stays loaded until exit.
void* Symbol(const std::string& module, const char* symbol);

// Where `module` is looked for.
std::filesystem::path PathOf(const std::string& module);

}  // namespace engine::Modules
