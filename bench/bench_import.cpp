// The import of a billing file through the library's exports, as a host drives it: the library
// loaded at run time, the import plug-in created, OpenSource, then ReadRecord until it answers
// false, with a message callback that counts. Compared in the same run with
// `iconv -f CP1252 -t UTF-16LE` over the same file and with a GNU awk script that does the
// import's work with FIELDWIDTHS.
//
//   bench_import LIBRARY FILE AWK_SCRIPT   times the three (best of three runs each)
//   bench_import LIBRARY FILE --memory     peak memory of one import, in a process of its own
//   bench_import QORHOST FILE --qorhost    `qorhost import` into a new SQLite database, end to
//                                          end: time and the child's peak memory
//
// Run it with HOME and XDG_CONFIG_HOME pointing at a scratch folder: the plug-in remembers the
// file's folder in the user's settings, and qorhost keeps its database next to them.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "String.h"
#include "Unit_PluginImport.h"
#include "contract/PluginLibrary.h"

namespace {

using Clock = std::chrono::steady_clock;

// The targets, as ratios of processor time: the import takes at most this many times iconv's
// time, and is at least this many times faster than gawk.
constexpr double kMostIconv = 1.5;
constexpr double kLeastFasterThanAwk = 10;

struct Timing {
  double cpu = 1e9;   // seconds of processor time, user and system (the machines are shared)
  double wall = 1e9;  // seconds

  void KeepBest(const Timing& other) {
    cpu = std::min(cpu, other.cpu);
    wall = std::min(wall, other.wall);
  }
};

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

double PeakMegabytes(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

double FileMegabytes(const std::string& file) {
  return static_cast<double>(std::filesystem::file_size(file)) / 1048576.0;
}

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "bench_import: %s\n", message.c_str());
  std::exit(1);
}

void SetText(QorVariant& target, const std::string& utf8) {
  const rtl::String text = rtl::Utf8ToString(utf8);
  QorVariantClear(&target);
  target.vt = qvtString;
  target.strVal = QorBStrAlloc(text.data(), static_cast<uint32_t>(text.size()));
}

struct ImportCounts {
  int64_t records = 0;
  int64_t failed = 0;
  int64_t messages = 0;
};

// One import through the exports; the library stays loaded between runs, as in a host.
Timing TimeImport(const qorhost::PluginLibrary& library, const std::string& file,
                  ImportCounts& counts) {
  const auto start = Clock::now();
  const double cpuStart = ProcessCpuSeconds();

  const qorhost::PluginPtr object = library.Create(107);
  auto* plugin = dynamic_cast<TPluginImport*>(object.get());
  if (!plugin) Fail("the library offers no import plug-in");
  counts = ImportCounts();
  plugin->SetOnMessage(
      {[](void* n, const char16_t*) { ++*static_cast<int64_t*>(n); }, &counts.messages});
  TImportParams params{};
  const std::filesystem::path path = std::filesystem::absolute(file);
  SetText(params.Folder, path.parent_path().string());
  SetText(params.FileName, path.filename().string());
  if (!plugin->OpenSource(&params)) Fail("OpenSource failed");

  std::vector<QorVariant> values(static_cast<size_t>(plugin->GetValueCount()));
  for (QorVariant& value : values) QorVariantInit(&value);
  for (;;) {
    if (plugin->ReadRecord(values.data())) {
      ++counts.records;
      continue;
    }
    QorBStr error = nullptr;
    plugin->GetErrorText(&error);
    if (!error) break;  // the end of the data
    QorBStrFree(error);
    ++counts.failed;
  }
  for (QorVariant& value : values) QorVariantClear(&value);
  QorVariantClear(&params.Folder);
  QorVariantClear(&params.FileName);
  return {ProcessCpuSeconds() - cpuStart,
          std::chrono::duration<double>(Clock::now() - start).count()};
}

struct ChildRun {
  Timing timing;
  double peakMegabytes = 0;
};

// Runs a program with standard output sent to /dev/null; its times and peak memory.
ChildRun RunChild(const std::vector<std::string>& args) {
  const auto start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    if (!std::freopen("/dev/null", "wb", stdout)) _exit(126);
    setenv("LC_ALL", "C", 1);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail(args[0] + " failed");
  ChildRun run;
  run.timing = {Seconds(usage.ru_utime) + Seconds(usage.ru_stime),
                std::chrono::duration<double>(Clock::now() - start).count()};
  run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return run;
}

