// Window definitions: the declarative text that lists a window's components, their properties
// and the names of the handlers their events call. The text looks like this:
//
//   object FormX: TFormX            the window itself
//     Caption = @ExportSetCaption   a text of the string table
//     ClientWidth = 557
//     OnCreate = FormCreate         a handler, by name
//     object ButtonOk: TBarButton   a component owned by the window, nested in its container
//       Hint = 'literal text'       '' stands for one quote
//       Action = ActionOk           a reference to another component of the window
//       Glyphs = (help delete)      a list
//       Options = [ReadOnly, Sizing]  a set
//     end
//   end
//
// A derived window's definition starts with "inherited" instead of "object" and adds to the
// definition of its base. Lines starting with // are comments.
#pragma once

#include <cstdint>
#include <vector>

#include "Exception.h"
#include "String.h"

namespace rtl {

// A definition that cannot be read: "Error reading X.Y: Property Y does not exist" and the like.
class EReadError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};

struct TPropertyValue {
  enum class Kind { Integer, String, TextRef, Identifier, List };
  Kind kind = Kind::Identifier;
  int64_t integer = 0;
  String text;  // String: the literal; TextRef: the string-table name; Identifier: the name
  std::vector<TPropertyValue> items;  // List
};

struct TDefinitionNode {
  bool inherited = false;
  String name;
  String className;
  int line = 0;
  std::vector<std::pair<String, TPropertyValue>> properties;
  std::vector<TDefinitionNode> children;
};

// Parses one definition; raises EReadError naming the line of the first error.
TDefinitionNode ParseDefinition(StringView text);

}  // namespace rtl
