#include "ExportVerify.h"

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
const TextColumn kTextColumns[] = {{u"SITE", 1, 12, false, 0},      {u"SERIALNO", 13, 8, true, 1},
                                   {u"STREET", 37, 16, false, 2},   {u"STREETNO1", 53, 4, true, -1},
                                   {u"STREETNO2", 57, 5, true, -1}, {u"CSTNAME", 62, 27, false, 5},
                                   {u"SITELCT", 89, 40, false, 6}};
constexpr int kImportedPreviousReading = 8;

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

// One field's value for the current record.
rtl::Variant FieldValue(TField& field) {
  HostVariant value;
  field.GetValue(value.get());
  return ToVariant(value.value());
}

std::string Quoted(const std::u16string& text) {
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

// Line structure: 223 characters (one byte each in an ANSI code page) and CR LF after each. The
// file is read in blocks, a line that spans two being carried over.
void CheckLines(const std::string& file, VerifyResult& result) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file);
  std::u16string decoded;
  const auto line = [&result] { return "line " + std::to_string(result.lines); };
  std::string bytes;
  constexpr size_t kBlock = size_t{1} << 20;
  for (;;) {
    const size_t kept = bytes.size();
    bytes.resize(kept + kBlock);
    in.read(bytes.data() + kept, static_cast<std::streamsize>(kBlock));
    bytes.resize(kept + static_cast<size_t>(in.gcount()));
    if (in.bad()) throw std::runtime_error("cannot read " + file);
    const bool last = !in;
    size_t at = 0;
    for (size_t end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2) {
      ++result.lines;
      const std::string_view text(bytes.data() + at, end - at);
      if (text.find('\r') != std::string_view::npos || text.find('\n') != std::string_view::npos)
        result.problems.push_back(line() + " holds a lone CR or LF");
      else if (const size_t length = CharacterCount(text, decoded); length != kLineLength)
        // Positions count characters: in a multi-byte code page a line has more bytes than that.
        result.problems.push_back(line() + " has " + std::to_string(length) + " characters, not " +
                                  std::to_string(kLineLength));
    }
    bytes.erase(0, at);
    if (last) break;
  }
  if (!bytes.empty()) {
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

// A 64-bit digest of a line's compared values, fed column by column in kTextColumns' order.
class LineDigest {
 public:
  void AddText(std::u16string_view text) {
    Mix(text.size());
    size_t k = 0;
    for (; k + 4 <= text.size(); k += 4)
      Mix(Unit(text, k) | Unit(text, k + 1) << 16 | Unit(text, k + 2) << 32 |
          Unit(text, k + 3) << 48);
    uint64_t tail = 0;
    for (; k < text.size(); ++k) tail = tail << 16 | Unit(text, k);
    Mix(tail);
  }
  void AddNumber(double number) {
    uint64_t bits;
    std::memcpy(&bits, &number, sizeof bits);
    Mix(bits);
  }
  uint64_t Value() const { return hash_ ^ hash_ >> 29; }

 private:
  static uint64_t Unit(std::u16string_view text, size_t k) { return text[k]; }
  void Mix(uint64_t value) {
    hash_ = (hash_ ^ value) * 0x9E3779B97F4A7C15ull;
    hash_ ^= hash_ >> 32;
  }
  uint64_t hash_ = 0x243F6A8885A308D3ull;
};

}  // namespace

// What a record's billing line must read back as through the import plug-in: the compared
// texts, trimmed as the import trims them, and the previous reading. Buffers are reused from
// record to record, so that the common record (plain ASCII text) is read without allocating.
class ExpectedValues {
 public:
  explicit ExpectedValues(TDataSet& dataSet)
      : fields_(dataSet), codePage_(rtl::AnsiCodePage::System()) {
    for (size_t c = 0; c < std::size(kTextColumns); ++c)
      directTexts_[c] = dynamic_cast<const DirectTextField*>(fields_.texts[c]);
    std::u16string ascii;
    for (char16_t c = 1; c < 0x80; ++c) ascii += c;
    asciiFits_ = codePage_.Decode(codePage_.Encode(ascii)) == ascii;
  }

  // Reads the dataset's current record, the one written as `line`, and notes the characters
  // the code page could not hold. With a `digest` the expected values are fed to it instead of
  // being kept for Text().
  void Read(int64_t line, std::vector<LostCharacter>& lost, LineDigest* digest = nullptr) {
    for (size_t c = 0; c < std::size(kTextColumns); ++c) {
      const TextColumn& column = kTextColumns[c];
      std::u16string_view text = TextOf(c, text_);
      if (column.start == 1 && text.size() >= 10 && text[4] == u'-' && text[9] == u'-') {
        siteId_.assign(text.substr(0, 4)).append(text.substr(5, 4)).append(text.substr(10, 4));
        text = siteId_;
      }
      if (!column.rightAligned && asciiFits_ && IsAscii(text.substr(0, column.width))) {
        // The common case: the line holds the text as it is, cut to the column and padded.
        if (column.importedValue >= 0) Keep(c, rtl::TrimView(text.substr(0, column.width)), digest);
        continue;
      }
      if (!column.rightAligned && asciiFits_ &&
          WrittenInSingleBytes(text.substr(0, column.width))) {
        // The line holds the text cut to the column, each character as the code page keeps it.
        for (size_t k = 0; k < written_.size(); ++k) {
          if (written_[k] != text[k])
            lost.push_back({line, column.start + static_cast<int>(k), ToUtf8(text.substr(k, 1)),
                            ToUtf8(column.field)});
        }
        if (column.importedValue >= 0) Keep(c, rtl::TrimView(written_), digest);
        continue;
      }
      Fit(text, column.width, column.rightAligned);
      std::u16string_view written = fitted_;
      if (!asciiFits_ || !IsAscii(fitted_)) {
        encoded_.clear();
        codePage_.Encode(fitted_, encoded_);
        written_.clear();
        codePage_.Decode(encoded_, written_);
        written = written_;
        // A character of two code units (a surrogate pair) may come back as one.
        for (size_t k = 0; k < fitted_.size() && k < written.size(); ++k) {
          if (written[k] != fitted_[k])
            lost.push_back({line, column.start + static_cast<int>(k), ToUtf8(fitted_.substr(k, 1)),
                            ToUtf8(column.field)});
        }
      }
      if (column.importedValue < 0) continue;
      Keep(c, rtl::TrimView(written), digest);
    }

    const rtl::Variant previous = FieldValue(*fields_.previousReading);
    const int64_t reading =
        previous.IsNullOrEmpty() ? 0 : static_cast<int64_t>(std::trunc(previous.AsDouble()));
    if (reading >= 0 && reading <= INT32_MAX) {
      // The line keeps the last six digits.
      previousReading_ = static_cast<double>(reading % 1000000);
    } else {
      const std::u16string digits =
          Fitted(rtl::AsciiToString(std::to_string(static_cast<int32_t>(reading))), 6, true);
      previousReading_ = rtl::StrToFloat(digits);
    }
    if (digest) digest->AddNumber(previousReading_);
  }

