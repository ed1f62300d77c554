// qorhost edit NAME: opens the library's export-set editor for a stored export set. Without a
// screen the editor plays the user's steps given with --set, --click, --key and --close, in
// their order, and prints what the window shows; the command then prints the export set as the
// description holds it, and closes the window as the application does when it ends. Under
// Windows, given no steps, the editor is a real window that the user works in until closing it.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>

#include "Commands.h"
#include "Environment.h"
#include "ScriptFiles.h"
#include "TempFolder.h"
#include "WindowMessageLoop.h"
#include "contract/ExportSession.h"
#include "contract/HostText.h"
#include "report/JsonLines.h"
#include "store/HostDatabase.h"
#include "store/TimeRange.h"

namespace qorhost {

namespace {

const OptionSpec kSet{"set", "COMPONENT=VALUE",
                      "type a value into a field of the window (repeatable, played in order)"};
const OptionSpec kClick{"click", "COMPONENT", "click a button or an action (repeatable)"};
const OptionSpec kKey{"key", "SHORTCUT", "press a shortcut such as Ctrl+S (repeatable)"};
const OptionSpec kClose{"close", "", "close the window with its close button"};
const OptionSpec kYes{"yes", "", "answer Yes to the editor's questions"};
const OptionSpec kNo{"no", "", "answer No to the editor's questions"};
const OptionSpec kSkin{"skin", "NAME",
                       "the skin to pass on before the window opens (Office2007Blue, "
                       "Office2007Black, Office2007Silver, Office2007Green)"};

// A value in double quotes, so that the script takes it verbatim, blanks and line breaks
// included.
std::string Quoted(const std::string& value) {
  std::string quoted = "\"";
  for (char c : value) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (c == '\n') {
      quoted += "\\n";
    } else if (c == '\r') {
      quoted += "\\r";
    } else if (c == '\t') {
      quoted += "\\t";
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

// The steps of the command line as the forms layer's script backend reads them.
std::string ScriptOf(const Options& options) {
  std::string script;
  for (const auto& [name, value] : options.InOrder()) {
    if (name == kSet.name) {
      const size_t equals = value.find('=');
      if (equals == std::string::npos) throw UsageError("--set takes COMPONENT=VALUE");
      script += "set " + value.substr(0, equals) + "=" + Quoted(value.substr(equals + 1)) + "\n";
    } else if (name == kClick.name || name == kKey.name) {
      script += name + " " + value + "\n";
    } else if (name == kClose.name) {
      script += "close\n";
    }
  }
  return script;
}

std::string Utf8Path(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

void PrintDescriptionJson(const ExportSetRecord& set, int closedWindows) {
  JsonLinesWriter out(stdout);
  JsonObject object;
  object.Add("type", "set").Add("name", set.name);
  for (const auto& [key, text] :
       {std::pair{"description", set.description}, {"folder", set.folder}, {"file", set.fileName}})
    if (text)
      object.Add(key, *text);
    else
      object.AddNull(key);
  const int code = set.timeRange ? static_cast<int>(*set.timeRange & 0xFF) : trUpToDate;
  object.Add("range", NameOfTimeRange(code));
  for (const auto& [key, day] : {std::pair{"from", set.dateFrom}, {"to", set.dateTo}})
    if (day)
      object.Add(key, IsoDate(*day));
    else
      object.AddNull(key);
  out.Write(object);
  out.Write(JsonObject().Add("type", "result").Add("closed_windows", closedWindows));
}

std::string TextOrNone(const std::optional<std::string>& text) {
  return text && !text->empty() ? *text : "(none)";
}

void PrintDescription(const ExportSetRecord& set) {
  std::printf("Export set as the description holds it:\n");
  std::printf("  Name:          %s\n", set.name.c_str());
  std::printf("  Description:   %s\n", TextOrNone(set.description).c_str());
  std::printf("  Folder:        %s\n", TextOrNone(set.folder).c_str());
  std::printf("  File name:     %s\n", TextOrNone(set.fileName).c_str());
  const int code = set.timeRange ? static_cast<int>(*set.timeRange & 0xFF) : trUpToDate;
  std::printf("  Time range:    %s", NameOfTimeRange(code).c_str());
  if (set.dateFrom && set.dateTo) {
    std::printf(" (%s to %s)", IsoDate(*set.dateFrom).c_str(), IsoDate(*set.dateTo).c_str());
  }
  std::printf("\n");
  for (const auto& [name, value] : set.params) {
    if (name == "CopyToFolder") std::printf("  Output folder: %s\n", TextOrNone(value).c_str());
  }
}

// Passes the skin of --skin on to the library, as the application does with its own.
void PassSkin(const Options& options, ExportSession& session) {
  if (!options.Has(kSkin.name)) return;
  const std::u16string skin = FromUtf8(options.Value(kSkin.name));
  QorBStr name = QorBStrAlloc(skin.data(), static_cast<uint32_t>(skin.size()));
  session.library().setSkin(name);
  QorBStrFree(name);
}

#ifdef _WIN32
// ---- Windows, without steps to play: the editor as a real window ------------------------------
// qorhost runs the thread's message loop until the editor-closed notification ends it, then
// prints the set as the description holds it.
int RunEditWindow(const Options& options) {
  ExportSession session(options, options.Positional()[0]);
  return session.Run([&] {
    PassSkin(options, session);
    int closedWindows = 0;
    session.plugin().SetOnEditorClosed({[](void* count, TPlugin*) {
                                          ++*static_cast<int*>(count);
                                          EndWindowMessageLoop();
                                        },
                                        &closedWindows});
    try {
      session.plugin().CreateEditor();
    } catch (const std::exception& error) {
      throw std::runtime_error(std::string("cannot open the editor window: ") + error.what());
    }
    RunWindowMessageLoop();
    PrintDescription(session.desc().Record());
    session.library().close();
    std::printf("Editor windows closed: %d\n", closedWindows);
    return 0;
  });
}
#endif

int RunEdit(const Options& options) {
  if (options.Positional().size() != 1) throw UsageError("give exactly one export set NAME");
  if (options.Has(kYes.name) && options.Has(kNo.name)) throw UsageError("give --yes or --no");
  // The library's windows and message boxes read these when they first need them.
  if (options.Has(kYes.name)) SetEnvironmentVariable("LHARBEL_MESSAGEBOX_ANSWER", "Yes");
  if (options.Has(kNo.name)) SetEnvironmentVariable("LHARBEL_MESSAGEBOX_ANSWER", "No");
#ifdef _WIN32
  if (ScriptOf(options).empty()) return RunEditWindow(options);
#endif
  // The message boxes are listed in a file too: an error box fails the command.
  const TempFolder folder;
  const std::filesystem::path boxesFile = folder.Path() / "boxes.txt";
  SetEnvironmentVariable("LHARBEL_FORMS_SCRIPT", std::string(options.Json() ? "quiet\n" : "") +
                                                     "save-boxes " + Utf8Path(boxesFile) + "\n" +
                                                     ScriptOf(options));

  ExportSession session(options, options.Positional()[0]);
  PassSkin(options, session);
  int closedWindows = 0;
  session.plugin().SetOnEditorClosed(
      {[](void* count, TPlugin*) { ++*static_cast<int*>(count); }, &closedWindows});
  if (!options.Json()) std::printf("Window:\n");
  std::fflush(stdout);
  session.Run([&] { session.plugin().CreateEditor(); });
  const ExportSetRecord set = session.desc().Record();
  session.library().close();
  std::string lastError;
  for (const SavedBox& box : ReadSavedBoxes(boxesFile)) {
    if (box.kind == "Error") lastError = box.text;
    if (options.Json())
      JsonLinesWriter(stdout).Write(
          JsonObject().Add("type", "message_box").Add("kind", box.kind).Add("text", box.text));
  }
  if (options.Json()) {
    PrintDescriptionJson(set, closedWindows);
    if (!lastError.empty()) throw std::runtime_error(lastError);
    return 0;
  }
  PrintDescription(set);
  std::printf("Editor windows closed: %d\n", closedWindows);
  // The error box has shown its text on standard error already.
  return lastError.empty() ? 0 : 1;
}

const CommandRegistration kEdit(
    {.name = "edit",
     .summary = "opens the export-set editor (headless: plays the steps given)",
     .options = {kSet, kClick, kKey, kClose, kYes, kNo, kSkin},
     .arguments = "NAME",
     .example = "qorhost edit Meters --set \"cxTextEditName=Meters North\" --key Ctrl+S",
     .run = RunEdit});

}  // namespace

}  // namespace qorhost
