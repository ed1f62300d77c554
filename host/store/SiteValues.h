// Site values between the plug-in's variants, people and scripts.
#pragma once

#include <string>
#include <string_view>

#include "SiteStore.h"
#include "Unit_PluginTypes.h"
#include "report/JsonLines.h"

namespace qorhost {

// A record value as the store keeps it: Null and Empty become NULL, whole numbers and Booleans
// (1 or 0) whole numbers, doubles and dates real numbers, text UTF-8.
SiteValue ToSiteValue(const QorVariant& value);
// ToSiteValue into `target`, reusing the storage of the text it holds.
void AssignSiteValue(const QorVariant& value, SiteValue& target);

// For a table: text as it is, numbers in their shortest exact form (123, 12.5), NULL empty.
std::string SiteValueText(const SiteValue& value);

// Adds the value as a JSON string, number or null.
void AddSiteValue(JsonObject& object, std::string_view key, const SiteValue& value);

}  // namespace qorhost