  // The text of a compared column (one whose importedValue is not -1).
  const std::u16string& Text(size_t column) const { return texts_[column]; }
  double PreviousReading() const { return previousReading_; }

 private:
  static bool IsAscii(std::u16string_view text) {
    for (const char16_t c : text)
      if (c >= 0x80) return false;
    return true;
  }

  // In a single-byte code page, `text` as the file holds it, character by character, into
  // written_; false (and written_ undefined) for another code page or a surrogate, whose
  // characters need not map one to one.
  bool WrittenInSingleBytes(std::u16string_view text) {
    if (codePage_.MaxCharBytes() != 1) return false;
    if (roundTrips_.empty()) roundTrips_.assign(0x10000, 0);
    written_.resize(text.size());
    for (size_t k = 0; k < text.size(); ++k) {
      const char16_t c = text[k];
      if (c < 0x80) {
        written_[k] = c;
        continue;
      }
      if (c >= 0xD800 && c <= 0xDFFF) return false;
      if (roundTrips_[c] == 0) {
        // What the character becomes through the code page, looked up once.
        encoded_.clear();
        codePage_.Encode(std::u16string_view(&c, 1), encoded_);
        std::u16string decoded;
        codePage_.Decode(encoded_, decoded);
        roundTrips_[c] = decoded.size() == 1 ? decoded[0] : 0xFFFF;
      }
      if (roundTrips_[c] == 0xFFFF) return false;
      written_[k] = roundTrips_[c];
    }
    return true;
  }

  // Keeps the text that column c's value must read back as (the site id with its dashes), or
  // feeds it to `digest`.
  void Keep(size_t c, std::u16string_view expected, LineDigest* digest) {
    if (kTextColumns[c].start == 1 && expected.size() >= 12) {
      hostSiteId_.assign(expected.substr(0, 4)).append(1, u'-').append(expected.substr(4, 4));
      hostSiteId_.append(1, u'-').append(expected.substr(8, 4));
      expected = hostSiteId_;
    }
    if (digest)
      digest->AddText(expected);
    else
      texts_[c].assign(expected);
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
  HostVariant value_;
  std::u16string text_, siteId_, hostSiteId_, fitted_, written_;
  std::string encoded_;
  std::vector<char16_t> roundTrips_;  // by character: what it becomes through the code page
  std::u16string texts_[std::size(kTextColumns)];
  double previousReading_ = 0;
};

namespace {

// The import's text of a value, viewed where the variant holds a string (else in `storage`).
std::u16string_view ImportedText(const QorVariant& imported, std::u16string& storage) {
  if (imported.vt == qvtString) return {imported.strVal, QorBStrLength(imported.strVal)};
  storage = FromUtf8(VariantText(imported));
  return storage;
}

// The digest of what the import read from a line, as DigestOf gives it for the values it should
// have read; nothing when the previous reading is not a number, which never matches.
std::optional<uint64_t> DigestOf(const ImportReader& reader, std::u16string& storage) {
  const QorVariant& previous = reader.Value(kImportedPreviousReading);
  if (previous.vt != qvtDouble) return std::nullopt;
  LineDigest digest;
  for (const TextColumn& column : kTextColumns)
    if (column.importedValue >= 0)
      digest.AddText(ImportedText(reader.Value(column.importedValue), storage));
  digest.AddNumber(previous.dblVal);
  return digest.Value();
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
      const std::u16string& expected = expected_.Text(c);
      const std::u16string_view imported =
          ImportedText(reader_.Value(column.importedValue), importedText_);
      if (imported != expected)
        result.problems.push_back(where() + ToUtf8(column.field) + " reads back as " +
                                  Quoted(std::u16string(imported)) + ", the readings give " +
                                  Quoted(expected));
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
  std::u16string storage;
  std::string error;
  for (size_t line = 0;; ++line) {
    if (progress) progress(static_cast<int64_t>(line), lines);
    if (!reader.Next(error)) return error.empty() && line == digests.size();
    if (line >= digests.size() || DigestOf(reader, storage) != digests[line]) return false;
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
  }
  // A walk started again takes its records anew.
  const size_t index = static_cast<size_t>(recNo) - 1;
  if (index < digests_.size()) {
    digests_.resize(index);
    while (!lost_.empty() && lost_.back().line >= recNo) lost_.pop_back();
  }
  LineDigest digest;
  expected_->Read(recNo, lost_, &digest);
  digests_.resize(index);
  digests_.push_back(digest.Value());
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
