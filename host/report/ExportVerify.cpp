#include "ExportVerify.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

#include "CodePage.h"
#include "SysUtils.h"
#include "Unit_ImportParams.h"
#include "Unit_PluginImport.h"
#include "Variant.h"
#include "contract/ExportSession.h"
#include "contract/HostParamList.h"
#include "contract/HostText.h"
#include "contract/HostVariant.h"
#include "report/RecordUnits.h"
#include "store/DirectTextField.h"

namespace qorhost {

namespace {

constexpr int32_t kImportPluginId = 107;
constexpr size_t kLineLength = 223;
constexpr size_t kImportValues = 11;

// The text columns of a billing line: the dataset field, where the column starts (from 1), its
// width, whether it is filled with zeros on the left (else blanks on the right), and which
// value of an imported record holds it (-1: the import's reading is not compared).
struct TextColumn {
  const char16_t* field;
  int start;
  size_t width;
  bool rightAligned;
  int importedValue;
};
constexpr TextColumn kTextColumns[] = {
    {u"SITE", 1, 12, false, 0},      {u"SERIALNO", 13, 8, true, 1},
    {u"STREET", 37, 16, false, 2},   {u"STREETNO1", 53, 4, true, -1},
    {u"STREETNO2", 57, 5, true, -1}, {u"CSTNAME", 62, 27, false, 5},
    {u"SITELCT", 89, 40, false, 6}};
constexpr int kImportedPreviousReading = 8;

// The expected values of a record always fit a RecordUnits: each compared column's text (the
// site id with two dashes more) after its length, and the previous reading.
constexpr size_t ExpectedUnits() {
  size_t units = 2 + sizeof(double) / sizeof(char16_t);
  for (const TextColumn& column : kTextColumns)
    if (column.importedValue >= 0) units += 1 + column.width;
  return units;
}
static_assert(ExpectedUnits() <= RecordUnits::kCapacity);

// The text as the billing line holds it in a column.
std::u16string Fitted(const std::u16string& text, size_t width, bool rightAligned) {
  if (!rightAligned)
    return text.size() >= width ? text.substr(0, width)
                                : text + std::u16string(width - text.size(), u' ');
  if (text.empty()) return std::u16string(width, u' ');
  if (text.size() >= width) return text.substr(text.size() - width);
  return std::u16string(width - text.size(), u'0') + text;
}

rtl::Variant ToVariant(const QorVariant& value) {
  switch (value.vt) {
    case qvtString:
      return rtl::Variant::FromString(std::u16string(value.strVal, QorBStrLength(value.strVal)));
    case qvtInteger:
      return rtl::Variant::FromInt(value.intVal);
    case qvtByte:
      return rtl::Variant::FromByte(value.byteVal);
    case qvtDouble:
      return rtl::Variant::FromDouble(value.dblVal);
    case qvtDate:
      return rtl::Variant::FromDate(value.dblVal);
    case qvtBoolean:
      return rtl::Variant::FromBool(value.boolVal != 0);
    case qvtNull:
      return rtl::Variant::Null();
    default:
      return rtl::Variant();
  }
}

TField& FieldOf(TDataSet& dataSet, const char16_t* name) {
  TField* field = dataSet.FindField(name);
  if (!field) throw std::runtime_error("the readings have no field " + ToUtf8(name));
  return *field;
}

// The fields compared, looked up once: the text columns' fields in order, then the previous
// reading.
struct ComparedFields {
  std::vector<TField*> texts;
  TField* previousReading;

