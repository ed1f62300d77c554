/*
 * Plays a line-based script on the first form that becomes visible, turning each verb into a user
 * action, then prints the form's state. Play splits the script into trimmed, nonblank lines and
 * splits each line at its first blank into a verb and an argument; it looks up components by name
 * in the form and throws EInvalidOperation for anything it cannot run. Utf8LineFile buffers UTF-8
 * lines and writes them in pieces of about a megabyte; SaveGrid uses it directly, and TBoxLog uses
 * it through SaveUtf8Lines. While the script runs, TBoxLog is the dialog service: it rewrites its
 * log at each message box and then passes the box on.
 */
#include "forms/ScriptBackend.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Application.h"
#include "Dialogs.h"
#include "Exception.h"
#include "OsCalls.h"
#include "forms/Form.h"
#include "forms/FormState.h"
#include "forms/Grid.h"
#include "forms/UserInput.h"

namespace rtl {

namespace {

// The loop runs while start <= size, so text after the last LF is kept: "a\n\nb" gives "a" and
// "b", and for "a\n" the final pass sees an empty piece and drops it.
std::vector<String> Lines(const String& text) {
  std::vector<String> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == String::npos) end = text.size();
    String line = Trim(StringView(text).substr(start, end - start));
    if (!line.empty()) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Throws instead of returning null, so a step that names no component of the form stops the
// script.
TComponent& Named(TForm& form, const String& name) {
  if (TComponent* component = form.FindComponent(name)) return *component;
  throw EInvalidOperation(u"The window has no component " + name);
}

// Adds text to a line of a saved file, its line breaks, tabs and backslashes escaped.
void AppendEscaped(StringView text, String& line) {
  size_t copied = 0;  // the characters before this are in line
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // One comparison keeps every character above '\\' (0x5C); of the characters below it, only
    // tab, CR and LF go on to be escaped, along with the backslash itself.
    if (c > u'\\' || (c != u'\\' && c != u'\t' && c != u'\r' && c != u'\n')) continue;
    // The run of plain characters since the last escape is copied in one append, so "a<tab>b"
    // becomes "a\tb".
    line.append(text.substr(copied, i - copied));
    line += u'\\';
    line += c == u'\t' ? u't' : c == u'\r' ? u'r' : c == u'\n' ? u'n' : u'\\';
    copied = i + 1;
  }
  line.append(text.substr(copied));
}

// A whole new file written as UTF-8 lines, an LF after each, in pieces as they come.
class Utf8LineFile {
 public:
  explicit Utf8LineFile(const String& fileName) {
    int error = 0;
    file_ = Os().createWrite(fileName, &error);
    if (file_ == kInvalidOsHandle) {
      throw EFCreateError(u"Cannot create file \"" + fileName + u"\". " + Os().errorMessage(error));
    }
  }
  // The destructor only closes the handle, so bytes still buffered are not written; each writer
  // therefore ends with Flush.
  ~Utf8LineFile() { Os().close(file_); }
  Utf8LineFile(const Utf8LineFile&) = delete;
  Utf8LineFile& operator=(const Utf8LineFile&) = delete;

