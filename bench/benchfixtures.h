#pragma once

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include <chrono>
#include <ctime>
#include <vector>

namespace bench {

// Effect source text that takes about `approxEncodedBytes` once encoded: HTML, CSS
// and script lines with Chinese comments, captions and strings, CR LF line ends,
// the way the library's own effects look. The same text for the same size.
QString effectSource(qsizetype approxEncodedBytes);

// `count` file names in the style of the library: Chinese words with a number.
QStringList effectFileNames(int count);

// Writes `bytes` to `path`; aborts the run when it cannot.
void writeFile(const QString& path, const QByteArray& bytes);

// Median of a handful of samples in seconds.
double median(std::vector<double> samples);

inline double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// CPU time of the calling thread: what the work itself cost, whatever else the
// machine is doing at the time.
inline double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Times the floor and the subject in turn within every iteration, so both see the
// same machine state, and reports the subject's wall time as the iteration time.
// Counters (medians over the iterations): floor_ms, subject_ms and ratio from wall
// time; floor_cpu_ms, subject_cpu_ms and cpu_ratio from the thread's CPU time,
// steadier on a busy machine.
template<typename Floor, typename Subject>
void runPaired(benchmark::State& state, Floor floor, Subject subject)
{
    std::vector<double> floors;
    std::vector<double> subjects;
    std::vector<double> floorCpu;
    std::vector<double> subjectCpu;
    for (auto _ : state) {
        double cpu = threadCpuSeconds();
        auto start = std::chrono::steady_clock::now();
        floor();
        floors.push_back(secondsSince(start));
        floorCpu.push_back(threadCpuSeconds() - cpu);
        cpu = threadCpuSeconds();
        start = std::chrono::steady_clock::now();
        subject();
        const double s = secondsSince(start);
        subjectCpu.push_back(threadCpuSeconds() - cpu);
        subjects.push_back(s);
        state.SetIterationTime(s);
    }
    const double f = median(floors);
    const double s = median(subjects);
    const double fc = median(floorCpu);
    const double sc = median(subjectCpu);
    state.counters["floor_ms"] = f * 1e3;
    state.counters["subject_ms"] = s * 1e3;
    state.counters["ratio"] = f > 0 ? s / f : 0;
    state.counters["floor_cpu_ms"] = fc * 1e3;
    state.counters["subject_cpu_ms"] = sc * 1e3;
    state.counters["cpu_ratio"] = fc > 0 ? sc / fc : 0;
}

} // namespace bench