  explicit ComparedFields(TDataSet& dataSet) : previousReading(&FieldOf(dataSet, u"SBH_VALF")) {
    for (const TextColumn& column : kTextColumns) texts.push_back(&FieldOf(dataSet, column.field));
  }
};

std::string Quoted(std::u16string_view text) {
  return "'" + ToUtf8(text) + "'";
}

// The characters of a line in the system code page: its bytes in a single-byte one, else as
// decoded (into `decoded`, reused from line to line).
size_t CharacterCount(std::string_view line, std::u16string& decoded) {
  const rtl::AnsiCodePage& codePage = rtl::AnsiCodePage::System();
  if (codePage.MaxCharBytes() == 1) return line.size();
  decoded.clear();
  codePage.Decode(line, decoded);
  return decoded.size();
}

// Whether `text` (a line without its line end) holds a CR or an LF.
bool HoldsLineBreak(std::string_view text) {
  return std::memchr(text.data(), '\r', text.size()) || std::memchr(text.data(), '\n', text.size());
}

// Line structure: 223 characters (one byte each in an ANSI code page) and CR LF after each. The
// file is read in blocks, a line that spans two being carried over.
void CheckLines(const std::string& file, VerifyResult& result) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file);
  const bool singleByte = rtl::AnsiCodePage::System().MaxCharBytes() == 1;
  std::u16string decoded;
  const auto line = [&result] { return "line " + std::to_string(result.lines); };
  constexpr size_t kBlock = size_t{1} << 20;
  std::vector<char> buffer(kBlock);
  size_t kept = 0;  // the start of a line that the last block did not end
  for (;;) {
    if (buffer.size() - kept < kBlock) buffer.resize(kept + kBlock);
    in.read(buffer.data() + kept, static_cast<std::streamsize>(kBlock));
    if (in.bad()) throw std::runtime_error("cannot read " + file);
    const std::string_view bytes(buffer.data(), kept + static_cast<size_t>(in.gcount()));
    size_t at = 0;
    for (;;) {
      if (singleByte && bytes.size() - at >= kLineLength + 2 &&
          bytes.compare(at + kLineLength, 2, "\r\n") == 0 &&
          !HoldsLineBreak(bytes.substr(at, kLineLength))) {
        // The common line, told without looking for its end.
        ++result.lines;
        at += kLineLength + 2;
        continue;
      }
      const size_t end = bytes.find("\r\n", at);
      if (end == std::string_view::npos) break;
      ++result.lines;
      const std::string_view text = bytes.substr(at, end - at);
      if (HoldsLineBreak(text))
        result.problems.push_back(line() + " holds a lone CR or LF");
      else if (const size_t length = CharacterCount(text, decoded); length != kLineLength)
        // Positions count characters: in a multi-byte code page a line has more bytes than that.
        result.problems.push_back(line() + " has " + std::to_string(length) + " characters, not " +
                                  std::to_string(kLineLength));
      at = end + 2;
    }
    kept = bytes.size() - at;
    std::memmove(buffer.data(), buffer.data() + at, kept);
    if (!in) break;
  }
  if (kept != 0) {
    ++result.lines;
    result.problems.push_back(line() + " does not end with CR LF");
  }
}

// The import plug-in's reading of the file, record by record.
class ImportReader {
 public:
  ImportReader(const PluginLibrary& library, const std::string& file)
      : object_(library.Create(kImportPluginId)),
        plugin_(PluginOfId<TPluginImport>(object_, kImportPluginId)),
        fieldMap_(32) {
    for (QorVariant& value : values_) QorVariantInit(&value);
    params_.FieldMap = fieldMap_.data();
    params_.ParamList = &options_;
    plugin_->GetDefaultParams(&params_);
    const std::filesystem::path path = std::filesystem::absolute(file);
    SetText(params_.Folder, path.parent_path().u16string());
    SetText(params_.FileName, path.filename().u16string());
    if (!plugin_->OpenSource(&params_))
      throw std::runtime_error("the import plug-in cannot read the file: " + ErrorText());
  }
  ~ImportReader() {
    for (QorVariant& value : values_) QorVariantClear(&value);
    QorVariantClear(&params_.Folder);
    QorVariantClear(&params_.FileName);
    QorVariantClear(&params_.Third);
    for (TFieldMapEntry& entry : fieldMap_) QorBStrFree(entry.FieldName);
  }
  ImportReader(const ImportReader&) = delete;
  ImportReader& operator=(const ImportReader&) = delete;

  // Reads the next record: true with its values; false at the end (error empty) and for a line
  // the plug-in cannot read (error holds its text).
  bool Next(std::string& error) {
    error.clear();
    if (plugin_->ReadRecord(values_)) return true;
    error = ErrorText();
    return false;
  }
  const QorVariant& Value(int index) const { return values_[index]; }

