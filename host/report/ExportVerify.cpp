#include "ExportVerify.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "CodePage.h"
#include "SysUtils.h"
#include "Unit_ImportParams.h"
#include "Unit_PluginImport.h"
#include "Variant.h"
#include "contract/ExportSession.h"
#include "contract/HostParamList.h"
#include "contract/HostText.h"
#include "contract/HostVariant.h"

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

std::u16string BillingSiteId(const std::u16string& id) {
  if (id.size() >= 10 && id[4] == u'-' && id[9] == u'-')
    return id.substr(0, 4) + id.substr(5, 4) + id.substr(10, 4);
  return id;
}

std::u16string HostSiteId(const std::u16string& trimmed) {
  if (trimmed.size() < 12) return trimmed;
  return trimmed.substr(0, 4) + u"-" + trimmed.substr(4, 4) + u"-" + trimmed.substr(8, 4);
}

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

std::string ReadWholeFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) throw std::runtime_error("cannot read " + file);
  std::string bytes(static_cast<size_t>(in.tellg()), '\0');
  in.seekg(0);
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
    throw std::runtime_error("cannot read " + file);
  return bytes;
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

// Line structure: 223 characters (one byte each in an ANSI code page) and CR LF after each.
void CheckLines(const std::string& bytes, VerifyResult& result) {
  std::u16string decoded;
  size_t at = 0;
  while (at < bytes.size()) {
    const size_t end = bytes.find("\r\n", at);
    ++result.lines;
    const auto line = [&result] { return "line " + std::to_string(result.lines); };
    if (end == std::string::npos) {
      result.problems.push_back(line() + " does not end with CR LF");
      break;
    }
    const std::string_view text(bytes.data() + at, end - at);
    if (text.find('\r') != std::string_view::npos || text.find('\n') != std::string_view::npos)
      result.problems.push_back(line() + " holds a lone CR or LF");
    else if (const size_t length = CharacterCount(text, decoded); length != kLineLength)
      // Positions count characters: in a multi-byte code page a line has more bytes than that.
      result.problems.push_back(line() + " has " + std::to_string(length) + " characters, not " +
                                std::to_string(kLineLength));
    at = end + 2;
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

// What comparing needs besides the record: buffers reused from record to record, so that the
// common record (plain ASCII text) is compared without allocating.
class RecordComparer {
 public:
  RecordComparer(TDataSet& dataSet, const ImportReader& reader)
      : fields_(dataSet), reader_(reader), codePage_(rtl::AnsiCodePage::System()) {
    std::u16string ascii;
    for (char16_t c = 1; c < 0x80; ++c) ascii += c;
    asciiFits_ = codePage_.Decode(codePage_.Encode(ascii)) == ascii;
  }

  // Compares the dataset's current record with what the import read from its line, and notes
  // the characters the code page could not hold.
  void Compare(int64_t line, VerifyResult& result) {
    const auto where = [line] { return "line " + std::to_string(line) + ": "; };
    for (size_t c = 0; c < std::size(kTextColumns); ++c) {
      const TextColumn& column = kTextColumns[c];
      std::u16string_view text = TextOf(*fields_.texts[c], text_);
      if (column.start == 1 && text.size() >= 10 && text[4] == u'-' && text[9] == u'-') {
        siteId_ = BillingSiteId(std::u16string(text));
        text = siteId_;
      }
      Fit(text, column.width, column.rightAligned);
      std::u16string_view written = fitted_;
      if (!asciiFits_ || !IsAscii(fitted_)) {
        written_ = codePage_.Decode(codePage_.Encode(fitted_));
        written = written_;
        for (size_t k = 0; k < fitted_.size(); ++k) {
          if (written[k] != fitted_[k])
            result.lost.push_back({line, column.start + static_cast<int>(k),
                                   ToUtf8(fitted_.substr(k, 1)), ToUtf8(column.field)});
        }
      }
      if (column.importedValue < 0) continue;
      std::u16string_view expected = rtl::TrimView(written);
      if (column.start == 1) {
        siteId_ = HostSiteId(std::u16string(expected));
        expected = siteId_;
      }
      const QorVariant& imported = reader_.Value(column.importedValue);
      const std::u16string importedText =
          imported.vt == qvtString ? std::u16string() : FromUtf8(VariantText(imported));
      const std::u16string_view importedView =
          imported.vt == qvtString
              ? std::u16string_view(imported.strVal, QorBStrLength(imported.strVal))
              : std::u16string_view(importedText);
      if (importedView != expected)
        result.problems.push_back(where() + ToUtf8(column.field) + " reads back as " +
                                  Quoted(std::u16string(importedView)) + ", the readings give " +
                                  Quoted(std::u16string(expected)));
    }

    const rtl::Variant previous = FieldValue(*fields_.previousReading);
    const int64_t reading =
        previous.IsNullOrEmpty() ? 0 : static_cast<int64_t>(std::trunc(previous.AsDouble()));
    const std::u16string digits =
        Fitted(rtl::AsciiToString(std::to_string(static_cast<int32_t>(reading))), 6, true);
    const double expected = rtl::StrToFloat(digits);
    const QorVariant& imported = reader_.Value(kImportedPreviousReading);
    if (imported.vt != qvtDouble || imported.dblVal != expected)
      result.problems.push_back(where() + "the previous reading reads back as " +
                                VariantText(imported) + ", the readings give " +
                                ToUtf8(rtl::FloatToStr(expected)));
  }

 private:
  static bool IsAscii(std::u16string_view text) {
    for (const char16_t c : text)
      if (c >= 0x80) return false;
    return true;
  }

  // The field's text as rtl::VarToStr gives it; a string is read where the variant holds it.
  std::u16string_view TextOf(TField& field, std::u16string& storage) {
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
  const ImportReader& reader_;
  const rtl::AnsiCodePage& codePage_;
  bool asciiFits_ = false;
  HostVariant value_;
  std::u16string text_, siteId_, fitted_, written_;
};

}  // namespace

VerifyResult VerifyBillingFile(const std::string& file, int64_t expectedLines, TDataSet& dataSet,
                               const PluginLibrary& library, const VerifyProgress& progress) {
  VerifyResult result;
  CheckLines(ReadWholeFile(file), result);
  if (result.lines != expectedLines)
    result.problems.push_back("the file has " + std::to_string(result.lines) +
                              " lines, the export wrote " + std::to_string(expectedLines));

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
  return result;
}

}  // namespace qorhost
