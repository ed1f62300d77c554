#include "forms/ScriptBackend.h"

#include <string>

#include "Application.h"
#include "forms/Form.h"
#include "forms/FormState.h"
#include "forms/Grid.h"
#include "forms/UserInput.h"

namespace rtl {

namespace {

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

TComponent& Named(TForm& form, const String& name) {
  if (TComponent* component = form.FindComponent(name)) return *component;
  throw EInvalidOperation(u"The window has no component " + name);
}

}  // namespace

void TScriptBackend::ComponentChanged(TComponent& component, const char* property) {
  auto* form = dynamic_cast<TForm*>(&component);
  if (played_ || !form || std::string(property) != "Visible" || !form->Visible()) return;
  played_ = true;
  Play(*form);
}

void TScriptBackend::Play(TForm& form) {
  TForm::TKeepAlive keepAlive(&form);
  for (const String& line : Lines(script_)) {
    size_t blank = line.find(u' ');
    String verb = line.substr(0, blank);
    String argument = blank == String::npos ? String() : Trim(line.substr(blank + 1));
    if (verb == u"set") {
      size_t equals = argument.find(u'=');
      if (equals == String::npos) throw EInvalidOperation(u"set needs NAME=VALUE: " + line);
      UserSetValue(Named(form, argument.substr(0, equals)), argument.substr(equals + 1));
    } else if (verb == u"click") {
      UserClick(Named(form, argument));
    } else if (verb == u"key") {
      TShortCut shortCut = TextToShortCut(argument);
      if (!shortCut) throw EInvalidOperation(u"Not a shortcut: " + argument);
      UserPressShortCut(form, shortCut);
    } else if (verb == u"close") {
      UserClose(form);
    } else {
      throw EInvalidOperation(u"Not a script step: " + line);
    }
  }
  PrintFormState(form, output_);
}

void PrintFormState(const TForm& form, std::FILE* output) {
  for (const String& line : DescribeForm(form)) {
    std::fprintf(output, "%s\n", StringToUtf8(line).c_str());
  }
  for (const TComponent* component : form.Components()) {
    const auto* view = dynamic_cast<const TGridTableView*>(component);
    if (!view) continue;
    for (int record = 0; record < view->RecordCount(); ++record) {
      String row = view->Name() + u"[" + AsciiToString(std::to_string(record)) + u"]:";
      for (const TGridColumn* column : view->Columns()) {
        row += u" " + column->Caption() + u"=" + view->DisplayText(record, *column);
      }
      std::fprintf(output, "%s\n", StringToUtf8(row).c_str());
    }
  }
  std::fflush(output);
}

}  // namespace rtl