 private:
  static void SetText(QorVariant& target, const std::u16string& text) {
    QorVariantClear(&target);
    target.vt = qvtString;
    target.strVal = QorBStrAlloc(text.data(), static_cast<uint32_t>(text.size()));
  }
  std::string ErrorText() {
    return AnsweredText([&](QorBStr* text) { plugin_->GetErrorText(text); });
  }

  PluginPtr object_;
  TPluginImport* plugin_;
  TImportParams params_{};
  std::vector<TFieldMapEntry> fieldMap_;
  HostParamList options_;
  QorVariant values_[kImportValues];
};

}  // namespace

// What a record's billing line must read back as through the import plug-in: the compared
// texts, trimmed as the import trims them, and the previous reading. Buffers are reused from
// record to record, so that the common record is read without allocating.
class ExpectedValues {
 public:
  explicit ExpectedValues(TDataSet& dataSet)
      : fields_(dataSet), codePage_(rtl::AnsiCodePage::System()) {
    for (size_t c = 0; c < std::size(kTextColumns); ++c)
      directTexts_[c] = dynamic_cast<const DirectTextField*>(fields_.texts[c]);
    std::u16string ascii;
    for (char16_t c = 1; c < 0x80; ++c) ascii += c;
    asciiFits_ = codePage_.Decode(codePage_.Encode(ascii)) == ascii;
    singleByte_ = codePage_.MaxCharBytes() == 1;
  }

  // Reads the dataset's current record, the one written as `line`, and notes the characters
  // the code page could not hold.
  void Read(int64_t line, std::vector<LostCharacter>& lost) {
    record_.Clear();
    for (size_t c = 0; c < std::size(kTextColumns); ++c) {
      const TextColumn& column = kTextColumns[c];
      std::u16string_view text = TextOf(c, text_);
      if (column.start == 1 && text.size() >= 10 && text[4] == u'-' && text[9] == u'-')
        text = Undashed(text);
      // A column that is not compared matters only for characters the code page lacks.
      if (column.importedValue < 0 && asciiFits_ && IsAscii(text)) continue;
      const std::u16string_view written = Written(column, text, line, lost);
      if (column.importedValue < 0) continue;
      std::u16string_view expected = rtl::TrimView(written);
      // The import gives the site id in the host's form, with its dashes.
      if (column.start == 1 && expected.size() == column.width) expected = Dashed(expected);
      textAt_[c] = record_.AddText(expected);
    }
    previousReading_ = ReadPreviousReading();
    record_.AddNumber(previousReading_);
  }

  // The digest of what the line must read back as, RecordUnits' way.
  uint64_t Digest() const { return record_.Digest(); }
  // The text of a compared column (one whose importedValue is not -1).
  std::u16string_view Text(size_t column) const { return record_.TextAt(textAt_[column]); }
  double PreviousReading() const { return previousReading_; }

 private:
  static bool IsAscii(std::u16string_view text) {
    uint64_t bits = 0;
    size_t k = 0;
    for (uint64_t units; k + 4 <= text.size(); k += 4) {
      std::memcpy(&units, text.data() + k, sizeof units);
      bits |= units;
    }
    for (; k < text.size(); ++k) bits |= text[k];
    return (bits & 0xFF80FF80FF80FF80ull) == 0;
  }

  // A site id's text (dashes at 5 and 10) without its dashes, as the line holds it.
  std::u16string_view Undashed(std::u16string_view text) {
    const size_t last = std::min<size_t>(text.size() - 10, 4);
    std::copy_n(text.data(), 4, siteId_);
    std::copy_n(text.data() + 5, 4, siteId_ + 4);
    std::copy_n(text.data() + 10, last, siteId_ + 8);
    return {siteId_, 8 + last};
  }
  // The 12 characters of a site id in the host's form, with a dash after the 4th and 8th.
  std::u16string_view Dashed(std::u16string_view id) {
    std::copy_n(id.data(), 4, hostSiteId_);
    hostSiteId_[4] = u'-';
    std::copy_n(id.data() + 4, 4, hostSiteId_ + 5);
    hostSiteId_[9] = u'-';
    std::copy_n(id.data() + 8, 4, hostSiteId_ + 10);
    return {hostSiteId_, std::size(hostSiteId_)};
  }

