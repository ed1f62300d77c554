// Loading and splitting a billing file, the import's hot path: the whole file is read, every
// line decoded and cut into its columns.
//
//   bench_decode_split [benchmark flags] FILE
//
// FILE is a billing file written by gen_billing (a million lines for the published figures).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <iostream>

#include "StringList.h"
#include "TextFile.h"
#include "Unit_Import_TxtUtils.h"
#include "Unit_PluginImport1HarbelText.h"

namespace {

rtl::String g_fileName;

void SetCounters(benchmark::State& state, const rtl::TextLines& lines, int64_t bytes) {
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.Count()));
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["lines"] = static_cast<double>(lines.Count());
}

int64_t FileSize() {
  return static_cast<int64_t>(rtl::ReadFileBytes(g_fileName).size());
}

// Reading the file and finding its lines.
void BM_LoadFile(benchmark::State& state) {
  rtl::TextLines lines;
  for (auto _ : state) {
    lines = rtl::TextLines::LoadFromFile(g_fileName);
    benchmark::DoNotOptimize(lines.Count());
  }
  SetCounters(state, lines, FileSize());
}

// Decoding every line of a loaded file.
void BM_DecodeLines(benchmark::State& state) {
  const rtl::TextLines lines = rtl::TextLines::LoadFromFile(g_fileName);
  rtl::String line;
  for (auto _ : state) {
    for (size_t i = 0; i < lines.Count(); ++i) {
      lines.LineInto(i, line);
      benchmark::DoNotOptimize(line.data());
    }
  }
  SetCounters(state, lines, FileSize());
}

// Decoding and splitting every line of a loaded file: the splitter's share is the difference to
// BM_DecodeLines.
void BM_DecodeSplit(benchmark::State& state) {
  const harbel::TColumnWidths& widths = harbel::ImportColumnWidths();
  const rtl::TextLines lines = rtl::TextLines::LoadFromFile(g_fileName);
  rtl::String line;
  rtl::TStringList fields;
  for (auto _ : state) {
    for (size_t i = 0; i < lines.Count(); ++i) {
      lines.LineInto(i, line);
      harbel::TImportTxtUtils::SplitLine(line, widths, fields);
      benchmark::DoNotOptimize(fields[0].data());
    }
  }
  SetCounters(state, lines, FileSize());
}

// The whole path: load, decode every line and split it with the import table.
void BM_LoadDecodeSplit(benchmark::State& state) {
  const harbel::TColumnWidths& widths = harbel::ImportColumnWidths();
  rtl::TextLines lines;
  rtl::String line;
  rtl::TStringList fields;
  for (auto _ : state) {
    lines = rtl::TextLines::LoadFromFile(g_fileName);
    for (size_t i = 0; i < lines.Count(); ++i) {
      lines.LineInto(i, line);
      harbel::TImportTxtUtils::SplitLine(line, widths, fields);
      benchmark::DoNotOptimize(fields[0].data());
    }
  }
  SetCounters(state, lines, FileSize());
}

BENCHMARK(BM_LoadFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeSplit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDecodeSplit)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc != 2) {
    std::cerr << "usage: bench_decode_split [benchmark flags] FILE\n";
    return 2;
  }
  g_fileName = rtl::Utf8ToString(argv[1]);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
