// The built-in demo as a user runs it (velluto-render --demo, writing its 12 PNG frames): the
// wall time of the whole process against the render time it reports, and the start-up of the
// same program doing nothing (--help), so that what the frames' writing costs can be told
// apart from what loading the program's libraries costs.
//
// Counters: wall_s, render_s, start_s, wall_over_render, after_start_over_render
// ((wall - start) / render). Each run starts a fresh process, as a user's would.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

struct ProcessRun {
    bool ok = false;
    double wallSeconds = 0.0;
    std::string output;
};

ProcessRun runProcess(const std::string &command) {
    ProcessRun run;
    const auto start = std::chrono::steady_clock::now();
    FILE *child = ::popen(command.c_str(), "r");
    if (child == nullptr) return run;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, child) != nullptr) run.output += buffer;
    run.ok = ::pclose(child) == 0;
    run.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run;
}

// The render time from the summary line, worked out from its sample count and rate, which
// are printed with more digits than its seconds.
bool renderSecondsOf(const std::string &output, double &seconds) {
    static const std::regex summary(
        R"(Rendered (\d+) frames? of (\d+) x (\d+), (\d+) samples per pixel, on \d+ threads? )"
        R"(in [0-9.]+ s: ([0-9.]+) samples per second)");
    std::smatch found;
    if (!std::regex_search(output, found, summary)) return false;
    const double rate = std::stod(found[5]);
    if (rate <= 0.0) return false;
    seconds = std::stod(found[1]) * std::stod(found[2]) * std::stod(found[3]) *
              std::stod(found[4]) / rate;
    return true;
}

std::string quoted(const std::string &text) {
    return "'" + text + "'";
}

void BM_DemoWall(benchmark::State &state) {
    const fs::path folder =
        fs::temp_directory_path() / ("demo_wall_bench_" + std::to_string(::getpid()));
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::string program = quoted(VELLUTO_RENDER_EXECUTABLE);
    const std::string demo = program + " --demo -o " + quoted((folder / "demo_####.png").string()) +
                             " --threads " + std::to_string(state.range(0)) + " 2>&1";
    const std::string idle = program + " --help 2>&1";
    double wall = 0.0, render = 0.0, start = 0.0;
    for (auto _ : state) {
        const ProcessRun started = runProcess(idle);
        const ProcessRun rendered = runProcess(demo);
        double seconds = 0.0;
        if (!started.ok || !rendered.ok || !renderSecondsOf(rendered.output, seconds)) {
            state.SkipWithError(("the demo did not run: " + rendered.output).c_str());
            break;
        }
        start += started.wallSeconds;
        wall += rendered.wallSeconds;
        render += seconds;
    }
    fs::remove_all(folder, ec);
    if (render <= 0.0) return;
    const auto runs = static_cast<double>(state.iterations());
    state.counters["wall_s"] = wall / runs;
    state.counters["render_s"] = render / runs;
    state.counters["start_s"] = start / runs;
    state.counters["wall_over_render"] = wall / render;
    state.counters["after_start_over_render"] = (wall - start) / render;
}

}  // namespace

// 9 threads as the demo was first timed on, and all the machine's (0: the usable CPUs).
BENCHMARK(BM_DemoWall)
    ->ArgName("threads")
    ->Arg(9)
    ->Arg(0)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
