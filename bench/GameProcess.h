#pragma once
// The built `littlechores` (or another program) run as a child process, for the figures only a
// whole process shows (start-up, peak memory, autoplay from the command
// line). Its stdout and stderr come back through one pipe that is drained
// all the time, so a chatty log never stalls the game; lines are searched as
// they arrive, with the time each one was seen.
//
// The binary is LC_GAME_BINARY when set, else the one beside this build's
// benchmarks (<build>/src/littlechores).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace bench {

inline std::filesystem::path GameBinary() {
    if (const char* env = std::getenv("LC_GAME_BINARY")) return env;
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return self.parent_path().parent_path() / "src" / "littlechores";
}

// The bare SDL2 + GL window (bench/bare_window.c) built beside the benchmarks.
inline std::filesystem::path BareWindowBinary() {
    if (const char* env = std::getenv("LC_BARE_WINDOW")) return env;
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "bench_bare_window";
}

// A fresh, empty folder under the temp dir: a first launch's data folder.
inline std::filesystem::path FreshDir(const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

class GameProcess {
public:
    using Clock = std::chrono::steady_clock;

    // Starts the game with `args`; `env` entries ("NAME=value") are added to
    // this process's environment. started() is false when the spawn failed.
    GameProcess(const std::vector<std::string>& args, const std::vector<std::string>& env = {})
        : GameProcess(GameBinary(), args, env) {}

    // Any other program the same way (the bare window the game is measured against).
    GameProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                const std::vector<std::string>& env) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);

        const std::string exe = program.string();
        std::vector<std::string> argvStore{exe};
        argvStore.insert(argvStore.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : argvStore) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> envStore;
        for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
        envStore.insert(envStore.end(), env.begin(), env.end());
        std::vector<char*> envp;
        for (auto& e : envStore) envp.push_back(e.data());
        envp.push_back(nullptr);

        start_ = Clock::now();
        if (posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        fd_ = fds[0];
    }
    ~GameProcess() {
        if (pid_ > 0 && !exited_) Stop(0.0);
        if (fd_ >= 0) ::close(fd_);
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    const std::string& output() const { return output_; }

    // Seconds from the spawn until a line containing `text` was printed, or
    // nullopt when the process closed its output or `timeout` passed first.
    std::optional<double> WaitForLine(const std::string& text, double timeout) {
        const auto deadline = Clock::now() + Seconds(timeout);
        size_t searched = 0;
        while (true) {
            const size_t found = output_.find(text, searched);
            if (found != std::string::npos) {
                // Seen when the chunk holding its line end arrived.
                for (const auto& [end, when] : chunks_)
                    if (end > found) return std::chrono::duration<double>(when - start_).count();
            }
            searched = output_.size() > text.size() ? output_.size() - text.size() : 0;
            if (!Drain(deadline)) return std::nullopt;
        }
    }

    // Keeps reading the output for `seconds` (the game runs on meanwhile).
    void RunFor(double seconds) {
        const auto until = Clock::now() + Seconds(seconds);
        while (Clock::now() < until && Drain(until)) {
        }
    }

    // Waits for the exit; the exit status (-1 if killed by a signal) and, in
    // `usage`, the child's resource use. Kills it after `timeout` seconds.
    int Wait(double timeout, rusage* usage = nullptr) {
        const auto deadline = Clock::now() + Seconds(timeout);
        while (Drain(deadline)) {
        }
        return Reap(deadline, usage);
    }

    // SIGTERM (the game quits as if its window were closed), then SIGKILL if
    // it is still there after `grace` seconds.
    int Stop(double grace, rusage* usage = nullptr) {
        if (pid_ <= 0 || exited_) return status_;
        ::kill(pid_, SIGTERM);
        return Reap(Clock::now() + Seconds(grace), usage);
    }

    Clock::time_point startedAt() const { return start_; }
    // Seconds since the spawn.
    double Elapsed() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

    // A field of /proc/<pid>/status in kB ("VmHWM", "VmRSS"), or -1.
    long StatusKb(const std::string& field) const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind(field + ":", 0) == 0) return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
        return -1;
    }

private:
    static Clock::duration Seconds(double s) {
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
    }

    // Reads what is there or waits for more until `deadline`; false at the end
    // of the output or the deadline.
    bool Drain(Clock::time_point deadline) {
        if (fd_ < 0) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, int(left)) <= 0) return Clock::now() < deadline;
        char buffer[65536];
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) {
            ::close(fd_);
            fd_ = -1;
            return false;
        }
        output_.append(buffer, size_t(n));
        chunks_.emplace_back(output_.size(), Clock::now());
        return true;
    }

    int Reap(Clock::time_point deadline, rusage* usage) {
        if (pid_ <= 0) return -1;
        if (exited_) return status_;
        rusage local{};
        int raw = 0;
        while (true) {
            const pid_t r = ::wait4(pid_, &raw, WNOHANG, &local);
            if (r == pid_) break;
            if (r < 0) return -1;
            if (Clock::now() >= deadline) {
                ::kill(pid_, SIGKILL);
                ::wait4(pid_, &raw, 0, &local);
                break;
            }
            if (!Drain(std::min(deadline, Clock::now() + std::chrono::milliseconds(20))))
                ::usleep(2000);  // output closed: poll the exit
        }
        exited_ = true;
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        if (usage) *usage = local;
        return status_;
    }

    pid_t pid_ = -1;
    int fd_ = -1;
    bool exited_ = false;
    int status_ = -1;
    Clock::time_point start_;
    std::string output_;
    std::vector<std::pair<size_t, Clock::time_point>> chunks_;
};

}  // namespace bench
