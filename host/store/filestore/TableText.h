// The text form of qorhost's tables in its plain data file: UTF-8, one record per line, fields
// separated by tabs. A field is "-" (NULL), "i" and a whole number, "r" and a real number in its
// shortest exact form, or "s" and a text in which backslash, tab, line feed and carriage return
// are written \\, \t, \n and \r.
//
//   qorhost data 1
//   last <site id> <reading id> <export set id>
//   site <id> <value of each site field>
//   reading <id> <site id> <value> <date>
//   set <id> <name> <plug-in id> <folder> <file name> <description> <first switch>
//       <second switch> <numeric setting> <time range> <date from> <date to>
//   column <set id> <name> <enabled>
//   param <set id> <name> <value>
#pragma once

#include <string>
#include <string_view>

#include "Database.h"

namespace qorhost {

std::string WriteTables(const Tables& tables);
// Raises DatabaseError naming `source` and the line when the text is not such a file.
Tables ReadTables(std::string_view text, const std::string& source);

}  // namespace qorhost
