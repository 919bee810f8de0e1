/*
 * Checks the level lists and templates, and plays each level once with its bot in a child process,
 * to judge it or to picture it. ValidateLevels and MakeGallery both register the components and
 * then call CheckTemplates, which compiles the templates in this process and tells levels from
 * pieces. Each level then goes through RunSelf on a worker thread, and Verdict turns the child's
 * captured output and exit code into a short text. The threads share the finished list of checks
 * and write only to the verdict slot of their own level.
 */
#include "devtools/LevelTools.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "game/Boot.h"
#include "game/LevelMission.h"
#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"

// POSIX leaves this declaration to the program; RunSelf passes it on so that the child gets the
// same environment.
extern char** environ;

namespace devtools {

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Error lines logged while `fn` runs.
template <typename F>
std::vector<std::string> ErrorsDuring(F&& fn) {
    std::vector<std::string> errors;
    const int sink = engine::Log::AddSink([&errors](engine::LogLevel level, const std::string& line) {
        if (level == engine::LogLevel::Error) errors.push_back(line);
    });
    fn();
    // The sink holds a reference to the local `errors`, so it has to be gone before this function
    // returns.
    engine::Log::RemoveSink(sink);
    return errors;
}

struct ChildRun {
    // Stays -1 when the child could not be started; a real exit status is 0 to 255.
    int exitCode = -1;
    std::string output;
};

// This binary again with `args`, its output captured; no shell involved.
ChildRun RunSelf(const std::vector<std::string>& args, const fs::path& outputFile) {
    std::error_code ec;
    // The kernel's link to the running binary, so the child is the same program whatever the
    // working directory or PATH. If it cannot be read, the path is empty and the spawn fails.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    std::vector<std::string> all{self.string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of `all`, so `all` must be complete by now: a later insertion
    // could move the strings and leave the pointers dangling. The null after the loop marks the
    // end of the list.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The actions run in the order they were added. Stdout is already the file when stderr becomes
    // a copy of it, so both streams land there; the other way round, stderr would go to the
    // parent's stdout.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    ChildRun run;
    if (posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A child killed by a signal is given 128 plus the signal's number, as shells do: SIGKILL,
        // 9, becomes 137.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    }
    posix_spawn_file_actions_destroy(&actions);
    run.output = Slurp(outputFile);
    return run;
}

std::string LastLineWith(const std::string& text, const std::string& needle) {
    std::istringstream in(text);
    std::string line, found;
    // Later matches overwrite earlier ones, so the last one wins; without a match the result is
    // empty.
    while (std::getline(in, line))
        if (line.find(needle) != std::string::npos) found = line;
    return found;
}

// "ok", "bot lost" or "error: ..." for one level played once by its bot.
std::string Verdict(const std::string& name, const ChildRun& run) {
    const std::string line = LastLineWith(run.output, "autoplay: level 1 ");
    // The spaces around the name keep longer names apart: " Drop_1 win " is not found in " Drop_10
    // win ". A win with a non-zero exit code does not count and falls through to the error that
    // quotes the line.
    if (line.find(" " + name + " win ") != std::string::npos && run.exitCode == 0) return "ok";
    if (line.find(" " + name + " lose ") != std::string::npos) return "bot lost";
    if (!line.empty()) return "error: " + line.substr(line.find("level 1 "));
    // Matches "Error" and "error" alike. This is reached only when the child printed no result
    // line, for example after a crash.
    const std::string logged = LastLineWith(run.output, "rror");
    return "error: the run ended with code " + std::to_string(run.exitCode) +
           (logged.empty() ? std::string() : " (" + logged + ")");
}

// Runs `job(i)` for every index on a few threads (each a child process).
template <typename Job>
void ForEachInParallel(size_t count, Job job) {
    // hardware_concurrency() may return 0 when the number is unknown, hence the lower bound. With
    // 12 hardware threads and 3 jobs this gives 8, and the loop below starts 3 threads; with no
    // jobs it starts none.
    const size_t workers = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    for (size_t w = 0; w < std::min(workers, count); ++w)
        threads.emplace_back([&] {
            // The atomic increment hands each index to one thread only, and a thread that is done
            // takes the next free one, so a slow level does not hold up the rest. `job` runs on
            // several threads at once and must keep its writes to its own index.
            for (size_t i = next++; i < count; i = next++) job(i);
        });
    for (auto& t : threads) t.join();
}

// Covers element text and double-quoted attributes, since MakeGallery puts names in both.
std::string HtmlEscape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

fs::path ScratchDir(const std::string& what) {
    // The process id keeps two runs at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("littlechores-" + what + "-" + std::to_string(getpid()));
    fs::create_directories(dir);
    return dir;
}

}  // namespace

std::vector<ListProblem> CheckLevelLists(const fs::path& assets) {
    std::vector<ListProblem> problems;
    const fs::path lists = assets / "Levels" / "Jsons";
    std::vector<fs::path> files;
    std::error_code ec;
    // With `ec`, a folder that cannot be opened gives no entries instead of an exception, and is
    // then reported as having no level lists.
    for (const auto& entry : fs::directory_iterator(lists, ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    if (files.empty()) problems.push_back({lists.string(), "no level lists"});
    for (const auto& file : files) {
        const std::string name = file.filename().string();
        // The last argument turns exceptions off: malformed text comes back as a discarded value,
        // which is not an array, so the next test catches it along with empty lists.
        const auto json = nlohmann::json::parse(Slurp(file), nullptr, false);
        if (!json.is_array() || json.empty()) {
            problems.push_back({name, "not a JSON list of template names"});
            continue;
        }
        for (size_t i = 0; i < json.size(); ++i) {
            if (!json[i].is_string()) {
                problems.push_back({name, "item " + std::to_string(i) + ": not a name"});
                continue;
            }
            const std::string level = json[i].get<std::string>();
            if (!fs::is_regular_file(assets / "Levels" / "Prefabs" / (level + ".json")))
                problems.push_back({name, "item " + std::to_string(i) + ": no template '" + level + "'"});
        }
    }
    return problems;
}

std::vector<TemplateCheck> CheckTemplates(const fs::path& assets) {
    std::vector<TemplateCheck> checks;
    const fs::path prefabs = assets / "Levels" / "Prefabs";
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(prefabs, ec)) {
        if (entry.path().extension() != ".json") continue;
        TemplateCheck check;
        // "Prefabs/Pieces/BottleGreen.json" becomes "Pieces/BottleGreen", the form the loader is
        // given below. generic_string() fixes the separator as '/', which the test for pieces
        // relies on.
        check.name = entry.path().lexically_relative(prefabs).replace_extension().generic_string();
        checks.push_back(std::move(check));
    }
    std::sort(checks.begin(), checks.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    engine::Runtime runtime;
    for (auto& check : checks) {
        std::shared_ptr<const engine::Template> compiled;
        const auto errors =
            ErrorsDuring([&] { compiled = engine::Resources::Load<engine::Template>("Levels/Prefabs/" + check.name); });
        if (!compiled) {
            // A failure without a logged line still needs a text, because an empty `error` means
            // that the template loaded.
            check.error = errors.empty() ? "does not load" : errors.front();
            continue;
        }
        // Only templates at the top of the folder are levels; pieces live below it.
        if (check.name.find('/') != std::string::npos) continue;
        engine::GameObject* root = engine::Instantiate(*compiled);
        if (!root) continue;
        // A LevelMission on the root is what makes a template a level: its type name fills
        // `controller`, and level() tests just that.
        if (auto* mission = root->GetComponent<LevelMission>()) check.controller = mission->TypeName();
        engine::GameObject::DestroyImmediate(root);
    }
    return checks;
}

int ValidateLevels(const fs::path& assets) {
    RegisterAllComponents();
    int failures = 0;
    for (const auto& p : CheckLevelLists(assets)) {
        std::printf("%s: error: %s\n", p.file.c_str(), p.message.c_str());
        ++failures;
    }
    auto checks = CheckTemplates(assets);
    std::vector<std::string> verdicts(checks.size());
    const fs::path scratch = ScratchDir("validate");
    for (size_t i = 0; i < checks.size(); ++i)
        if (!checks[i].error.empty()) verdicts[i] = "error: " + checks[i].error;
    // Maps job numbers to places in `checks`: if entries 0 and 2 are levels, job 1 plays entry 2.
    std::vector<size_t> levels;
    for (size_t i = 0; i < checks.size(); ++i)
        if (checks[i].error.empty() && checks[i].level()) levels.push_back(i);
    ForEachInParallel(levels.size(), [&](size_t k) {
        const auto& c = checks[levels[k]];
        // A data folder for each level keeps children that run side by side from sharing stored
        // progress or an output file.
        const fs::path data = scratch / c.name;
        fs::create_directories(data);
        const ChildRun run = RunSelf({"--headless", "--autoplay", "1", "--level", c.name, "--seed", "1", "--data-dir",
                                      data.string(), "--assets", assets.string()},
                                     data / "output.txt");
        // No lock is needed: the vector has its full size before the threads start, and each job
        // writes a different element.
        verdicts[levels[k]] = Verdict(c.name, run);
    });
    int ok = 0, lost = 0, errors = 0, pieces = 0;
    for (size_t i = 0; i < checks.size(); ++i) {
        const auto& c = checks[i];
        if (verdicts[i].empty()) {
            ++pieces;  // a piece that loads is fine and not listed
            continue;
        }
        std::printf("%s: %s\n", c.name.c_str(), verdicts[i].c_str());
        if (verdicts[i] == "ok")
            ++ok;
        else if (verdicts[i] == "bot lost")
            ++lost;
        else
            ++errors;
    }
    std::error_code ec;
    fs::remove_all(scratch, ec);
    // List problems are in `failures` already but not in `errors`, so one bad list with every
    // level won prints "0 errors" and still ends in FAILED and exit code 1.
    failures += lost + errors;
    std::printf("validate-levels: %d level templates ok, %d bot lost, %d errors, %d pieces loaded; %s\n", ok, lost,
                errors, pieces, failures ? "FAILED" : "all good");
    return failures ? 1 : 0;
}

int MakeGallery(const fs::path& assets, const fs::path& dir) {
    RegisterAllComponents();
    auto checks = CheckTemplates(assets);
    // Pieces and templates that failed to load have nothing to play, so they get no place on the
    // page.
    std::erase_if(checks, [](const TemplateCheck& c) { return !c.level() || !c.error.empty(); });
    fs::create_directories(dir);
    const fs::path scratch = ScratchDir("gallery");
    std::vector<std::string> verdicts(checks.size());
    ForEachInParallel(checks.size(), [&](size_t i) {
        const auto& c = checks[i];
        const fs::path data = scratch / c.name;
        fs::create_directories(data);
        const ChildRun run =
            RunSelf({"--autoplay", "1", "--window", "--level", c.name, "--shots", (dir / c.name).string(), "--seed",
                     "1", "--data-dir", data.string(), "--assets", assets.string()},
                    data / "output.txt");
        verdicts[i] = Verdict(c.name, run);
        std::printf("gallery: %s %s\n", c.name.c_str(), verdicts[i].c_str());
        // Output to a pipe or file is buffered; the flush shows each level as it finishes, which
        // need not be in name order.
        std::fflush(stdout);
    });
    std::ofstream html(dir / "index.html");
    html << "<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>Little Chores: every level</title>\n"
            "<style>body{font-family:sans-serif;background:#222;color:#eee}"
            ".level{display:inline-block;margin:8px;padding:8px;background:#333;vertical-align:top}"
            "img{width:180px;margin-right:4px}.bad{color:#f88}</style></head><body>\n"
            "<h1>Every level template</h1>\n";
    for (size_t i = 0; i < checks.size(); ++i) {
        const auto& c = checks[i];
        const std::string name = HtmlEscape(c.name);
        html << "<div class=\"level\"><b>" << name << "</b> <i>" << HtmlEscape(c.controller) << "</i>";
        if (verdicts[i] != "ok") html << " <span class=\"bad\">" << HtmlEscape(verdicts[i]) << "</span>";
        // The image names are relative to index.html and match the --shots prefix given above, so
        // the folder can be moved as a whole.
        html << "<br><img src=\"" << name << "_start.png\" alt=\"" << name << " at 1 s\">";
        html << "<img src=\"" << name << "_won.png\" alt=\"" << name << " won\"></div>\n";
    }
    html << "</body></html>\n";
    std::error_code ec;
    fs::remove_all(scratch, ec);
    std::printf("gallery: %zu levels in %s\n", checks.size(), (dir / "index.html").c_str());
    // A level that was lost or failed is marked on the page and does not change the exit code.
    return 0;
}

}  // namespace devtools
