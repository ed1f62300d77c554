/*
 * Builds the lines of DescribeForm by asking each component for its name/value pairs and joining
 * them. A component that reports nothing adds no line.
 */
#include "forms/FormState.h"

#include "forms/Form.h"

namespace rtl {

namespace {

String DescribeComponent(const TComponent& component) {
  std::vector<std::pair<String, String>> state;
  component.DescribeState(state);
  // An empty result tells DescribeForm to skip the component.
  if (state.empty()) return String();
  String line = component.Name() + u":";
  for (size_t i = 0; i < state.size(); ++i) {
    // The first pair follows a space and later ones follow ", ". Name "ed" with Text=a and
    // Enabled=True gives "ed: Text=a, Enabled=True".
    line += (i == 0 ? u" " : u", ") + state[i].first + u"=" + state[i].second;
  }
  return line;
}

}  // namespace

std::vector<String> DescribeForm(const TForm& form) {
  std::vector<String> lines;
  if (String line = DescribeComponent(form); !line.empty()) lines.push_back(line);
  for (const TComponent* component : form.Components()) {
    if (String line = DescribeComponent(*component); !line.empty()) lines.push_back(line);
  }
  return lines;
}

}  // namespace rtl
