/*
 * Validates an import's field list and match rule against the store's fields before anything is
 * written. The first problem raises std::runtime_error naming the field.
 */
#include "SiteStore.h"

#include <algorithm>
#include <stdexcept>

namespace qorhost {

void CheckSiteImport(const std::vector<std::string>& storeFields,
                     const std::vector<std::string>& fields, const SiteMatchRule& rule) {
  const auto known = [&](const std::string& name) {
    return std::find(storeFields.begin(), storeFields.end(), name) != storeFields.end();
  };
  if (fields.empty()) throw std::runtime_error("No site fields to import");
  for (size_t i = 0; i < fields.size(); ++i) {
    if (!known(fields[i])) throw std::runtime_error("Unknown site field '" + fields[i] + "'");
    // Only the fields before i are searched, so a repeat is reported at its second place. For
    // example, {SITE, STREET, SITE} fails at index 2 naming SITE.
    if (std::find(fields.begin(), fields.begin() + static_cast<long>(i), fields[i]) !=
        fields.begin() + static_cast<long>(i))
      throw std::runtime_error("Site field '" + fields[i] + "' is mapped twice");
  }
  // Without updateExisting, sourceField and targetField are not checked at all.
  if (rule.updateExisting) {
    if (std::find(fields.begin(), fields.end(), rule.sourceField) == fields.end())
      throw std::runtime_error("Search field '" + rule.sourceField + "' is not imported");
    if (!known(rule.targetField))
      throw std::runtime_error("Unknown site field '" + rule.targetField + "'");
  }
}

}  // namespace qorhost
