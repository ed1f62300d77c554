#include "posix/PosixLocale.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace rtl::posix {
namespace {

// What the settings fall back to for the C/POSIX locale: the usual defaults of the host OS.
constexpr char16_t kDefaultDecimalSeparator = u'.';
constexpr char16_t kDefaultShortDateFormat[] = u"M/d/yyyy";

// The locale name the C library resolves for a category: LC_ALL, then the category's own
// variable, then LANG (the first one set and not empty).
std::string_view UserLocaleName(const char* categoryVariable) {
  for (const char* name : {"LC_ALL", categoryVariable, "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

bool IsCLocale(std::string_view name) {
  return name == "C" || name == "POSIX" || name.starts_with("C.");
}

// The user's locale for one category, or 0 when it is the C locale or not installed.
class UserLocale {
 public:
  UserLocale(int categoryMask, const char* categoryVariable) {
    if (!IsCLocale(UserLocaleName(categoryVariable))) {
      locale_ = newlocale(categoryMask, "", static_cast<locale_t>(0));
    }
  }
  ~UserLocale() {
    if (locale_ != static_cast<locale_t>(0)) freelocale(locale_);
  }
  UserLocale(const UserLocale&) = delete;
  UserLocale& operator=(const UserLocale&) = delete;

  bool Available() const { return locale_ != static_cast<locale_t>(0); }
  std::string_view Info(nl_item item) const {
    const char* text = nl_langinfo_l(item, locale_);
    return text != nullptr ? text : "";
  }

 private:
  locale_t locale_ = static_cast<locale_t>(0);
};

// The platform's token for each strftime conversion of a date part.
struct DateConversion {
  char conversion;
  const char16_t* token;
};
constexpr DateConversion kDateConversions[] = {
    {'d', u"dd"}, {'e', u"d"},        {'m', u"MM"},         {'Y', u"yyyy"},
    {'y', u"yy"}, {'D', u"MM/dd/yy"}, {'F', u"yyyy-MM-dd"},
};

bool HasDayMonthAndYear(StringView pattern) {
  auto has = [&](char16_t letter) { return pattern.find(letter) != StringView::npos; };
  return has(u'd') && has(u'M') && has(u'y');
}

}  // namespace

String ShortDateFormatFromStrftime(std::string_view format) {
  String pattern;
  std::string literal;  // UTF-8 text between conversions
  auto flushLiteral = [&] {
    pattern += Utf8ToString(literal);
    literal.clear();
  };
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      literal += format[i];
      continue;
    }
    // Skip glibc's flags and the E/O modifiers: %-d, %Ey and the like name the same part.
    size_t j = i + 1;
    while (j < format.size() &&
           std::string_view("-_0^#EO").find(format[j]) != std::string_view::npos) {
      ++j;
    }
    if (j >= format.size()) break;
    flushLiteral();
    char conversion = format[j];
    // A stripped flag turns %-d and %-m into their unpadded forms.
    bool unpadded = j > i + 1 && format[i + 1] == '-';
    if (unpadded && conversion == 'd') {
      pattern += u"d";
    } else if (unpadded && conversion == 'm') {
      pattern += u"M";
    } else if (conversion == '%') {
      pattern += u'%';
    } else {
      for (const DateConversion& known : kDateConversions) {
        if (known.conversion == conversion) pattern += known.token;
      }
    }
    i = j;
  }
  flushLiteral();
  return pattern;
}

char16_t LocaleDecimalSeparator() {
  UserLocale locale(LC_NUMERIC_MASK, "LC_NUMERIC");
  if (!locale.Available()) return kDefaultDecimalSeparator;
  String radix = Utf8ToString(locale.Info(RADIXCHAR));
  return radix.empty() ? kDefaultDecimalSeparator : radix.front();
}

String LocaleShortDateFormat() {
  UserLocale locale(LC_TIME_MASK, "LC_TIME");
  if (!locale.Available()) return kDefaultShortDateFormat;
  String pattern = ShortDateFormatFromStrftime(locale.Info(D_FMT));
  return HasDayMonthAndYear(pattern) ? pattern : String(kDefaultShortDateFormat);
}

}  // namespace rtl::posix
