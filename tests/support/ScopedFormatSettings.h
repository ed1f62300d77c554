// Applies locale settings for the length of a test and restores the previous ones afterwards.
#pragma once

#include "SysUtils.h"

namespace rtl {

class ScopedFormatSettings {
 public:
  explicit ScopedFormatSettings(const TFormatSettings& settings = TFormatSettings())
      : saved_(FormatSettings()) {
    SetFormatSettings(settings);
  }
  ~ScopedFormatSettings() { SetFormatSettings(saved_); }
  ScopedFormatSettings(const ScopedFormatSettings&) = delete;
  ScopedFormatSettings& operator=(const ScopedFormatSettings&) = delete;

 private:
  TFormatSettings saved_;
};

// Settings that differ from the defaults in their separators and date pattern.
inline TFormatSettings Settings(char16_t decimalSeparator, String shortDateFormat,
                                char16_t dateSeparator) {
  TFormatSettings settings;
  settings.DecimalSeparator = decimalSeparator;
  settings.ShortDateFormat = std::move(shortDateFormat);
  settings.DateSeparator = dateSeparator;
  return settings;
}

}  // namespace rtl
