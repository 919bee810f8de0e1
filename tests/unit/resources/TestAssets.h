/*
 * Gives tests an assets folder of their own and a record of the errors they cause. Both helpers
 * work by lifetime: building one changes global state, the current assets path or the list of log
 * sinks, and destroying it undoes the change. Nested folders must therefore end in reverse order.
 */
#pragma once
// A throw-away assets folder for one test, plus the components the template
// tests build from.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/resources/Resources.h"

namespace testassets {

class TempAssets {
public:
    TempAssets() : previous_(engine::Application::assetsPath()) {
        std::random_device rd;
        root_ = std::filesystem::temp_directory_path() / ("lc-assets-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(root_);
        engine::Application::SetAssetsPath(root_);
        engine::Resources::ClearCache();
    }
    ~TempAssets() {
        engine::Resources::ClearCache();
        engine::Application::SetAssetsPath(previous_);
        std::error_code ec;
        // The overload with an error code is used because an exception must not leave a
        // destructor.
        std::filesystem::remove_all(root_, ec);
    }
    // A copy would delete the folder while the other object still uses it.
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    // `relative` includes the extension: "Levels/Prefabs/A.json".
    void Write(const std::string& relative, const std::string& content) const {
        const auto file = root_ / relative;
        std::filesystem::create_directories(file.parent_path());
        // Binary mode keeps the bytes exactly as given. The temporary stream closes at the end of
        // the statement, so the file is complete before anything loads it.
        std::ofstream(file, std::ios::binary) << content;
    }
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path root_;
};

// Error lines only (LogCapture sees every level).
class ErrorLines {
public:
    ErrorLines()
        : id_(engine::Log::AddSink([this](engine::LogLevel level, const std::string& line) {
              if (level == engine::LogLevel::Error) lines_.push_back(line);
          })) {}
    ~ErrorLines() { engine::Log::RemoveSink(id_); }
    // The sink holds this object's address, so it must neither be copied nor outlive its
    // registration.
    ErrorLines(const ErrorLines&) = delete;
    ErrorLines& operator=(const ErrorLines&) = delete;
    const std::vector<std::string>& lines() const { return lines_; }

private:
    int id_;
    std::vector<std::string> lines_;
};

}  // namespace testassets
