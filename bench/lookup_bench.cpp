// The relinfo.xml lookup against memmem over the same bytes, from 1 KiB to 64 MiB, with the
// attribute at the end so that the whole file is searched. All of it runs in one process,
// interleaved, and the medians are printed side by side with their ratios:
//
//   memmem       the C library's search for the attribute's name over bytes in memory
//   read         ReadFileWhole of the file, over the simulated file system
//   read+memmem  the two above: the same reading with the C library's search
//   lookup       GetStartMenuFolderName's query: path, reading, search, the quotes
//
// lookup/memmem is the cost against the search alone; lookup/(read+memmem) the cost against
// the least program that reads the same file the same way; (lookup-read)/memmem the library's
// own search against memmem. The simulation's reading is in-memory copying, so the I/O share
// is smaller here than on a disk, and the comparison of the searches sharper.
//
// The C library's allocator is told to keep what is freed: by default it maps every block
// past 32 MiB afresh and gives trimmed memory back, so that each read of a large file would
// fault in new pages (at 64 MiB that alone is several times the search) and the figures
// would measure the allocator. --fresh_pages keeps the allocator's defaults.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "simulated/machine.h"
#include "InstallSupport/release_info.h"
#include "InstallSupport/strings_paths.h"

namespace {

constexpr char kName[] = "startMenuFolderName";
constexpr const char16_t* kFile = u"C:\\Talvo\\commonfiles\\globalsettings\\relinfo.xml";

// A release information file of exactly size bytes: lines like those a real one holds, with
// the attribute on the last line.
std::string ReleaseFile(std::size_t size) {
    static const std::string line =
        "  <component id=\"suite.module\" version=\"18.2.0.4711\" setup=\"yes\" "
        "startMenuShortcut=\"no\" path=\"commonfiles\\settings\\modules\"/>\n";
    static const std::string last = "<releaseInfo startMenuFolderName=\"Talvo Suite 18\"/>\n";
    std::string text;
    text.reserve(size);
    while (text.size() + line.size() + last.size() <= size) text += line;
    text.append(size - text.size() - last.size(), ' ');
    text += last;
    return text;
}

// The machine with the file laid; called again now and then (outside the timing) so that the
// simulation's call log does not grow without end.
void LayFile(const std::string& contents) {
    sim::Reset();
    sim::fs::Write(kFile, contents);
}

constexpr int kCallsBetweenResets = 256;

void Memmem(benchmark::State& state) {
    std::string contents = ReleaseFile(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const void* found = memmem(contents.data(), contents.size(), kName, sizeof kName - 1);
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

template <class Work>
void OverTheSimulatedFile(benchmark::State& state, Work work) {
    std::string contents = ReleaseFile(static_cast<std::size_t>(state.range(0)));
    LayFile(contents);
    int calls = 0;
    for (auto _ : state) {
        work();
        if (++calls % kCallsBetweenResets == 0) {
            state.PauseTiming();
            LayFile(contents);
            state.ResumeTiming();
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void Read(benchmark::State& state) {
    OverTheSimulatedFile(state, [] {
        char* contents = nullptr;
        benchmark::DoNotOptimize(ReadFileWhole(kFile, contents));
        ReleaseBytes(contents);
    });
}

void ReadAndMemmem(benchmark::State& state) {
    std::size_t size = static_cast<std::size_t>(state.range(0));
    OverTheSimulatedFile(state, [size] {
        char* contents = nullptr;
        ReadFileWhole(kFile, contents);
        benchmark::DoNotOptimize(memmem(contents, size, kName, sizeof kName - 1));
        ReleaseBytes(contents);
    });
}

void Lookup(benchmark::State& state) {
    OverTheSimulatedFile(state, [] { benchmark::DoNotOptimize(GetStartMenuFolderName()); });
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->RangeMultiplier(4)->Range(1 << 10, 64 << 20)->Unit(benchmark::kNanosecond);
}

BENCHMARK(Memmem)->Apply(Sizes);
BENCHMARK(Read)->Apply(Sizes);
BENCHMARK(ReadAndMemmem)->Apply(Sizes);
BENCHMARK(Lookup)->Apply(Sizes);

// Keeps the medians of the repetitions, by benchmark and size, and prints what it is given.
class Medians : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" &&
                !run.error_occurred)
                median_[run.run_name.function_name][std::stol(run.run_name.args)] =
                    run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    double Of(const std::string& benchmark, long size) const {
        auto found = median_.find(benchmark);
        if (found == median_.end()) return 0;
        auto time = found->second.find(size);
        return time == found->second.end() ? 0 : time->second;
    }

    std::vector<long> SizesMeasured() const {
        std::vector<long> sizes;
        for (const auto& [benchmark, times] : median_)
            for (const auto& [size, time] : times)
                if (std::find(sizes.begin(), sizes.end(), size) == sizes.end())
                    sizes.push_back(size);
        std::sort(sizes.begin(), sizes.end());
        return sizes;
    }

private:
    std::map<std::string, std::map<long, double>> median_;
};

std::string SizeText(long size) {
    return size >= (1 << 20) ? std::to_string(size >> 20) + " MiB"
                             : std::to_string(size >> 10) + " KiB";
}

void PrintRatios(const Medians& medians) {
    std::printf(
        "\nMedians (ns) and ratios, measured side by side in this run:\n"
        "%8s %12s %12s %12s %12s %9s %9s %9s %9s\n",
        "size", "memmem", "read", "read+memmem", "lookup", "lookup/", "lookup/", "search/",
        "lookup");
    std::printf("%8s %12s %12s %12s %12s %9s %9s %9s %9s\n", "", "", "", "", "", "memmem",
                "rd+memmem", "memmem", "ns/KiB");
    for (long size : medians.SizesMeasured()) {
        double memmemTime = medians.Of("Memmem", size), read = medians.Of("Read", size),
               both = medians.Of("ReadAndMemmem", size), lookup = medians.Of("Lookup", size);
        if (memmemTime <= 0 || both <= 0) continue;
        std::printf("%8s %12.0f %12.0f %12.0f %12.0f %9.2f %9.2f %9.2f %9.1f\n",
                    SizeText(size).c_str(), memmemTime, read, both, lookup, lookup / memmemTime,
                    lookup / both, (lookup - read) / memmemTime,
                    lookup / (static_cast<double>(size) / 1024));
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> arguments;
    bool freshPages = false;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--fresh_pages") == 0) freshPages = true;
        else arguments.push_back(argv[i]);
    }
    if (!freshPages) {
        mallopt(M_MMAP_MAX, 0);
        mallopt(M_TRIM_THRESHOLD, -1);
    }

    // Defaults for one comparable run: repetitions interleaved at random, medians kept.
    std::string repetitions = "--benchmark_repetitions=7";
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    std::string minTime = "--benchmark_min_time=0.2";
    auto given = [&](const char* flag) {
        for (char* argument : arguments)
            if (std::strncmp(argument, flag, std::strlen(flag)) == 0) return true;
        return false;
    };
    if (!given("--benchmark_repetitions")) arguments.push_back(repetitions.data());
    if (!given("--benchmark_enable_random_interleaving")) arguments.push_back(interleave.data());
    if (!given("--benchmark_report_aggregates_only")) arguments.push_back(aggregates.data());
    if (!given("--benchmark_min_time")) arguments.push_back(minTime.data());
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;

    Medians medians;
    benchmark::RunSpecifiedBenchmarks(&medians);
    benchmark::Shutdown();
    PrintRatios(medians);
    if (freshPages) std::printf("(the allocator's defaults: large reads fault in fresh pages)\n");
    return 0;
}