  void Add(StringView line) {
    Append(line);
    EndLine();
  }
  // Adds text to the line, without ending it.
  void Append(StringView text) { used_ = EncodeUtf8(text, Room(text.size() * 3)) - bytes_.data(); }
  // Adds a cell's text to the line, its line breaks, tabs and backslashes escaped.
  void AppendEscaped(StringView text) {
    // The same 3-byte bound holds for escapes, because an escape turns a 1-unit ASCII character
    // into 2 bytes.
    char* target = Room(text.size() * 3);
    for (size_t i = 0; i < text.size();) {
      const char16_t c = text[i];
      // A whole run of non-ASCII units is encoded at once, so a surrogate pair is never split
      // between two calls.
      if (c >= 0x80) {
        size_t end = i + 1;
        while (end < text.size() && text[end] >= 0x80) ++end;
        target = EncodeUtf8(text.substr(i, end - i), target);
        i = end;
        continue;
      }
      if (c == u'\\' || c == u'\t' || c == u'\r' || c == u'\n') {
        *target++ = '\\';
        *target++ = c == u'\t' ? 't' : c == u'\r' ? 'r' : c == u'\n' ? 'n' : '\\';
      } else {
        *target++ = static_cast<char>(c);
      }
      ++i;
    }
    used_ = target - bytes_.data();
  }
  // The same for a text in UTF-8.
  void AppendEscaped(std::string_view utf8) {
    // Each byte becomes at most two. Bytes of multibyte UTF-8 characters are all 0x80 or above, so
    // they never match the four escaped characters and are copied unchanged.
    char* target = Room(utf8.size() * 2);
    for (const char c : utf8) {
      if (c == '\\' || c == '\t' || c == '\r' || c == '\n') {
        *target++ = '\\';
        *target++ = c == '\t' ? 't' : c == '\r' ? 'r' : c == '\n' ? 'n' : '\\';
      } else {
        *target++ = c;
      }
    }
    used_ = target - bytes_.data();
  }
  // Adds bytes to the line as they are.
  void AppendBytes(std::string_view bytes) {
    if (bytes.empty()) return;  // an empty view may have no bytes at all
    std::memcpy(Room(bytes.size()), bytes.data(), bytes.size());
    used_ += bytes.size();
  }
  void Append(char c) {
    *Room(1) = c;
    ++used_;
  }
  void EndLine() {
    Append('\n');
    // The file is written only once a piece (1 MiB) has built up, so most lines need no system
    // call, and a write always ends at a line end.
    if (used_ >= kPiece) Flush();
  }
  void Flush() {
    int error = 0;
    const bool written = Os().write(file_, bytes_.data(), used_, &error);
    // used_ is reset before the throw, so after a failed write the buffer is empty.
    used_ = 0;
    if (!written) throw EWriteError(u"Stream write error. " + Os().errorMessage(error));
  }

 private:
  // Where `bytes` more may be written.
  char* Room(size_t bytes) {
    // The first growth gives at least two pieces (2 MiB), so a full piece plus a line usually
    // fits; a longer need grows the buffer to exactly used_ + bytes. Resizing may move the data,
    // so the pointer is taken after the resize.
    if (bytes_.size() - used_ < bytes) bytes_.resize(std::max(used_ + bytes, 2 * kPiece));
    return bytes_.data() + used_;
  }

  static constexpr size_t kPiece = 1 << 20;
  OsHandle file_;
  std::vector<char> bytes_;
  size_t used_ = 0;
};

// Writes the lines as UTF-8, an LF after each, as a whole new file.
void SaveUtf8Lines(const std::vector<String>& lines, const String& fileName) {
  Utf8LineFile file(fileName);
  for (const String& line : lines) file.Add(line);
  // Writes whatever is left in the buffer, which the destructor would not write.
  file.Flush();
}

void SaveGrid(const TGridTableView& view, const String& fileName) {
  // The captions' line, then one line per record.
  Utf8LineFile file(fileName);
  for (const TGridColumn* column : view.Columns()) {
    // A tab goes before every column except the first, so cells are separated and the line has no
    // trailing tab.
    if (column != view.Columns().front()) file.Append('\t');
    file.AppendEscaped(column->Caption());
  }
  file.EndLine();
  // Declared outside the loops, so one string is passed to every cell.
  std::string number;  // a numeric cell's text
  for (int record = 0; record < view.RecordCount(); ++record) {
    for (const TGridColumn* column : view.Columns()) {
      if (column != view.Columns().front()) file.Append('\t');
      const TGridTableView::TextAsKept text = view.DisplayTextAsKept(record, *column, number);
      // Text that is UTF-8 and marked plain is copied as raw bytes; other UTF-8 text is escaped
      // byte by byte; wide text is encoded and escaped.
      if (text.utf8 && text.plain)
        file.AppendBytes(text.bytes);
      else if (text.utf8)
        file.AppendEscaped(text.bytes);
      else
        file.AppendEscaped(text.wide);
    }
    file.EndLine();
  }
  file.Flush();
}

const char16_t* KindName(MsgDlgType type) {
  switch (type) {
    case MsgDlgType::Warning:
      return u"Warning";
    case MsgDlgType::Error:
      return u"Error";
    case MsgDlgType::Information:
      return u"Information";
    case MsgDlgType::Confirmation:
      return u"Confirmation";
    case MsgDlgType::Custom:
      break;
  }
  // Custom, and any value outside the listed cases, is named "Custom".
  return u"Custom";
}

// While it lives, lists every message box in a file and passes it on to the dialog service
// that was active before.
class TBoxLog : public DialogService {
 public:
  explicit TBoxLog(String fileName) : fileName_(std::move(fileName)) {
    // Writes an empty file at once, so the file exists even if no box is shown. It then installs
    // itself and keeps the earlier service, which the destructor restores.
    SaveUtf8Lines(lines_, fileName_);
    previous_ = SetDialogService(this);
  }
  ~TBoxLog() override { SetDialogService(previous_); }
  TBoxLog(const TBoxLog&) = delete;
  TBoxLog& operator=(const TBoxLog&) = delete;

