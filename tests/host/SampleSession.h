// Test fixture: qorhost run as a child process on a database of the shipped samples (the meter
// sites, their readings and an export set "Meters" writing out/billing.txt).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "UserFolders.h"
#include "support/TextContains.h"

namespace hosttest {

class SampleSession : public UserFolders {
 protected:
  void SetUp() override;

  std::filesystem::path Database() const { return temp_.Root() / "qorhost.db"; }
  std::filesystem::path Out() const { return temp_.Root() / "out"; }
  static std::filesystem::path Sample(const std::string& name);

  // The environment of every run: the test's user folders, the C locale, Windows-1252, no
  // scripted answer.
  Environment Env() const;
  // qorhost with exactly these arguments.
  ChildResult Qorhost(const std::vector<std::string>& args, const Environment& extra = {}) const;
  // qorhost with --db naming the samples' database first.
  ChildResult OnSamples(const std::vector<std::string>& args) const;
};

using testsupport::Contains;

}  // namespace hosttest
