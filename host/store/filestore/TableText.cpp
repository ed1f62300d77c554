/*
 * Converts the tables to and from the line format set out in TableText.h. WriteTables writes the
 * header, one "last" line with the id counters, the sites, the readings, and then each export set
 * followed by its column and param lines. LineWriter builds one line per object: operator<<
 * appends each field as a tab, a type letter and the value, and the destructor ends the line.
 * ReadTables splits the text into lines and lets LineReader take each line's fields in order,
 * checking their types and their count. Any fault raises DatabaseError naming the source and the
 * line number.
 */
#include "TableText.h"

#include <charconv>
#include <utility>

namespace qorhost {

namespace {

// Must be the first line, exactly as written; any other first line makes ReadTables reject the
// whole text.
constexpr std::string_view kHeader = "qorhost data 1";

// Only these four characters are escaped; every other byte, including other control characters, is
// written as it is. For example, a text of a, tab, b is written as a, backslash, t, b, which
// Unescaped turns back into the same text.
void AppendText(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
}

class LineWriter {
 public:
  // The kind is written here and the line feed in the destructor. A temporary such as
  // LineWriter(out, "last") << ... therefore ends its line at the end of that statement, and the
  // named writer in the site loop ends its line at the end of the loop body.
  explicit LineWriter(std::string& out, std::string_view kind) : out_(out) { out_ += kind; }
  ~LineWriter() { out_ += '\n'; }

  // Each field is a tab followed by a type letter. An empty variant is written as "-". A real is
  // written by to_chars in its shortest form that reads back as the same double.
  LineWriter& operator<<(const SiteValue& value) {
    out_ += '\t';
    if (const auto* text = std::get_if<std::string>(&value)) {
      out_ += 's';
      AppendText(out_, *text);
    } else if (const auto* whole = std::get_if<int64_t>(&value)) {
      out_ += 'i' + std::to_string(*whole);
    } else if (const auto* real = std::get_if<double>(&value)) {
      char digits[32];
      const auto result = std::to_chars(digits, digits + sizeof digits, *real);
      out_ += 'r';
      out_.append(digits, result.ptr);
    } else {
      out_ += '-';
    }
    return *this;
  }
  // A missing value becomes "-". A bool becomes i1 or i0, another integral type becomes a whole
  // number, and a double or string is written as the matching variant.
  template <class T>
  LineWriter& operator<<(const std::optional<T>& value) {
    if (!value) return *this << SiteValue();
    if constexpr (std::is_same_v<T, bool>) return *this << SiteValue(int64_t{*value ? 1 : 0});
    if constexpr (std::is_integral_v<T>) return *this << SiteValue(int64_t{*value});
    return *this << SiteValue(*value);
  }
  LineWriter& operator<<(int64_t value) { return *this << SiteValue(value); }
  LineWriter& operator<<(const std::string& value) { return *this << SiteValue(value); }

 private:
  std::string& out_;
};

// The fields of one line, read in order.
class LineReader {
 public:
  // The first field is the record kind. An empty line yields an empty kind, which ReadTables
  // rejects as an unknown record kind.
  LineReader(std::string_view line, const std::string& source, size_t number)
      : rest_(line), source_(source), number_(number) {
    kind_ = Next();
  }

  const std::string& Kind() const { return kind_; }
  bool AtEnd() const { return done_; }

  // "-" is NULL and an empty field fails. The first character picks the type and the rest must
  // parse completely, so "i12x" fails while "s" alone is an empty text.
  SiteValue Value() {
    const std::string field = Next();
    if (field == "-") return std::monostate{};
    if (field.empty()) Fail("an empty field");
    const std::string_view digits(field.data() + 1, field.size() - 1);
    switch (field[0]) {
      case 's':
        return Unescaped(digits);
      case 'i': {
        int64_t whole = 0;
        // from_chars accepts no leading '+', and a number outside int64_t's range returns an
        // error, so both cases fail here.
        const auto [end, error] = std::from_chars(digits.begin(), digits.end(), whole);
        if (error != std::errc() || end != digits.end()) Fail("a bad whole number");
        return whole;
      }
      case 'r': {
        double real = 0;
        const auto [end, error] = std::from_chars(digits.begin(), digits.end(), real);
        if (error != std::errc() || end != digits.end()) Fail("a bad real number");
        return real;
      }
      default:
        Fail("a field of unknown type");
    }
  }
  int64_t Whole() {
    const SiteValue value = Value();
    if (!std::holds_alternative<int64_t>(value)) Fail("a field that is not a whole number");
    return std::get<int64_t>(value);
  }
  std::string Text() {
    const SiteValue value = Value();
    if (!std::holds_alternative<std::string>(value)) Fail("a field that is not a text");
    return std::get<std::string>(value);
  }
  // NULL gives nullopt. A text is accepted only for std::string and a real only for double. Every
  // other T takes a whole number cast to T, so for bool any nonzero whole number reads as true. A
  // value of any other type fails.
  template <class T>
  std::optional<T> Optional() {
    const SiteValue value = Value();
    if (std::holds_alternative<std::monostate>(value)) return std::nullopt;
    if constexpr (std::is_same_v<T, std::string>) {
      if (const auto* text = std::get_if<std::string>(&value)) return *text;
    } else if constexpr (std::is_same_v<T, double>) {
      if (const auto* real = std::get_if<double>(&value)) return *real;
    } else {
      if (const auto* whole = std::get_if<int64_t>(&value)) return static_cast<T>(*whole);
    }
    Fail("a field of the wrong type");
  }
  // Called after a line's last expected field; if fields remain, the line has more than its kind
  // allows.
  void End() {
    if (!done_) Fail("more fields than expected");
  }