  ModalResult MessageBox(const String& text, MsgDlgType type, unsigned buttons) override {
    // Builds a line such as a Warning box with "Disk<LF>full" giving "Warning<tab>Disk\nfull". The
    // whole file is rewritten before the box is shown, so it is complete after every box.
    String line = KindName(type) + String(u"\t");
    AppendEscaped(text, line);
    lines_.push_back(std::move(line));
    SaveUtf8Lines(lines_, fileName_);
    return Previous().MessageBox(text, type, buttons);
  }
  bool SaveDialog(const SaveDialogOptions& options, String& fileName) override {
    return Previous().SaveDialog(options, fileName);
  }

 private:
  // When no service was active before, boxes go to the native dialog service.
  DialogService& Previous() const { return previous_ ? *previous_ : NativeDialogService(); }

  String fileName_;
  std::vector<String> lines_;
  DialogService* previous_ = nullptr;
};

// A step's argument split at its first blank: "cxView PATH" into "cxView" and "PATH".
std::pair<String, String> NameAndRest(const String& argument) {
  // Example: "cxView  a b" gives "cxView" and "a b"; with no blank, the whole argument is returned
  // with an empty rest, which save-grid rejects.
  const size_t blank = argument.find(u' ');
  if (blank == String::npos) return {argument, String()};
  return {argument.substr(0, blank), Trim(argument.substr(blank + 1))};
}

// A set step's value: verbatim, or, in double quotes, the text between them with \", \\, \n,
// \r and \t standing for a quote, a backslash, LF, CR and tab (so a value keeps its blanks).
String StepValue(const String& text, const String& line) {
  // An unquoted value, including an empty one, is returned as it is.
  if (text.empty() || text[0] != u'"') return text;
  String value;
  for (size_t i = 1; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'"') {
      // The closing quote must be the last character; anything after it is an error.
      if (i + 1 != text.size()) throw EInvalidOperation(u"Text after the closing quote: " + line);
      return value;
    }
    // A backslash at the very end is kept as itself. Any other escaped character stands for
    // itself, so \" gives a quote and \x gives x; for example "a\tb" in quotes gives a, a tab and
    // b.
    if (c != u'\\' || i + 1 == text.size()) {
      value += c;
      continue;
    }
    const char16_t escaped = text[++i];
    value += escaped == u'n' ? u'\n' : escaped == u'r' ? u'\r' : escaped == u't' ? u'\t' : escaped;
  }
  // Reached when no unescaped closing quote ends the text, for example "abc with only an opening
  // quote.
  throw EInvalidOperation(u"No closing quote: " + line);
}

}  // namespace