  // `text` as the line holds it in `column`, but for blanks on the right, which the import
  // trims; notes each character the code page cannot hold.
  std::u16string_view Written(const TextColumn& column, std::u16string_view text, int64_t line,
                              std::vector<LostCharacter>& lost) {
    if (!column.rightAligned && asciiFits_) {
      const std::u16string_view cut = text.substr(0, column.width);
      if (IsAscii(cut)) return cut;
      if (const std::optional<bool> kept = KeptInSingleBytes(cut)) {
        if (*kept) return cut;
        written_.resize(cut.size());
        for (size_t k = 0; k < cut.size(); ++k)
          written_[k] = cut[k] < 0x80 ? cut[k] : roundTrips_[cut[k]];
        NoteLost(column, cut, written_, line, lost);
        return written_;
      }
    }
    Fit(text, column.width, column.rightAligned);
    if (asciiFits_ && IsAscii(fitted_)) return fitted_;
    encoded_.clear();
    codePage_.Encode(fitted_, encoded_);
    written_.clear();
    codePage_.Decode(encoded_, written_);
    NoteLost(column, fitted_, written_, line, lost);
    return written_;
  }

  // Notes the characters of `fitted` that the line holds otherwise. A character of two code
  // units (a surrogate pair) may come back as one.
  static void NoteLost(const TextColumn& column, std::u16string_view fitted,
                       std::u16string_view written, int64_t line,
                       std::vector<LostCharacter>& lost) {
    for (size_t k = 0; k < fitted.size() && k < written.size(); ++k) {
      if (written[k] != fitted[k])
        lost.push_back({line, column.start + static_cast<int>(k), ToUtf8(fitted.substr(k, 1)),
                        ToUtf8(column.field)});
    }
  }

  // In a single-byte code page, whether the file holds each character of `text` as it is (else
  // RoundTrip tells what it holds); nothing for another code page, and for a surrogate or a
  // character that does not come back as one, since those need not map one to one.
  std::optional<bool> KeptInSingleBytes(std::u16string_view text) {
    if (!singleByte_) return std::nullopt;
    bool kept = true;
    for (const char16_t c : text) {
      if (c < 0x80) continue;
      const char16_t written = RoundTrip(c);
      if (written == kNoRoundTrip) return std::nullopt;
      kept &= written == c;
    }
    return kept;
  }

  // What a character of 0x80 or more becomes through a single-byte code page, looked up once;
  // kNoRoundTrip for a surrogate or a character that does not come back as one.
  char16_t RoundTrip(char16_t c) {
    if (c >= 0xD800 && c <= 0xDFFF) return kNoRoundTrip;
    if (roundTrips_.empty()) roundTrips_.assign(0x10000, 0);
    if (roundTrips_[c] == 0) {
      encoded_.clear();
      codePage_.Encode(std::u16string_view(&c, 1), encoded_);
      std::u16string decoded;
      codePage_.Decode(encoded_, decoded);
      roundTrips_[c] = decoded.size() == 1 ? decoded[0] : kNoRoundTrip;
    }
    return roundTrips_[c];
  }

  // The previous reading as the line keeps it: its last six digits.
  double ReadPreviousReading() {
    QorVariantClear(value_.get());
    fields_.previousReading->GetValue(value_.get());
    const QorVariant& value = value_.value();
    int64_t reading = 0;
    if (value.vt == qvtInteger) {
      reading = value.intVal;
    } else if (value.vt == qvtDouble) {
      reading = static_cast<int64_t>(std::trunc(value.dblVal));
    } else if (const rtl::Variant previous = ToVariant(value); !previous.IsNullOrEmpty()) {
      reading = static_cast<int64_t>(std::trunc(previous.AsDouble()));
    }
    if (reading >= 0 && reading <= INT32_MAX) return static_cast<double>(reading % 1000000);
    const std::u16string digits =
        Fitted(rtl::AsciiToString(std::to_string(static_cast<int32_t>(reading))), 6, true);
    return rtl::StrToFloat(digits);
  }

