/*
 * Collects benchmarks by name while static objects are built, then main runs them and prints a
 * table row for each figure. One Report passes through all of them: the timing functions supply
 * numbers, and the Report prints each at once and counts the misses. The exit status tells of
 * exceptions, while misses are told in the output.
 */
#include "Bench.h"

#include "core/Error.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>

namespace kv {

namespace {

constexpr int kRounds = 9;
constexpr double kShortestRound = 20; // ms
constexpr const char* kRow = "%-62s %13s %13s %8s %14s  %s\n";

// Local to the function, the map is built on first use, so it is ready for the Bench objects of
// other files in whatever order their static constructors run. It also sorts the run by name.
std::map<std::string, void (*)(Report&)>& benches() {
    static std::map<std::string, void (*)(Report&)> all;
    return all;
}

std::string written(double number, const std::string& suffix) {
    // With three digits, 'g' would turn 1234 into 1.23e+03, so from 1000 on the number is written
    // out whole.
    return (number >= 1000 ? QString::number(number, 'f', 0) : QString::number(number, 'g', 3))
               .toStdString() +
           suffix;
}

double timeOneRound(const std::function<void()>& action) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    // An action of 3 ms is called 7 times and the 21 ms come back as 3; one of 50 ms is called
    // once.
    for (int calls = 1;; ++calls) {
        action();
        const std::chrono::duration<double, std::milli> elapsed = Clock::now() - start;
        if (elapsed.count() >= kShortestRound)
            return elapsed.count() / calls;
    }
}

} // namespace

void Report::ratio(const std::string& figure, double measured, double baseline, double atMost,
                   const std::string& unit) {
    // A baseline of zero gives infinity or NaN, which do not compare as within the target, so the
    // row is a miss.
    const bool met = measured / baseline <= atMost;
    misses_ += !met;
    std::printf(kRow, figure.c_str(), written(measured, ' ' + unit).c_str(),
                written(baseline, ' ' + unit).c_str(), written(measured / baseline, "x").c_str(),
                ("<= " + written(atMost, "x")).c_str(), met ? "ok" : "MISS");
}

void Report::absolute(const std::string& figure, double measured, double atMost,
                      const std::string& unit) {
    const bool met = measured <= atMost;
    misses_ += !met;
    std::printf(kRow, figure.c_str(), written(measured, ' ' + unit).c_str(), "-", "-",
                ("<= " + written(atMost, ' ' + unit)).c_str(), met ? "ok" : "MISS");
}

double timeOf(const std::function<void()>& action) {
    double best = timeOneRound(action);
    for (int round = 1; round < kRounds; ++round)
        best = std::min(best, timeOneRound(action));
    return best;
}

std::pair<double, double> timeBoth(const std::function<void()>& measured,
                                   const std::function<void()>& baseline) {
    // Braces evaluate from left to right, which is what makes the rounds take turns.
    std::pair best{timeOneRound(measured), timeOneRound(baseline)};
    for (int round = 1; round < kRounds; ++round)
        best = {std::min(best.first, timeOneRound(measured)),
                std::min(best.second, timeOneRound(baseline))};
    return best;
}

double processorTime() {
    return double(std::clock()) * 1000 / CLOCKS_PER_SEC;
}

Bench::Bench(const char* name, void (*run)(Report&)) {
    benches().emplace(name, run);
}

} // namespace kv

int main(int argc, char** argv) {
    const std::string filter = argc > 1 ? argv[1] : "";
    // QApplication picks its platform as it is built, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QApplication application(argc, argv);

    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf(kv::kRow, "figure", "measured", "baseline", "ratio", "target", "");
    kv::Report report;
    int status = 0;
    for (const auto& [name, run] : kv::benches()) {
        // Caught inside the loop, so that one benchmark's failure leaves the others to run.
        try {
            if (name.find(filter) != std::string::npos)
                run(report);
        } catch (const std::exception& failure) {
            std::printf("%s failed: %s\n", name.c_str(), failure.what());
            status = 1;
        }
    }
    std::printf("\n%d missed\n", report.misses());
    return status;
}