void TScriptBackend::ComponentChanged(TComponent& component, const char* property) {
  auto* form = dynamic_cast<TForm*>(&component);
  // Only the first form whose Visible becomes true starts the script. played_ is set before Play,
  // so a form shown during the script does not start it again.
  if (played_ || !form || std::string(property) != "Visible" || !form->Visible()) return;
  played_ = true;
  Play(*form);
}

void TScriptBackend::Play(TForm& form) {
  TForm::TKeepAlive keepAlive(&form);
  // Declared outside the loop, so the log lasts until Play returns; its destructor restores the
  // earlier dialog service, also when a step throws.
  std::unique_ptr<TBoxLog> boxLog;
  bool quiet = false;
  for (const String& line : Lines(script_)) {
    size_t blank = line.find(u' ');
    // With no blank, npos makes the whole line the verb.
    String verb = line.substr(0, blank);
    String argument = blank == String::npos ? String() : Trim(line.substr(blank + 1));
    if (verb == u"set") {
      // The split is at the first '=', so a value may itself contain '='.
      size_t equals = argument.find(u'=');
      if (equals == String::npos) throw EInvalidOperation(u"set needs NAME=VALUE: " + line);
      UserSetValue(Named(form, argument.substr(0, equals)),
                   StepValue(argument.substr(equals + 1), line));
    } else if (verb == u"click") {
      UserClick(Named(form, argument));
    } else if (verb == u"key") {
      TShortCut shortCut = TextToShortCut(argument);
      // A zero shortcut means the text was not understood as a key combination.
      if (!shortCut) throw EInvalidOperation(u"Not a shortcut: " + argument);
      if (!UserPressShortCut(form, shortCut))
        throw EInvalidOperation(u"Nothing in the window answers " + argument);
    } else if (verb == u"close") {
      UserClose(form);
    } else if (verb == u"save-grid") {
      const auto [name, fileName] = NameAndRest(argument);
      if (fileName.empty()) throw EInvalidOperation(u"save-grid needs VIEW PATH: " + line);
      const auto* view = dynamic_cast<const TGridTableView*>(&Named(form, name));
      if (!view) throw EInvalidOperation(name + u" is not a grid view");
      SaveGrid(*view, fileName);
    } else if (verb == u"save-boxes") {
      if (argument.empty()) throw EInvalidOperation(u"save-boxes needs PATH: " + line);
      // Resetting first lets the old log restore its earlier service before the new log installs,
      // so the new log passes boxes on to that service. Without the reset, the new log would pass
      // boxes to the old log, and the old log's destructor would then uninstall the new one.
      boxLog.reset();
      boxLog = std::make_unique<TBoxLog>(argument);
    } else if (verb == u"quiet") {
      // quiet may appear anywhere in the script, and it only stops the final print.
      quiet = true;
    } else {
      throw EInvalidOperation(u"Not a script step: " + line);
    }
  }
  if (!quiet) PrintFormState(form, output_);
}

void PrintFormState(const TForm& form, std::FILE* output) {
  for (const String& line : DescribeForm(form)) {
    std::fprintf(output, "%s\n", StringToUtf8(line).c_str());
  }
  for (const TComponent* component : form.Components()) {
    const auto* view = dynamic_cast<const TGridTableView*>(component);
    if (!view) continue;
    for (int record = 0; record < view->RecordCount(); ++record) {
      // Example row: "cxView[0]: Name=Meters Unit=m". Unlike save-grid, the texts here are printed
      // unescaped.
      String row = view->Name() + u"[" + AsciiToString(std::to_string(record)) + u"]:";
      for (const TGridColumn* column : view->Columns()) {
        row += u" " + column->Caption() + u"=" + view->DisplayText(record, *column);
      }
      std::fprintf(output, "%s\n", StringToUtf8(row).c_str());
    }
  }
  // Flushed, so everything printed reaches the stream before control returns.
  std::fflush(output);
}

}  // namespace rtl