  // The text of column c's field as rtl::VarToStr gives it; a string is read where the variant
  // holds it, or where the field keeps it.
  std::u16string_view TextOf(size_t c, std::u16string& storage) {
    if (std::u16string_view text; directTexts_[c] && directTexts_[c]->TextOf(text)) return text;
    TField& field = *fields_.texts[c];
    QorVariantClear(value_.get());
    field.GetValue(value_.get());
    const QorVariant& value = value_.value();
    if (value.vt == qvtString) return {value.strVal, QorBStrLength(value.strVal)};
    storage = rtl::VarToStr(ToVariant(value));
    return storage;
  }

  // Fitted() into fitted_.
  void Fit(std::u16string_view text, size_t width, bool rightAligned) {
    fitted_.clear();
    if (!rightAligned) {
      fitted_.append(text.substr(0, width));
      fitted_.append(width - fitted_.size(), u' ');
    } else if (text.empty()) {
      fitted_.append(width, u' ');
    } else if (text.size() >= width) {
      fitted_.append(text.substr(text.size() - width));
    } else {
      fitted_.append(width - text.size(), u'0');
      fitted_.append(text);
    }
  }

  const ComparedFields fields_;
  const DirectTextField* directTexts_[std::size(kTextColumns)];
  const rtl::AnsiCodePage& codePage_;
  bool asciiFits_ = false;
  bool singleByte_ = false;
  static constexpr char16_t kNoRoundTrip = 0xFFFF;
  HostVariant value_;
  std::u16string text_, fitted_, written_;
  char16_t siteId_[12], hostSiteId_[14];
  std::string encoded_;
  std::vector<char16_t> roundTrips_;  // by character: what it becomes through the code page
  RecordUnits record_;
  size_t textAt_[std::size(kTextColumns)] = {};
  double previousReading_ = 0;
};

namespace {

// The import's text of a value, viewed where the variant holds a string (else in `storage`).
std::u16string_view ImportedText(const QorVariant& imported, std::u16string& storage) {
  if (imported.vt == qvtString) return {imported.strVal, QorBStrLength(imported.strVal)};
  storage = FromUtf8(VariantText(imported));
  return storage;
}

// The digest of what the import read from a line, as ExpectedValues gives it for the values it
// should have read; nothing when the previous reading is not a number, which never matches.
std::optional<uint64_t> DigestOf(const ImportReader& reader, RecordUnits& units,
                                 std::u16string& storage) {
  const QorVariant& previous = reader.Value(kImportedPreviousReading);
  if (previous.vt != qvtDouble) return std::nullopt;
  units.Clear();
  for (const TextColumn& column : kTextColumns) {
    if (column.importedValue >= 0 &&
        units.AddText(ImportedText(reader.Value(column.importedValue), storage)) ==
            std::u16string_view::npos)
      return std::nullopt;
  }
  if (!units.AddNumber(previous.dblVal)) return std::nullopt;
  return units.Digest();
}

// Compares the dataset's current record with what the import read from its line.
class RecordComparer {
 public:
  RecordComparer(TDataSet& dataSet, const ImportReader& reader)
      : expected_(dataSet), reader_(reader) {}

  void Compare(int64_t line, VerifyResult& result) {
    const auto where = [line] { return "line " + std::to_string(line) + ": "; };
    expected_.Read(line, result.lost);
    for (size_t c = 0; c < std::size(kTextColumns); ++c) {
      const TextColumn& column = kTextColumns[c];
      if (column.importedValue < 0) continue;
      const std::u16string_view expected = expected_.Text(c);
      const std::u16string_view imported =
          ImportedText(reader_.Value(column.importedValue), importedText_);
      if (imported != expected)
        result.problems.push_back(where() + ToUtf8(column.field) + " reads back as " +
                                  Quoted(imported) + ", the readings give " + Quoted(expected));
    }
    const double expected = expected_.PreviousReading();
    const QorVariant& imported = reader_.Value(kImportedPreviousReading);
    if (imported.vt != qvtDouble || imported.dblVal != expected)
      result.problems.push_back(where() + "the previous reading reads back as " +
                                VariantText(imported) + ", the readings give " +
                                ToUtf8(rtl::FloatToStr(expected)));
  }

