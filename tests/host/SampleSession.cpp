/*
 * Builds the samples session in SetUp: it imports the sites, then the readings, then creates the
 * Meters export set writing into Out(). Each step runs as a qorhost child, and a non-zero exit
 * stops the test and shows the child's output. Every run starts from Env, and extra entries given
 * to Qorhost override it. OnSamples puts --db and the session's database before the given
 * arguments.
 */
#include "SampleSession.h"

namespace hosttest {

std::filesystem::path SampleSession::Sample(const std::string& name) {
  return std::filesystem::path(SOURCE_ROOT) / "samples" / name;
}

void SampleSession::SetUp() {
  UserFolders::SetUp();
  std::filesystem::create_directories(Out());
  for (const std::vector<std::string>& step : std::vector<std::vector<std::string>>{
           {"import", Sample("sites.txt").string()},
           {"readings", "import", Sample("readings.csv").string()},
           {"sets", "create", "Meters", "--folder", Out().string(), "--file", "billing.txt"}}) {
    const ChildResult result = OnSamples(step);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  }
}

Environment SampleSession::Env() const {
  Environment environment = QorhostEnvironment();
  // QORHOST_DB is removed, so only the --db argument chooses the database.
  environment["QORHOST_DB"] = std::nullopt;
  return environment;
}

ChildResult SampleSession::Qorhost(const std::vector<std::string>& args,
                                   const Environment& extra) const {
  Environment environment = Env();
  for (const auto& [name, value] : extra) environment[name] = value;
  return RunChild(QORHOST_PATH, args, environment);
}

ChildResult SampleSession::OnSamples(const std::vector<std::string>& args) const {
  std::vector<std::string> all = {"--db", Database().string()};
  all.insert(all.end(), args.begin(), args.end());
  return Qorhost(all);
}

}  // namespace hosttest
