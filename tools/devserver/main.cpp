// devserver: a local cross-promotion service, so the promoted videos can be
// seen working without the publisher's servers.
//
//   cmake --build --preset debug --target devserver
//   build/debug/tools/devserver/devserver --port 8088 --token c3b8f1e07a5d92468e1b7f0c4d2a9e6b35f08c71
//
// The game's "VexaSettings" asset points "CrossPromoBaseUrl" at
// http://127.0.0.1:8088/api with this token ("CrossPromoToken") by default. It listens on 127.0.0.1 only and serves:
//   GET /api/?bundleId=..&os=..&filesInCache=..   the reply (needs the "token" header)
//   GET /videos/<file>                            the clips of --videos
//   GET /track/click?id=N, /track/impression?id=N logged, answered 200
//   GET /config                                   the A/B values (the file of --config, or the
//                                                 defaults); point "RemoteConfigUrl" at
//                                                 http://127.0.0.1:8088/config to use it
//   POST /collect                                 analytics batches (JSON lines, gzip or plain,
//                                                 id in "X-Batch-Id"): appended to the --collected
//                                                 file (default devserver-events.jsonl), a batch id
//                                                 seen before is answered 200 and not stored again
//                                                 (ids kept in <file>.batches across restarts); point
//                                                 "AnalyticsCollectorUrl" at
//                                                 http://127.0.0.1:8088/collect to use it
// On first start it makes three short clips with the ffmpeg command line in
// the --videos folder (default ./devserver-videos). --status 500 (or 404, ...)
// answers every reply request with that status, to watch the client retry.
#include <spawn.h>
#include <sys/wait.h>

#include <httplib.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "services/crosspromo/GameModel.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

struct Options {
    int port = 8088;
    std::string token = "c3b8f1e07a5d92468e1b7f0c4d2a9e6b35f08c71";
    fs::path videos = "devserver-videos";
    int status = 200;
    int firstTime = 2;
    int buffer = 1;
    fs::path config;  // empty: the defaults below
    fs::path collected = "devserver-events.jsonl";
};

// Stores what the game's events uploader sends. A batch is stored whole or
// not at all, and its id is recorded after it, so a repeat (the game never
// heard the first answer) is recognised and dropped.
class Collector {
public:
    explicit Collector(fs::path file) : file_(std::move(file)), idsFile_(file_.string() + ".batches") {
        std::ifstream in(idsFile_);
        for (std::string id; std::getline(in, id);)
            if (!id.empty()) ids_.insert(id);
    }

    void Handle(const httplib::Request& req, httplib::Response& res) {
        const std::string id = req.get_header_value("X-Batch-Id");
        if (id.empty() || id.find_first_of("\r\n") != std::string::npos) {
            res.status = 400;
            res.set_content(R"({"error":"missing X-Batch-Id"})", "application/json");
            return;
        }
        std::lock_guard lock(mutex_);
        if (ids_.count(id)) {
            std::printf("devserver: batch %s again, dropped\n", id.c_str());
            res.set_content(R"({"ok":true,"duplicate":true})", "application/json");
            return;
        }
        // httplib has already undone the gzip encoding.
        std::string body = req.body;
        if (!body.empty() && body.back() != '\n') body += '\n';
        const auto lines = std::count(body.begin(), body.end(), '\n');
        std::ofstream out(file_, std::ios::app | std::ios::binary);
        out << body;
        out.flush();
        std::ofstream ids(idsFile_, std::ios::app);
        ids << id << '\n';
        ids.flush();
        if (!out || !ids) {
            res.status = 500;
            res.set_content(R"({"error":"cannot store the batch"})", "application/json");
            return;
        }
        ids_.insert(id);
        std::printf("devserver: batch %s, %ld events stored in %s\n", id.c_str(), static_cast<long>(lines),
                    file_.c_str());
        res.set_content(R"({"ok":true,"duplicate":false})", "application/json");
    }

private:
    fs::path file_;
    fs::path idsFile_;
    std::mutex mutex_;
    std::set<std::string> ids_;
};

constexpr const char* kDefaultConfig =
    R"({"Difficulty": 0, "LevelsPlayedToShowUnlock": 5, "LevelsPlayedToShowOffer": 2,)"
    R"( "InterstitialAdsDisplayConditions": "30;30;2"})";

// The --config file's text, read on every request so it can be edited while
// the server runs; empty when it cannot be read.
std::string ConfigBody(const Options& o) {
    if (o.config.empty()) return kDefaultConfig;
    std::FILE* f = std::fopen(o.config.c_str(), "rb");
    if (!f) return {};
    std::string text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
    return text;
}

void Usage() {
    std::puts(
        "usage: devserver [--port N] [--token HEX] [--videos DIR] [--status CODE]\n"
        "                 [--first-time N] [--buffer N] [--config FILE] [--collected FILE]");
}

bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") return false;
        if (!hasValue) {
            std::fprintf(stderr, "devserver: %s needs a value\n", arg.c_str());
            return false;
        }
        const std::string value = argv[++i];
        if (arg == "--port")
            o.port = std::atoi(value.c_str());
        else if (arg == "--token")
            o.token = value;
        else if (arg == "--videos")
            o.videos = value;
        else if (arg == "--status")
            o.status = std::atoi(value.c_str());
        else if (arg == "--first-time")
            o.firstTime = std::atoi(value.c_str());
        else if (arg == "--buffer")
            o.buffer = std::atoi(value.c_str());
        else if (arg == "--config")
            o.config = value;
        else if (arg == "--collected")
            o.collected = value;
        else {
            std::fprintf(stderr, "devserver: unknown option %s\n", arg.c_str());
            return false;
        }
    }
    return o.port > 0 && o.port < 65536;
}

// The ffmpeg command line, started without a shell.
bool MakeClip(const fs::path& out, const std::string& source) {
    std::vector<std::string> args = {"ffmpeg", "-v", "error", "-y",       "-f",      "lavfi",     "-i",
                                     source,   "-t", "4",     "-pix_fmt", "yuv420p", out.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool EnsureClips(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    const char* sources[] = {"testsrc2=size=360x360:rate=30", "smptebars=size=360x360:rate=30",
                             "mandelbrot=size=360x360:rate=30"};
    for (int i = 0; i < 3; ++i) {
        const fs::path clip = dir / ("promo" + std::to_string(i + 1) + ".mp4");
        if (fs::exists(clip)) continue;
        std::printf("devserver: making %s\n", clip.c_str());
        if (!MakeClip(clip, sources[i])) {
            std::fprintf(stderr, "devserver: ffmpeg could not make %s\n", clip.c_str());
            return false;
        }
    }
    return true;
}

std::vector<std::string> Clips(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const auto ext = entry.path().extension();
        if (entry.is_regular_file() && (ext == ".mp4" || ext == ".webm" || ext == ".mkv"))
            names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string Reply(const Options& o) {
    const std::string base = "http://127.0.0.1:" + std::to_string(o.port);
    GameModel game;
    game.first_time_videos_in_cache = o.firstTime;
    game.buffer_videos = o.buffer;
    int id = 0;
    for (const auto& name : Clips(o.videos)) {
        auto asset = std::make_shared<AssetModel>();
        asset->id = ++id;
        const std::string n = std::to_string(id);
        asset->file_path = n + "/" + name;
        asset->file_url = base + "/videos/" + name;
        asset->tracking_link = base + "/track/click?id=" + n;
        asset->tracking_impression = base + "/track/impression?id=" + n;
        asset->game = GameToPromote{"Dev Game " + n, 1000000000 + id, "com.example.devgame" + n, "devgame" + n + "://"};
        game.promote_assets.push_back(std::move(asset));
    }
    return game.ToJson();
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // request lines show up at once, also in a log file
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        Usage();
        return 2;
    }
    if (!EnsureClips(options.videos)) return 1;

    httplib::Server server;
    auto reply = [&options](const httplib::Request& req, httplib::Response& res) {
        std::printf("devserver: reply for bundleId=%s os=%s filesInCache=%s\n", req.get_param_value("bundleId").c_str(),
                    req.get_param_value("os").c_str(), req.get_param_value("filesInCache").c_str());
        if (req.get_header_value("token") != options.token) {
            res.status = 401;
            res.set_content(R"({"error":"unknown token"})", "application/json");
            return;
        }
        if (options.status != 200) {
            res.status = options.status;
            res.set_content(R"({"error":"failure asked for with --status"})", "application/json");
            return;
        }
        res.set_content(Reply(options), "application/json");
    };
    server.Get("/api/", reply);
    server.Get("/api", reply);
    server.Get(R"(/track/(click|impression))", [](const httplib::Request& req, httplib::Response& res) {
        std::printf("devserver: %s id=%s\n", req.matches[1].str().c_str(), req.get_param_value("id").c_str());
        res.set_content("ok", "text/plain");
    });
    server.Get("/config", [&options](const httplib::Request&, httplib::Response& res) {
        const std::string body = ConfigBody(options);
        std::printf("devserver: remote config%s\n", body.empty() ? " (file unreadable, 500)" : "");
        if (body.empty()) {
            res.status = 500;
            res.set_content(R"({"error":"config file unreadable"})", "application/json");
            return;
        }
        res.set_content(body, "application/json");
    });
    Collector collector(options.collected);
    server.Post("/collect",
                [&collector](const httplib::Request& req, httplib::Response& res) { collector.Handle(req, res); });
    if (!server.set_mount_point("/videos", options.videos.string())) {
        std::fprintf(stderr, "devserver: cannot serve %s\n", options.videos.c_str());
        return 1;
    }
    std::printf("devserver: http://127.0.0.1:%d/api (videos from %s)\n", options.port, options.videos.c_str());
    std::fflush(stdout);
    if (!server.listen("127.0.0.1", options.port)) {
        std::fprintf(stderr, "devserver: cannot listen on 127.0.0.1:%d\n", options.port);
        return 1;
    }
    return 0;
}
