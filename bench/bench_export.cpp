// The export run over a million records: Execute over an in-memory readings dataset, against a
// GNU awk script that formats the same billing lines from a tab-separated file of the same
// records, and the run's peak memory.
//
//   bench_export RECORDS WORKDIR [AWK_SCRIPT]   times both and checks that their files agree
//   bench_export RECORDS WORKDIR --memory        peak memory of one run (its own process)
//
// Timings are the best of five runs of each, as processor time (user and system; the machines
// these run on are shared) and as wall time (which includes flushing the file to disk, something
// the awk script does not do).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

#include "CodePage.h"
#include "SysUtils.h"
#include "Unit_PluginExport1HarbelText.h"
#include "support/MemoryDataSet.h"
#include "support/TestExportDesc.h"

namespace {

using Cell = MemoryDataSet::Cell;
using Clock = std::chrono::steady_clock;

// The target: Execute is at least this many times faster than gawk, in processor time.
constexpr double kLeastFasterThanAwk = 10;

// Both fields start at 1e9 seconds, so the first KeepBest takes the measured values. The processor
// and wall minimums are kept apart, so the best of five may combine two different runs.
struct Timing {
  double cpu = 1e9;   // seconds of processor time
  double wall = 1e9;  // seconds

  void KeepBest(const Timing& other) {
    cpu = std::min(cpu, other.cpu);
    wall = std::min(wall, other.wall);
  }
};

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// User plus system time of this whole process, every thread included; callers take the difference
// around the measured call.
double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

const char16_t* const kNames[] = {u"José Muñoz",        u"Jürgen Müller",  u"Björn Öberg",
                                  u"Françoise Lefèvre", u"Zoë Brontë",     u"Iñaki Ibáñez",
                                  u"Renée Dubois",      u"Søren Dahlgård", u"Anna Schäfer",
                                  u"Peter Smith",       u"Maria García",   u"Claire Martin"};
const char16_t* const kStreets[] = {u"Calle Mayor",     u"Hauptstraße", u"Ringvägen",
                                    u"Rue de l'Église", u"Mill Lane",   u"Avenida del Sol",
                                    u"Østergade",       u"Königsallee", u"Am Mühlbach"};
const char16_t* const kLocations[] = {
    u"Cellar, left of the stairs", u"Garage, behind the door",   u"Utility room",
    u"Kitchen, under the sink",    u"Basement, meter cabinet 3", u"Courtyard pit"};

// Each call takes one draw from the generator, so the order of the calls fixes which records come
// out.
template <size_t N>
const char16_t* Pick(const char16_t* const (&choices)[N], std::mt19937_64& random) {
  return choices[random() % N];
}

// The result is right-aligned, zero-filled and always exactly width digits: Digits(42, 4) gives
// "0042", and Digits(12345, 4) keeps the last four, "2345".
std::u16string Digits(uint64_t number, size_t width) {
  std::u16string digits(width, u'0');
  for (size_t i = width; i > 0; --i, number /= 10) digits[i - 1] = u'0' + number % 10;
  return digits;
}

// The records, and the same records as a tab-separated file in Windows-1252 (the code page the
// billing file is written in), dates as YYYY-MM-DD.
void MakeRecords(size_t count, MemoryDataSet& dataSet, const std::string& tsvPath) {
  // With a fixed seed, the same RECORDS gives the same records on every run.
  std::mt19937_64 random(20100707);
  std::ofstream tsv(tsvPath, std::ios::binary | std::ios::trunc);
  const rtl::AnsiCodePage& codePage = *rtl::AnsiCodePage::Get(1252);
  std::string bytes;
  dataSet.Reserve(count);
  for (size_t i = 0; i < count; ++i) {
    // Row 12345 gives "1204-0001-2345": the quotient by 10000 and the remainder, four digits each.
    const std::u16string site = u"1204-" + Digits(i / 10000, 4) + u"-" + Digits(i % 10000, 4);
    // Serials step by 7 from 4700000, e.g. row 2 gives "04700014".
    const std::u16string serial = Digits(4700000 + 7 * i, 8);
    const std::u16string street = Pick(kStreets, random);
    const std::u16string number1 = rtl::AsciiToString(std::to_string(1 + random() % 250));
    // The second draw happens only for rows that pass the one-in-five test, which shifts every
    // later draw. An empty number becomes a null cell in the dataset but an empty field in the
    // TSV.
    const std::u16string number2 =
        random() % 5 == 0 ? rtl::AsciiToString(std::to_string(1 + random() % 20)) : u"";
    const std::u16string name = Pick(kNames, random);
    const std::u16string location = Pick(kLocations, random);
    const double adc = static_cast<double>(random() % 4 * 25);
    // Readings end in .25 and .75 (1000.25 plus 10.5 gives 1010.75). These fractions are exact in
    // binary, so the %.2f below prints them without a rounding choice.
    const double previous = static_cast<double>(random() % 900000) + 0.25;
    const double reading = previous + static_cast<double>(random() % 500) + 0.5;
    // Meter readers walk their routes: neighbouring sites are read on the same day.
    const double readingDay = rtl::EncodeDate(2024, 1, 2) + static_cast<double>(i / 250 % 365);
    int year, month, day;
    rtl::DecodeDate(readingDay, year, month, day);
    // The cells go in the order of the column names given to the dataset in main.
    dataSet.AddRow({Cell::Str(site), Cell::Str(serial), Cell::Str(street), Cell::Str(number1),
                    number2.empty() ? Cell::None() : Cell::Str(number2), Cell::Str(name),
                    Cell::Str(location), Cell::Num(adc), Cell::Num(previous), Cell::Num(reading),
                    Cell::Day(readingDay)});

    // 96 bytes hold the four numeric fields: the largest reading is 899999.25 + 499.5 = 900498.75.
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "%g\t%.2f\t%.2f\t%04d-%02d-%02d\n", adc, previous,
                  reading, year, month, day);
    // Each text column is encoded in 1252 and followed by a tab, so an empty STREETNO2 leaves two
    // tabs in a row.
    for (const std::u16string* text :
         {&site, &serial, &street, &number1, &number2, &name, &location}) {
      codePage.Encode(*text, bytes);
      bytes += '\t';
    }
    bytes += numbers;
    // The buffer goes to the file each time it passes 1 MiB (1u << 20 bytes), which bounds this
    // side's memory; the rest is written after the loop.
    if (bytes.size() > (1u << 20)) {
      tsv.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      bytes.clear();
    }
  }
  tsv.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Execute as a host drives it: every callback registered, the description attached.
Timing TimeExecute(MemoryDataSet& dataSet, const std::string& folder) {
  testsupport::TestExportDesc desc;
  desc.values["Folder"] = rtl::Variant::FromString(rtl::Utf8ToString(folder));
  desc.values["FileName"] = rtl::Variant::FromString(u"export.txt");
  desc.dataSet = &dataSet;
  int64_t messages = 0, progress = 0;
  harbel::TPluginExport1HarbelText plugin;
  // Each callback gets a pointer to a local counter as its context and adds one per call. The
  // check below needs exactly one message and one progress call per record.
  plugin.SetOnMessage({[](void* n, const char16_t*) { ++*static_cast<int64_t*>(n); }, &messages});
  plugin.SetOnProgress({[](void* n, int32_t, int32_t) { ++*static_cast<int64_t*>(n); }, &progress});
  plugin.SetExportDesc(&desc);
  // Any export.txt or export (orig).txt in the folder is removed before each run, so all five runs
  // start from the same folder.
  std::filesystem::remove(folder + "/export.txt");
  std::filesystem::remove(folder + "/export (orig).txt");
  // The clocks start only after the set-up, so only Execute is timed.
  const auto start = Clock::now();
  const double cpuStart = ProcessCpuSeconds();
  plugin.Execute();
  const Timing timing{ProcessCpuSeconds() - cpuStart,
                      std::chrono::duration<double>(Clock::now() - start).count()};
  // A non-null error text means Execute failed, and the benchmark ends with status 1 instead of
  // reporting a time.
  QorBStr error = nullptr;
  plugin.GetErrorText(&error);
  if (error) {
    std::cerr << "bench_export: the export failed: "
              << rtl::StringToUtf8(std::u16string_view(error, QorBStrLength(error))) << "\n";
    std::exit(1);
  }
  if (plugin.GetInsertedCount() != static_cast<int32_t>(dataSet.RowCount()) ||
      messages != plugin.GetInsertedCount() || progress != plugin.GetInsertedCount()) {
    std::cerr << "bench_export: the export did not report every record\n";
    std::exit(1);
  }
  return timing;
}

// The child sends its standard output to the output file and exits with 126 if that cannot be
// opened. It then runs gawk from the PATH in the C locale and exits with 127 if exec fails; any
// non-zero status ends the benchmark.
Timing TimeAwk(const std::string& script, const std::string& tsv, const std::string& output) {
  const auto start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    if (!std::freopen(output.c_str(), "wb", stdout)) _exit(126);
    setenv("LC_ALL", "C", 1);
    execlp("gawk", "gawk", "-f", script.c_str(), tsv.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // wait4 returns the child's own resource usage, so the processor time is gawk's alone, while the
  // wall time also covers fork and exec.
  wait4(child, &status, 0, &usage);
  const Timing timing{Seconds(usage.ru_utime) + Seconds(usage.ru_stime),
                      std::chrono::duration<double>(Clock::now() - start).count()};
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::cerr << "bench_export: gawk failed\n";
    std::exit(1);
  }
  return timing;
}

// The four-iterator std::equal compares byte by byte and returns false when the lengths differ.
bool SameFiles(const std::string& a, const std::string& b) {
  std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
  return std::equal(std::istreambuf_iterator<char>(fa), std::istreambuf_iterator<char>(),
                    std::istreambuf_iterator<char>(fb), std::istreambuf_iterator<char>());
}

// ru_maxrss is a high-water mark that never goes down, so the difference between two readings
// shows how far a run raised the peak.
double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: bench_export RECORDS WORKDIR [AWK_SCRIPT | --memory]\n";
    return 2;
  }
  const size_t count = std::strtoull(argv[1], nullptr, 10);
  const std::string work = argv[2];
  const bool memoryOnly = argc > 3 && std::strcmp(argv[3], "--memory") == 0;
  const std::string script =
      argc > 3 && !memoryOnly ? argv[3] : std::string(BENCH_SOURCE_DIR) + "/export_format.awk";
  // The code page and format settings are set process-wide once, before the records are built and
  // before any run.
  rtl::AnsiCodePage::SetSystem(1252);
  rtl::SetFormatSettings(rtl::TFormatSettings());
  std::filesystem::create_directories(work + "/library");

  MemoryDataSet dataSet({u"SITE", u"SERIALNO", u"STREET", u"STREETNO1", u"STREETNO2", u"CSTNAME",
                         u"SITELCT", u"ADC_VALF", u"SBH_VALF", u"VALF", u"DT_RDT_DATE"});
  MakeRecords(count, dataSet, work + "/readings.tsv");
  const std::string billing = work + "/library/export.txt";

  // The dataset is built before the first reading, so only what Execute adds is judged: a 200 MB
  // file allows 260 MB more.
  if (memoryOnly) {
    const double before = PeakMegabytes();
    TimeExecute(dataSet, work + "/library");
    const double after = PeakMegabytes();
    const double fileMegabytes = static_cast<double>(std::filesystem::file_size(billing)) / 1048576;
    std::printf("peak memory: %.0f MB with the dataset alone, %.0f MB after Execute\n", before,
                after);
    std::printf("billing file: %.0f MB; the run added %.0f MB = %.2f x the file (limit 1.3)\n",
                fileMegabytes, after - before, (after - before) / fileMegabytes);
    return after - before <= 1.3 * fileMegabytes ? 0 : 1;
  }

  Timing library, awk;
  // Each Execute run rewrites the billing file, so the comparison below sees the last run's output
  // against the last gawk output.
  for (int i = 0; i < 5; ++i) library.KeepBest(TimeExecute(dataSet, work + "/library"));
  for (int i = 0; i < 5; ++i)
    awk.KeepBest(TimeAwk(script, work + "/readings.tsv", work + "/awk.txt"));
  const bool same = SameFiles(billing, work + "/awk.txt");
  std::printf(
      "%zu records, processor time: Execute %.3f s (%.2f M records/s), gawk %.3f s;"
      " Execute is %.1fx faster\n",
      count, library.cpu, static_cast<double>(count) / library.cpu / 1e6, awk.cpu,
      awk.cpu / library.cpu);
  std::printf("%zu records, wall time: Execute %.3f s, gawk %.3f s; Execute is %.1fx faster\n",
              count, library.wall, awk.wall, awk.wall / library.wall);
  std::printf("the two billing files are %s\n", same ? "identical" : "DIFFERENT");
  // Only processor time is judged: gawk at 12 s against Execute at 1 s is 12x and meets the
  // target. The exit status is 0 only when the files agree and the target is met.
  const bool met = awk.cpu / library.cpu >= kLeastFasterThanAwk;
  std::printf("gawk / Execute: %.1fx faster (at least %.0f, processor time)  %s\n",
              awk.cpu / library.cpu, kLeastFasterThanAwk, met ? "met" : "NOT met");
  return same && met ? 0 : 1;
}