  [[noreturn]] void Fail(const std::string& what) const {
    throw DatabaseError(source_ + ": line " + std::to_string(number_) + " has " + what);
  }

 private:
  // The field that contains no tab is the last one and sets done_. Asking for another field after
  // that fails, so for example "reading\ti1\ti2" is short of its value and date.
  std::string Next() {
    if (done_) Fail("fewer fields than expected");
    const size_t tab = rest_.find('\t');
    const std::string field(rest_.substr(0, tab));
    if (tab == std::string_view::npos) {
      done_ = true;
    } else {
      rest_.remove_prefix(tab + 1);
    }
    return field;
  }

  // Reverses AppendText. A backslash at the very end or followed by any other character fails the
  // line.
  std::string Unescaped(std::string_view text) const {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '\\') {
        out += text[i];
        continue;
      }
      if (++i == text.size()) Fail("a text ending in a backslash");
      switch (text[i]) {
        case '\\':
          out += '\\';
          break;
        case 't':
          out += '\t';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        default:
          Fail("an unknown escape in a text");
      }
    }
    return out;
  }

  std::string_view rest_;
  const std::string& source_;
  size_t number_;
  std::string kind_;
  bool done_ = false;
};

// Linear search; with repeated ids the first set wins.
ExportSetRecord* FindSet(Tables& tables, int64_t id) {
  for (ExportSetRecord& set : tables.exportSets) {
    if (set.id == id) return &set;
  }
  return nullptr;
}

}  // namespace

// The counters come first, so after a reload new ids continue above the last ones handed out.
std::string WriteTables(const Tables& tables) {
  std::string out(kHeader);
  out += '\n';
  LineWriter(out, "last") << tables.lastSiteId << tables.lastReadingId << tables.lastExportSetId;
  for (const SiteRow& site : tables.sites) {
    LineWriter line(out, "site");
    line << site.id;
    for (const SiteValue& value : site.values) line << value;
  }
  for (const ReadingRow& reading : tables.readings) {
    LineWriter(out, "reading") << reading.id << reading.siteId << reading.value << reading.date;
  }
  for (const ExportSetRecord& set : tables.exportSets) {
    LineWriter(out, "set") << set.id << set.name << set.pluginId << set.folder << set.fileName
                           << set.description << set.firstSwitch << set.secondSwitch
                           << set.numericSetting << set.timeRange << set.dateFrom << set.dateTo;
    for (const ExportSetColumn& column : set.columns) {
      LineWriter(out, "column") << set.id << column.name << int64_t{column.enabled ? 1 : 0};
    }
    for (const auto& [name, value] : set.params) {
      LineWriter(out, "param") << set.id << name << value;
    }
  }
  return out;
}

// Line numbers count from 1 at the header. An empty text reads no lines and returns empty tables.
// A final line feed adds no empty line, because the loop ends once the text is used up.
Tables ReadTables(std::string_view text, const std::string& source) {
  Tables tables;
  size_t number = 0;
  bool headerSeen = false;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++number;
    if (!headerSeen) {
      if (line != kHeader) throw DatabaseError(source + " is not a qorhost data file");
      headerSeen = true;
      continue;
    }
    LineReader fields(line, source, number);
    const std::string& kind = fields.Kind();
    if (kind == "last") {
      tables.lastSiteId = fields.Whole();
      tables.lastReadingId = fields.Whole();
      tables.lastExportSetId = fields.Whole();
    } else if (kind == "site") {
      SiteRow& site = tables.sites.emplace_back();
      site.id = fields.Whole();
      // A site line must hold exactly SiteFields().size() values: Next fails if fewer are present
      // and End fails if more are.
      for (size_t i = 0; i < SiteFields().size(); ++i) site.values.push_back(fields.Value());
    } else if (kind == "reading") {
      ReadingRow& reading = tables.readings.emplace_back();
      reading.id = fields.Whole();
      reading.siteId = fields.Whole();
      reading.value = fields.Optional<double>();
      reading.date = fields.Optional<std::string>();
    } else if (kind == "set") {
      ExportSetRecord& set = tables.exportSets.emplace_back();
      set.id = fields.Whole();
      set.name = fields.Text();
      set.pluginId = fields.Optional<int64_t>();
      set.folder = fields.Optional<std::string>();
      set.fileName = fields.Optional<std::string>();
      set.description = fields.Optional<std::string>();
      set.firstSwitch = fields.Optional<bool>();
      set.secondSwitch = fields.Optional<bool>();
      set.numericSetting = fields.Optional<int64_t>();
      set.timeRange = fields.Optional<int64_t>();
      set.dateFrom = fields.Optional<double>();
      set.dateTo = fields.Optional<double>();
    } else if (kind == "column" || kind == "param") {
      // A set line must come before its column and param lines; a set that appears only later in
      // the text counts as unknown here.
      ExportSetRecord* set = FindSet(tables, fields.Whole());
      if (set == nullptr) fields.Fail("an entry of an unknown export set");
      std::string name = fields.Text();
      if (kind == "column") {
        // Any nonzero whole number means enabled.
        set->columns.push_back({std::move(name), fields.Whole() != 0});
      } else {
        set->params.emplace_back(std::move(name), fields.Optional<std::string>());
      }
    } else {
      fields.Fail("an unknown record kind '" + kind + "'");
    }
    fields.End();
  }
  if (!headerSeen && number > 0) throw DatabaseError(source + " is not a qorhost data file");
  return tables;
}

}  // namespace qorhost
