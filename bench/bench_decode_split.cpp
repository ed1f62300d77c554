// Loading and splitting a billing file, the import's hot path: the whole file is read, every
// line decoded and cut into its columns.
//
//   bench_decode_split [benchmark flags] FILE
//
// FILE is a billing file written by gen_billing (a million lines for the published figures).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <iostream>

#include "CodePage.h"
#include "StringList.h"
#include "TextFile.h"
#include "Unit_Billing_Columns.h"
#include "Unit_Billing_TxtUtils.h"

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

// The same file with Japanese streets and customer names, in a multi-byte code page: each line
// decoded from its 1252 bytes, the two columns replaced (positions count characters), and
// encoded again in `codePage`.
rtl::TextLines MultiByteLines(const rtl::TextLines& lines, int codePage, int64_t& size) {
  const rtl::AnsiCodePage& page = *rtl::AnsiCodePage::Get(codePage);
  const rtl::String streets[] = {u"東京都千代田区丸の内", u"大阪市北区梅田", u"札幌市中央区"};
  const rtl::String names[] = {u"山田 太郎", u"佐藤 花子", u"鈴木 一郎様方"};
  std::string bytes;
  rtl::String line;
  for (size_t i = 0; i < lines.Count(); ++i) {
    lines.LineInto(i, line);
    if (line.size() >= 88) {
      line.replace(36, streets[i % 3].size(), streets[i % 3]);
      line.replace(61, names[i % 3].size(), names[i % 3]);
    }
    page.Encode(line, bytes);
    bytes += "\r\n";
  }
  size = static_cast<int64_t>(bytes.size());
  return rtl::TextLines::FromBytes(std::move(bytes));
}

// Decoding every line of that file in a multi-byte code page: 932 (Shift-JIS, two bytes a
// character) or 65001 (UTF-8, three).
void BM_DecodeMultiByteLines(benchmark::State& state) {
  const int codePage = static_cast<int>(state.range(0));
  int64_t size = 0;
  const rtl::TextLines lines =
      MultiByteLines(rtl::TextLines::LoadFromFile(g_fileName), codePage, size);
  const int saved = rtl::AnsiCodePage::System().Number();
  rtl::AnsiCodePage::SetSystem(codePage);
  rtl::String line;
  for (auto _ : state) {
    for (size_t i = 0; i < lines.Count(); ++i) {
      lines.LineInto(i, line);
      benchmark::DoNotOptimize(line.data());
    }
  }
  rtl::AnsiCodePage::SetSystem(saved);
  SetCounters(state, lines, size);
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
BENCHMARK(BM_DecodeMultiByteLines)->Arg(932)->Arg(65001)->Unit(benchmark::kMillisecond);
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
