#pragma once

// The figures that Kestovar is held to. Machines differ and are noisy, so wherever it can a figure
// is a ratio to a baseline measured in the same run. A file adds its figures like this:
//
//     KV_BENCH(blur) {
//         const auto [wide, narrow] = timeBoth([&] { ... }, [&] { ... });
//         report.ratio("Blur of 64 against one of 4", wide, narrow, 1.25);
//     }
//
// kestovar_bench runs them all, or those whose name contains its argument. There is a QApplication,
// on the offscreen platform.

#include <functional>
#include <string>
#include <utility>

namespace kv {

class Report {
public:
    // Both in `unit`; the target is that measured / baseline stays at or below `atMost`.
    void ratio(const std::string& figure, double measured, double baseline, double atMost,
               const std::string& unit = "ms");
    // A figure with a target of its own, in `unit`.
    void absolute(const std::string& figure, double measured, double atMost,
                  const std::string& unit);

    int misses() const { return misses_; }

private:
    int misses_ = 0;
};

// Milliseconds for one call: the best of several rounds, since noise only ever adds.
double timeOf(const std::function<void()>& action);
// The same for two actions, whose rounds take turns so that both meet the same noise.
std::pair<double, double> timeBoth(const std::function<void()>& measured,
                                   const std::function<void()>& baseline);
// Milliseconds of processor time that all threads of this process have used.
double processorTime();

// Keeps the compiler from dropping the work that made `value`.
template <typename T>
void keep(const T& value) {
    asm volatile("" : : "g"(&value) : "memory");
}

struct Bench {
    Bench(const char* name, void (*run)(Report&));
};

#define KV_BENCH(name)                                                                             \
    void name##Bench(Report& report);                                                              \
    const Bench name##Entry(#name, name##Bench);                                                   \
    void name##Bench(Report& report)

} // namespace kv
