#pragma once
// Counts heap allocations so a benchmark can report allocations per frame.
// Include in exactly one file per benchmark binary: it replaces operator new.
//
// It can also say where they come from: between BeginFrameTrace() and
// EndFrameTrace(keep) the call stack of every allocation made on the tracing
// thread is noted (no allocation of its own), and kept in a table of distinct
// stacks when the frame is kept. PrintTraces() prints the table, most
// frequent first (link with ENABLE_EXPORTS so the names resolve).
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace bench {
inline std::atomic<long> allocations{0};

namespace trace {
constexpr int kDepth = 20;
constexpr int kPerFrame = 4096;
constexpr int kDistinct = 4096;
struct Stack {
    void* frames[kDepth];
    int depth = 0;
    long count = 0;
};
inline bool on = false;  // set by the tracing thread only
inline thread_local bool tracingThread = false;
inline thread_local bool inside = false;  // backtrace's own first-call allocation
inline std::array<Stack, kPerFrame> frame;
inline int frameCount = 0;
inline std::array<Stack, kDistinct> table;
inline int tableCount = 0;

inline void Note() {
    if (!tracingThread || !on || inside || frameCount >= kPerFrame) return;
    inside = true;
    Stack& s = frame[static_cast<size_t>(frameCount++)];
    s.depth = backtrace(s.frames, kDepth);
    s.count = 1;
    inside = false;
}
}  // namespace trace

// Traces allocations of the calling thread from now to EndFrameTrace.
inline void BeginFrameTrace() {
    if (!trace::tracingThread) {
        void* warm[2];
        trace::inside = true;
        backtrace(warm, 2);  // loads the unwinder outside any frame
        trace::inside = false;
        trace::tracingThread = true;
    }
    trace::frameCount = 0;
    trace::on = true;
}

inline void EndFrameTrace(bool keep) {
    trace::on = false;
    if (!keep) return;
    for (int i = 0; i < trace::frameCount; ++i) {
        const trace::Stack& s = trace::frame[static_cast<size_t>(i)];
        auto same = [&s](const trace::Stack& t) {
            return t.depth == s.depth && std::memcmp(t.frames, s.frames, sizeof(void*) * size_t(s.depth)) == 0;
        };
        auto* end = trace::table.data() + trace::tableCount;
        auto* at = std::find_if(trace::table.data(), end, same);
        if (at != end) {
            ++at->count;
        } else if (trace::tableCount < trace::kDistinct) {
            trace::table[static_cast<size_t>(trace::tableCount++)] = s;
        }
    }
}

// Prints the kept stacks, most frequent first, then forgets them.
inline void PrintTraces(const char* title, long frames, int maxStacks = 12, int maxFrames = 9) {
    auto* begin = trace::table.data();
    auto* end = begin + trace::tableCount;
    std::sort(begin, end, [](const trace::Stack& a, const trace::Stack& b) { return a.count > b.count; });
    std::fprintf(stderr, "== allocations in steady frames: %s (%ld frames, %d distinct stacks)\n", title, frames,
                 trace::tableCount);
    for (auto* s = begin; s != end && s - begin < maxStacks; ++s) {
        std::fprintf(stderr, "  %ld x\n", s->count);
        int shown = 0;
        for (int i = 1; i < s->depth && shown < maxFrames; ++i) {
            Dl_info info{};
            const char* name = nullptr;
            char* demangled = nullptr;
            if (dladdr(s->frames[i], &info) && info.dli_sname) {
                int status = 0;
                demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
                name = demangled ? demangled : info.dli_sname;
            }
            if (name && (std::strncmp(name, "operator new", 12) == 0 || std::strstr(name, "Note()"))) {
                std::free(demangled);
                continue;
            }
            if (name)
                std::fprintf(stderr, "      %.160s\n", name);
            else  // no exported name: addr2line -Cfe BINARY OFFSET
                std::fprintf(stderr, "      %s+0x%zx\n", info.dli_fname ? info.dli_fname : "?",
                             size_t(static_cast<char*>(s->frames[i]) - static_cast<char*>(info.dli_fbase)));
            std::free(demangled);
            ++shown;
        }
    }
    trace::tableCount = 0;
}
}  // namespace bench

// noinline keeps GCC from pairing the malloc and free across call sites
// (a false -Wmismatched-new-delete).
[[gnu::noinline]] void* operator new(std::size_t size) {
    bench::allocations.fetch_add(1, std::memory_order_relaxed);
    bench::trace::Note();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