 private:
  ExpectedValues expected_;
  const ImportReader& reader_;
  std::u16string importedText_;
};

// The check that reads the readings again and compares each record with its line.
void CompareWithReadings(const std::string& file, TDataSet& dataSet, const PluginLibrary& library,
                         const VerifyProgress& progress, VerifyResult& result) {
  ImportReader reader(library, file);
  dataSet.Open();
  dataSet.First();
  RecordComparer comparer(dataSet, reader);
  std::string error;
  for (int64_t line = 1;; ++line) {
    if (progress) progress(line - 1, result.lines);
    const bool read = reader.Next(error);
    if (!read && error.empty()) {
      if (!dataSet.GetEof())
        result.problems.push_back("the readings hold more records than the file has lines");
      break;
    }
    if (dataSet.GetEof()) {
      result.problems.push_back("line " + std::to_string(line) + " has no record in the readings");
      break;
    }
    if (read)
      comparer.Compare(line, result);
    else
      result.problems.push_back("line " + std::to_string(line) +
                                ": the import cannot read it: " + error);
    dataSet.Next();
  }
}

// The check against the digests the export's walk left: true when every line read back as its
// record's digest says, the lines and records being as many.
bool MatchesDigests(const std::string& file, const std::vector<uint64_t>& digests,
                    const PluginLibrary& library, const VerifyProgress& progress, int64_t lines) {
  ImportReader reader(library, file);
  RecordUnits units;
  std::u16string storage;
  std::string error;
  for (size_t line = 0;; ++line) {
    if (progress) progress(static_cast<int64_t>(line), lines);
    if (!reader.Next(error)) return error.empty() && line == digests.size();
    if (line >= digests.size() || DigestOf(reader, units, storage) != digests[line]) return false;
  }
}

}  // namespace

RecordDigests::RecordDigests() = default;
RecordDigests::~RecordDigests() = default;

void RecordDigests::Take(TDataSet& dataSet, int32_t recNo) {
  if (recNo < 1) return;
  if (&dataSet != dataSet_ || !expected_) {
    expected_ = std::make_unique<ExpectedValues>(dataSet);
    dataSet_ = &dataSet;
    // Room for every record at once, rather than grown and copied along the walk.
    if (const int32_t count = dataSet.GetRecordCount(); count > 0)
      digests_.reserve(static_cast<size_t>(count));
  }
  // A walk started again takes its records anew.
  const size_t index = static_cast<size_t>(recNo) - 1;
  if (index < digests_.size()) {
    digests_.resize(index);
    while (!lost_.empty() && lost_.back().line >= recNo) lost_.pop_back();
  }
  expected_->Read(recNo, lost_);
  digests_.resize(index);
  digests_.push_back(expected_->Digest());
}

VerifyResult VerifyBillingFile(const std::string& file, int64_t expectedLines, TDataSet& dataSet,
                               const PluginLibrary& library, const VerifyProgress& progress,
                               const RecordDigests* digests) {
  VerifyResult result;
  CheckLines(file, result);
  if (result.lines != expectedLines)
    result.problems.push_back("the file has " + std::to_string(result.lines) +
                              " lines, the export wrote " + std::to_string(expectedLines));
  // The digests only tell that a line is right; a file with any fault is compared again in
  // full, so that each problem is named.
  if (digests && result.problems.empty() &&
      digests->digests_.size() == static_cast<size_t>(result.lines) &&
      MatchesDigests(file, digests->digests_, library, progress, result.lines)) {
    result.lost = digests->lost_;
    return result;
  }
  CompareWithReadings(file, dataSet, library, progress, result);
  return result;
}

}  // namespace qorhost