Timing BestChildTiming(const std::vector<std::string>& args) {
  Timing best;
  for (int i = 0; i < 3; ++i) best.KeepBest(RunChild(args).timing);
  return best;
}

int MeasureMemory(const std::string& libraryPath, const std::string& file) {
  const auto library = qorhost::PluginLibrary::Load(libraryPath);
  const double before = PeakMegabytes(RUSAGE_SELF);
  ImportCounts counts;
  TimeImport(*library, file, counts);
  const double peak = PeakMegabytes(RUSAGE_SELF);
  const double fileSize = FileMegabytes(file);
  std::printf(
      "peak memory of the import: %.0f MB for a %.0f MB file = %.2fx its size "
      "(limit 1.5; %.0f MB before loading the file)\n",
      peak, fileSize, peak / fileSize, before);
  return peak <= 1.5 * fileSize ? 0 : 1;
}

int MeasureQorhost(const std::string& qorhost, const std::string& file) {
  const std::string database = std::filesystem::path(file).parent_path() / "bench.db";
  std::filesystem::remove(database);
  const ChildRun run = RunChild({qorhost, "import", "--db", database, file});
  std::printf(
      "qorhost import into SQLite: %.2f s wall, %.2f s processor, peak memory %.0f MB "
      "(%.2fx the %.0f MB file)\n",
      run.timing.wall, run.timing.cpu, run.peakMegabytes, run.peakMegabytes / FileMegabytes(file),
      FileMegabytes(file));
  return 0;
}

int CompareTimes(const std::string& libraryPath, const std::string& file,
                 const std::string& awkScript) {
  const auto library = qorhost::PluginLibrary::Load(libraryPath);
  Timing import;
  ImportCounts counts;
  for (int i = 0; i < 3; ++i) import.KeepBest(TimeImport(*library, file, counts));
  if (counts.messages != counts.records + counts.failed) Fail("a record without its message");
  const Timing iconv = BestChildTiming({"iconv", "-f", "CP1252", "-t", "UTF-16LE", file});
  const Timing awk = BestChildTiming({"gawk", "-f", awkScript, file});

  std::printf("%lld records (%lld failed lines) from a %.0f MB file\n",
              static_cast<long long>(counts.records), static_cast<long long>(counts.failed),
              FileMegabytes(file));
  std::printf("%-28s %9s %9s\n", "", "wall s", "cpu s");
  std::printf("%-28s %9.3f %9.3f\n", "import through the exports", import.wall, import.cpu);
  std::printf("%-28s %9.3f %9.3f\n", "iconv CP1252 -> UTF-16LE", iconv.wall, iconv.cpu);
  std::printf("%-28s %9.3f %9.3f\n", "gawk FIELDWIDTHS", awk.wall, awk.cpu);
  const double toIconv = import.cpu / iconv.cpu;
  const double awkFactor = awk.cpu / import.cpu;
  const bool iconvMet = toIconv <= kMostIconv;
  const bool awkMet = awkFactor >= kLeastFasterThanAwk;
  std::printf("import / iconv: %.2fx (limit %.1f, wall %.2fx)  %s\n", toIconv, kMostIconv,
              import.wall / iconv.wall, iconvMet ? "met" : "NOT met");
  std::printf("gawk / import: %.1fx faster (at least %.0f, wall %.1fx)  %s\n", awkFactor,
              kLeastFasterThanAwk, awk.wall / import.wall, awkMet ? "met" : "NOT met");
  return iconvMet && awkMet ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr,
                 "usage: bench_import LIBRARY FILE AWK_SCRIPT\n"
                 "       bench_import LIBRARY FILE --memory\n"
                 "       bench_import QORHOST FILE --qorhost\n");
    return 2;
  }
  try {
    if (std::strcmp(argv[3], "--memory") == 0) return MeasureMemory(argv[1], argv[2]);
    if (std::strcmp(argv[3], "--qorhost") == 0) return MeasureQorhost(argv[1], argv[2]);
    return CompareTimes(argv[1], argv[2], argv[3]);
  } catch (const std::exception& error) {
    Fail(error.what());
  }
}
