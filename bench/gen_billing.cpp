// Writes a synthetic billing file for the benchmarks: realistic meter sites (accented names,
// zero-padded numbers), Windows-1252, CR LF after every line.
//
//   gen_billing OUT LINES [--export]
//
// Without --export the lines are 176-character lines as the billing system delivers them; with
// it, 223-character lines as the export writes them (new reading, consumption, reading date).
// The same arguments always give the same file.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

#include "CodePage.h"
#include "String.h"

namespace {

using rtl::String;
using rtl::StringView;

const char16_t* const kFirstNames[] = {
    u"José",  u"Jürgen",  u"Björn",  u"Françoise", u"Zoë",    u"Iñaki",  u"Renée",
    u"Søren", u"Günther", u"Ángela", u"Hélène",    u"Jörg",   u"Åsa",    u"Noël",
    u"Maïté", u"Anna",    u"Peter",  u"Maria",     u"Thomas", u"Claire", u"Dörte"};
// First name, space and last name can exceed the 27 columns: "Françoise Etxeberría-Lizarazu" has
// 29 characters and is cut to 27.
const char16_t* const kLastNames[] = {u"Muñoz",     u"Müller",   u"Öberg",
                                      u"Lefèvre",   u"Brontë",   u"Ibáñez",
                                      u"Dubois",    u"Dahlgård", u"Schäfer",
                                      u"Núñez",     u"Garçon",   u"Weiß",
                                      u"Lindström", u"Bérubé",   u"Krüger",
                                      u"Smith",     u"Martin",   u"Bauer",
                                      u"García",    u"Rossi",    u"Etxeberría-Lizarazu"};
const char16_t* const kStreets[] = {
    u"Calle Mayor", u"Hauptstraße",     u"Ringvägen",      u"Rue de l'Église",
    u"Mill Lane",   u"Avenida del Sol", u"Rue de la Gare", u"Østergade",
    u"Königsallee", u"Plaza España",    u"Quai Voltaire",  u"Lindenstraße",
    u"Storgatan",   u"Am Mühlbach",     u"Schloßweg",      u"Boulevard Haussmann"};
const char16_t* const kLocations[] = {u"Cellar, left of the stairs",
                                      u"Garage, behind the door",
                                      u"Utility room",
                                      u"Kitchen, under the sink",
                                      u"Shaft in the front garden",
                                      u"Basement, meter cabinet 3",
                                      u"Hallway cupboard",
                                      u"Boiler room",
                                      u"Courtyard pit, cover with red ring",
                                      u"Under the stairs",
                                      u"Garden shed",
                                      u"Laundry room"};

template <size_t N>
const char16_t* Pick(const char16_t* const (&choices)[N], std::mt19937_64& random) {
  return choices[random() % N];
}

// The text left-aligned in `width` characters.
void AppendLeft(String& line, StringView text, size_t width) {
  text = text.substr(0, width);
  line.append(text);
  line.append(width - text.size(), u' ');
}

// The number right-aligned in `width` digits, zero-filled; wider numbers keep their last digits.
void AppendNumber(String& line, uint64_t number, size_t width) {
  String digits(width, u'0');
  for (size_t i = width; i > 0 && number > 0; --i, number /= 10)
    digits[i - 1] = static_cast<char16_t>(u'0' + number % 10);
  line.append(digits);
}

// The six digits are day, month and two-digit year. Days stop at 28, so every month is valid: day
// 7, month 3 gives 70324, written "070324".
void AppendDate(String& line, std::mt19937_64& random) {
  const unsigned day = 1 + random() % 28, month = 1 + random() % 12, year = 24;
  AppendNumber(line, day * 10000 + month * 100 + year, 6);
}

// Columns start at 0 (1204), 4 (index), 12 (serial), 20 (16 blanks), 36 (street), 52 (number), 56
// (second number), 61 (name), 88 (location), 128 (value) and 134 (previous reading). That makes
// 140 characters, then 36 more give 176 or 83 more give 223.
String BillingLine(uint64_t index, bool exportLine, std::mt19937_64& random) {
  String line;
  line.reserve(223);
  line.append(u"1204");
  // Beyond 99999999 lines the index keeps its last eight digits, so site numbers repeat.
  AppendNumber(line, index, 8);
  AppendNumber(line, 4700000 + 7 * index, 8);
  line.append(16, u' ');
  AppendLeft(line, Pick(kStreets, random), 16);
  AppendNumber(line, 1 + random() % 250, 4);
  // About one site in five gets a second number and the others get "00000"; the second draw
  // happens only for those sites.
  AppendNumber(line, random() % 5 == 0 ? 1 + random() % 20 : 0, 5);
  AppendLeft(line, String(Pick(kFirstNames, random)) + u" " + Pick(kLastNames, random), 27);
  AppendLeft(line, Pick(kLocations, random), 40);
  AppendNumber(line, random() % 4 * 25, 6);
  // Both values are drawn for every line. The export line writes previous + consumption as the new
  // reading, then the consumption: 1200 and 35 give 001235 and 000035.
  const uint64_t previous = random() % 900000, consumption = random() % 500;
  AppendNumber(line, previous, 6);
  if (exportLine) {
    AppendNumber(line, previous + consumption, 6);
    AppendNumber(line, consumption, 6);
    line.append(u"0000000000005");
    AppendDate(line, random);
    line.append(u"00000");
    line.append(47, u' ');
  } else {
    line.append(
        u"000000000000"
        u"0000000000005"
        u"      "
        u"00000");
  }
  return line;
}

int Usage() {
  std::cerr << "usage: gen_billing OUT LINES [--export]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) return Usage();
  // A fourth argument must be exactly --export; anything else prints the usage.
  const bool exportLines = argc == 4 && std::strcmp(argv[3], "--export") == 0;
  if (argc == 4 && !exportLines) return Usage();
  char* end = nullptr;
  // An empty or non-numeric count leaves end at the start, and trailing text such as "10x" leaves
  // end short of the terminator; both are rejected.
  const unsigned long long count = std::strtoull(argv[2], &end, 10);
  if (end == argv[2] || *end != '\0') return Usage();

  // Binary mode keeps CR LF as written on every platform.
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  if (!out) {
    std::cerr << "gen_billing: cannot create " << argv[1] << "\n";
    return 1;
  }
  const rtl::AnsiCodePage& windows1252 = *rtl::AnsiCodePage::Get(1252);
  std::mt19937_64 random(20100707);
  std::string bytes;
  for (unsigned long long i = 0; i < count; ++i) {
    windows1252.Encode(BillingLine(i, exportLines, random), bytes);
    bytes += "\r\n";
    // The buffer is written each time it reaches 1 MiB, so memory stays flat however many lines
    // are asked for.
    if (bytes.size() >= (1u << 20)) {
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      bytes.clear();
    }
  }
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the last bytes, and checking the stream afterwards also catches a failed write
  // of any earlier block.
  out.close();
  if (!out) {
    std::cerr << "gen_billing: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
