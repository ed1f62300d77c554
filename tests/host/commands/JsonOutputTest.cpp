// --json on every command: each line a JSON object that a JSON parser reads, numbers as numbers,
// dates in ISO 8601, and a failure as an "error" object.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "SampleSession.h"

namespace hosttest {
namespace {

using nlohmann::json;

class JsonOutputTest : public SampleSession {
 protected:
  // Every line of the command's standard output, parsed.
  std::vector<json> Objects(const std::vector<std::string>& args, int exitCode = 0) {
    // --json goes after the command's own arguments.
    std::vector<std::string> all = args;
    all.push_back("--json");
    const ChildResult result = OnSamples(all);
    // args[0] names the command in messages, so args must not be empty.
    EXPECT_EQ(result.exitCode, exitCode) << args[0] << "\n" << result.out << result.err;
    std::vector<json> objects;
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);) {
      try {
        // A line that is not JSON is a failure, but the remaining lines are still parsed.
        objects.push_back(json::parse(line));
      } catch (const json::exception& error) {
        ADD_FAILURE() << args[0] << ": " << error.what() << "\n" << line;
      }
    }
    EXPECT_FALSE(objects.empty()) << args[0] << " wrote no JSON";
    return objects;
  }

  // The first object of that type.
  static json OfType(const std::vector<json>& objects, const std::string& type) {
    // value("type", "") answers "" when the key is absent, so objects without a type are passed
    // over.
    for (const json& object : objects)
      if (object.value("type", "") == type) return object;
    ADD_FAILURE() << "no object of type " << type;
    // Indexing this empty object with [] adds a null member, so a caller's is_number() check fails
    // instead of crashing.
    return json::object();
  }
};

// regex_match needs the whole text to match: a date such as 2024-03-04, optionally followed by T
// and digits and colons.
bool IsIsoDate(const json& value) {
  return value.is_string() &&
         std::regex_match(value.get<std::string>(), std::regex(R"(\d{4}-\d\d-\d\d(T[\d:]+)?)"));
}

TEST_F(JsonOutputTest, EveryCommandWritesTypedObjects) {
  EXPECT_TRUE(OfType(Objects({"info"}), "plugin")["id"].is_number_integer());
  EXPECT_TRUE(OfType(Objects({"validate"}), "summary")["failed"].is_number_integer());
  EXPECT_TRUE(OfType(Objects({"settings"}), "key")["path"].is_string());
  EXPECT_TRUE(OfType(Objects({"version"}), "version")["qorhost"].is_string());
  EXPECT_TRUE(OfType(Objects({"import", Sample("sites.txt").string()}), "summary")["updated"]
                  .is_number_integer());
  // Site rows carry no type, so the first object is the site itself.
  EXPECT_TRUE(Objects({"sites", "--limit", "1"})[0]["SBH_VALF"].is_number());

  const json reading = OfType(Objects({"readings", "list", "--limit", "1"}), "reading");
  EXPECT_TRUE(reading["value"].is_number()) << reading;
  EXPECT_TRUE(IsIsoDate(reading["date"])) << reading;

  // The set March made here is shown, then deleted further down, so these steps must stay in this
  // order.
  EXPECT_EQ(OfType(Objects({"sets", "create", "March", "--file", "march.txt", "--folder",
                            Out().string(), "--from", "2024-03-01", "--to", "2024-03-31"}),
                   "created")["set"],
            "March");
  const json march = OfType(Objects({"sets", "show", "March"}), "set");
  EXPECT_EQ(march["from"], "2024-03-01");
  EXPECT_TRUE(march["columns"]["VALF"].is_boolean()) << march;
  EXPECT_TRUE(OfType(Objects({"sets", "list"}), "set")["output_folder"].is_null());

  const json row = OfType(Objects({"preview", "Meters"}), "row")["values"];
  EXPECT_TRUE(row["VALF"].is_number() && row["CONSUMPTION"].is_number()) << row;
  EXPECT_EQ(row["DT_RDT_DATE"], "2024-03-04") << row;
  EXPECT_TRUE(row["SITE"].is_string()) << row;

  const json result = OfType(Objects({"export", "Meters", "--verify"}), "result");
  EXPECT_EQ(result["lines"], 25);
  EXPECT_TRUE(result["error"].is_null());
  EXPECT_EQ(OfType(Objects({"edit", "Meters", "--click", "ActionSave"}), "set")["name"], "Meters");
  EXPECT_EQ(OfType(Objects({"sets", "delete", "March"}), "deleted")["set"], "March");
  // Nothing is deleted, since the sample readings start on 2024-03-04.
  EXPECT_EQ(OfType(Objects({"readings", "delete", "--to", "2024-03-03"}), "deleted")["readings"],
            0);
  // Deleting by the sample readings file removes all 25 readings.
  EXPECT_EQ(OfType(Objects({"readings", "delete", "--file", Sample("readings.csv").string()}),
                   "deleted")["readings"],
            25);
}

// A readings file that cannot be stored: one "problem" per line at fault, then the error.
TEST_F(JsonOutputTest, ReadingProblemsAreObjects) {
  const std::filesystem::path file = temp_.Root() / "bad.csv";
  std::ofstream(file)
      << "SITE,VALF,DT_RDT_DATE\n1204-0031-0007,1,2024-03-05\nx\nnope,1,2024-03-05\n";
  const std::vector<json> objects = Objects({"readings", "import", file.string()}, 1);
  ASSERT_EQ(objects.size(), 2u) << "a line that is no reading is reported before sites are sought";
  EXPECT_EQ(objects[0]["type"], "problem");
  EXPECT_EQ(objects[0]["file"], file.string());
  EXPECT_EQ(objects[0]["line"], 3);
  EXPECT_TRUE(objects[0]["error"].is_string());
  EXPECT_EQ(objects[1]["type"], "error");
  // With one problem, nothing from the file is stored.
  EXPECT_EQ(objects[1]["error"], "1 problem; nothing of " + file.string() + " was stored");
}

TEST_F(JsonOutputTest, EveryFailureIsAnErrorObject) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"export", "Nope"},
           {"preview", "Nope"},
           {"sets", "show", "Nope"},
           {"readings", "import", "/nonexistent/readings.csv"},
           {"edit", "Meters", "--set", "cxTextEditName=", "--click", "ActionSave"},
           {"sites", "--limit", "-1"},
           {"sets", "show", "Caf\xe9 \xc3 \xed\xa0\x80 \xc0\xaf"},  // not UTF-8
           {"frobnicate"}}) {
    // Usage errors (a negative --limit, an unknown command) exit 2; the other failures exit 1.
    const std::vector<json> objects =
        Objects(args, args[0] == "sites" || args[0] == "frobnicate" ? 2 : 1);
    ASSERT_FALSE(objects.empty());
    EXPECT_EQ(objects.back()["type"], "error") << args[0];
    EXPECT_TRUE(objects.back()["error"].is_string()) << args[0];
  }
}

}  // namespace
}  // namespace hosttest
