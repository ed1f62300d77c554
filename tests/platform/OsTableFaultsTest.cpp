// Failures of the registry, the special folders and the version information, injected through
// their call tables, as the code above the tables reports them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "Exception.h"
#include "FileUtils.h"
#include "Registry.h"
#include "RegistryBackend.h"
#include "ShellFolders.h"
#include "Unit_Registry.h"
#include "Unit_TxsUtils.h"
#include "VersionInfo.h"
#include "platform/HandMadeVersionBlock.h"
#include "support/Raised.h"

namespace {

using rtl::String;
using rtl::registry::RegistryCalls;
using rtl::registry::Value;

using testsupport::Raised;

// What the action tells the person running the program, line ends as "\n".
std::string ToldDuring(const std::function<void()>& action) {
  // CaptureStderr redirects standard error until GetCapturedStderr is called, so whatever the
  // action writes in between is collected and not shown.
  testing::internal::CaptureStderr();
  action();
  std::string told = testing::internal::GetCapturedStderr();
  // Every carriage return is dropped so the expectations are the same wherever the program writes
  // "\r\n"; for example "a\r\nb\r\n" becomes "a\nb\n".
  told.erase(std::remove(told.begin(), told.end(), '\r'), told.end());
  return told;
}

// ---- Registry ----------------------------------------------------------------------------------

const String kKey = u"\\Software\\D\\3.2";
// kSection is a section below kKey; the expected error messages for section writes name only the
// value, never this section.
const String kSection = u"Import 1. Harbel";
// The fake backend raises this text as it stands, and the cases expect to see it again in the
// messages of the code above the table.
const std::string kUnreadable =
    "Cannot read \"/cfg/registry/HKEY_CURRENT_USER.reg\": Permission denied";
// Handed back by lastWriteFailure as the backend's reason; the expected messages show it after
// "Failed to set data for '<value>': ".
const std::string kDenied = "HKEY_CURRENT_USER\\Software\\D\\3.2: Access is denied.";

// A registry whose keys all exist and hold no values, failing as a test sets it.
struct FaultyRegistry {
  // Checked by Look at the start of every call in the table except lastWriteFailure, so an
  // unreadable store fails even keyExists.
  std::string unreadable;      // when set, every look at the store raises ERegistryException
  // Read only by createKey, which reports failure by returning false and raises nothing itself.
  bool keysFail = false;       // keys cannot be created
  bool writesFail = false;     // values cannot be written
  // When false, readValue answers std::nullopt for every name, so every value reads as absent.
  bool numbersStored = false;  // every value is a number
  // Stays empty unless a case sets it; the case "a write refused without a reason" shows that an
  // empty reason adds nothing to the message.
  std::string reason;          // why the last write failed, as the backend says it

  // The context is the `this` that Calls stores in the table, so the FaultyRegistry must outlive
  // the table it built.
  static FaultyRegistry& Of(void* context) { return *static_cast<FaultyRegistry*>(context); }
  // Throwing here, before any answer is given, makes the failure reach whatever operation is
  // running at the time, including the TRegIniFile constructor.
  static void Look(void* context) {
    if (!Of(context).unreadable.empty())
      throw rtl::ERegistryException(rtl::Utf8ToString(Of(context).unreadable));
  }

  // The table holds a pointer to this object, so each test declares its ScopedRegistryOs after the
  // FaultyRegistry; the scope then ends first and the pointer is never used after the object is
  // gone.
  RegistryCalls Calls() {
    return {
        .name = "faulty",
        .context = this,
        .keyExists = [](void* c, const String&) { return Look(c), true; },
        .createKey = [](void* c, const String&) { return Look(c), !Of(c).keysFail; },
        .deleteKey = [](void* c, const String&) { return Look(c), false; },
        .subKeyNames = [](void* c, const String&) { return Look(c), std::vector<String>(); },
        .valueNames = [](void* c, const String&) { return Look(c), std::vector<String>(); },
        .readValue =
            [](void* c, const String&, const String&) {
              // Look runs first, so an unreadable store wins over numbersStored.
              Look(c);
              // With numbersStored set, every name reads as the DWORD 7, which is how a string
              // read is made to meet a value of the wrong type.
              return Of(c).numbersStored ? std::optional<Value>(rtl::registry::DwordValue(7))
                                         : std::nullopt;
            },
        .writeValue = [](void* c, const String&, const String&,
                         const Value&) { return Look(c), !Of(c).writesFail; },
        .deleteValue = [](void* c, const String&, const String&) { return Look(c), false; },
        .lastWriteFailure = [](void* c) { return rtl::Utf8ToString(Of(c).reason); },
    };
  }
};

// Each case arms its fault at a chosen point, before or after the key is opened, and checks the
// exact message of the exception that reaches the caller.
TEST(OsTableFaultsTest, RegistryFailuresReachTheCallerWithTheBackendsReason) {
  struct Case {
    const char* fault;
    std::function<void(FaultyRegistry&)> act;
    std::string raised;
  };
  const Case cases[] = {
      {"store unreadable when the key opens",
       [](FaultyRegistry& r) {
         // Armed before construction, so the TRegIniFile constructor itself raises and the rest of
         // the action never runs.
         r.unreadable = kUnreadable;
         rtl::TRegIniFile settings(kKey);
       },
       kUnreadable},
      {"store unreadable when a text is read",
       [](FaultyRegistry& r) {
         // The key opens while the store is still readable; only the read that follows meets the
         // fault.
         rtl::TRegIniFile settings(kKey);
         r.unreadable = kUnreadable;
         settings.ReadString(kSection, u"MRU Folder", u"default");
       },
       kUnreadable},
      {"store unreadable when a number is read",
       [](FaultyRegistry& r) {
         rtl::TRegistry registry;
         // Opening without creating works because keyExists answers true for every path.
         registry.OpenKey(kKey, false);
         r.unreadable = kUnreadable;
         registry.ReadInteger(u"Width");
       },
       kUnreadable},
      {"a text cannot be written",
       [](FaultyRegistry& r) {
         rtl::TRegIniFile settings(kKey);
         // The reason is set together with the failure, and the expected message appends it after
         // the name of the value.
         r.writesFail = true;
         r.reason = kDenied;
         settings.WriteString(kSection, u"MRU Folder", u"/data");
       },
       "Failed to set data for 'MRU Folder': " + kDenied},
      {"a number cannot be written",
       [](FaultyRegistry& r) {
         rtl::TRegistry registry;
         registry.OpenKey(kKey, true);
         r.writesFail = true;
         r.reason = kDenied;
         // WriteInteger reports its failure in the same form as WriteString, naming 'Width'.
         registry.WriteInteger(u"Width", 640);
       },
       "Failed to set data for 'Width': " + kDenied},
      {"the section cannot be made",
       [](FaultyRegistry& r) {
         rtl::TRegIniFile settings(kKey);
         // createKey now fails while the section is made, yet the expected message is the same as
         // for a refused value write and names 'MRU Folder'.
         r.keysFail = true;
         r.reason = kDenied;
         settings.WriteString(kSection, u"MRU Folder", u"/data");
       },
       "Failed to set data for 'MRU Folder': " + kDenied},
      {"a write refused without a reason",
       [](FaultyRegistry& r) {
         rtl::TRegIniFile settings(kKey);
         r.writesFail = true;
         // reason stays empty, and the expected message ends at the value's name with no ": "
         // after it.
         settings.WriteString(kSection, u"MRU Folder", u"/data");
       },
       "Failed to set data for 'MRU Folder'"},
  };
  // Each case gets a fresh FaultyRegistry and table, so faults armed by one case never carry over
  // to the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    FaultyRegistry registry;
    const rtl::registry::ScopedRegistryOs scoped(registry.Calls());
    // Raised runs the action and gives the text of what it threw, which must equal the case's text
    // exactly.
    EXPECT_EQ(Raised([&] { c.act(registry); }), c.raised);
  }
}

// The library's settings never stop the work: it tells once what is wrong and goes on.
TEST(OsTableFaultsTest, TheLibrarysSettingsTellOnceWhyAFolderIsNotRemembered) {
  // armBeforeStart runs before CreateRegCurrentUser and armAfterStart runs after it; either may be
  // nullptr, and the loop checks before calling.
  struct Case {
    const char* fault;
    std::function<void(FaultyRegistry&)> armBeforeStart;
    std::function<void(FaultyRegistry&)> armAfterStart;
    std::string toldAtStart;
    std::string toldOnWrite;
  };
  // Start of what a failed write tells; the case decides what follows it.
  const std::string notRemembered = "The folder \"/data\" could not be remembered: ";
  const Case cases[] = {
      {"store unreadable", [](FaultyRegistry& r) { r.unreadable = kUnreadable; }, nullptr,
       "Settings are not used: " + kUnreadable +
           ". The file is left as it is; repair or remove it to keep settings again.\n",
       ""},
      {"key cannot be created",
       [](FaultyRegistry& r) {
         // With keys failing from the start, start-up tells nothing; the write then tells only the
         // backend's reason after the prefix, without the "Failed to set data" text that the
         // values case shows.
         r.keysFail = true;
         r.reason = kDenied;
       },
       nullptr, "", notRemembered + kDenied + "\n"},
      {"values cannot be written", nullptr,
       [](FaultyRegistry& r) {
         r.writesFail = true;
         r.reason = kDenied;
       },
       "", notRemembered + "Failed to set data for 'MRU Folder': " + kDenied + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    FaultyRegistry registry;
    const rtl::registry::ScopedRegistryOs scoped(registry.Calls());
    if (c.armBeforeStart) c.armBeforeStart(registry);
    // The start-up message is checked separately from the write messages, so a store that is
    // unreadable at start-up is told only there and never again on writes.
    EXPECT_EQ(ToldDuring(harbel::CreateRegCurrentUser), c.toldAtStart);
    if (c.armAfterStart) c.armAfterStart(registry);
    harbel::TRegCurrentUser& settings = *harbel::RegCurrentUser();
    // The same write is made twice; the first may tell, the second must tell nothing, which is the
    // "once" rule.
    const auto write = [&] { settings.WriteString(kSection, u"MRU Folder", u"/data"); };
    EXPECT_EQ(ToldDuring(write), c.toldOnWrite);
    EXPECT_EQ(ToldDuring(write), "");
    // Destroyed inside the loop so the next case's CreateRegCurrentUser starts again while the
    // previous case's registry table is already gone.
    harbel::DestroyRegCurrentUser();
  }
}

// A store damaged after start-up gives the default folder, told once, and the work goes on; a
// value of another type is still the error of the operation that reads it.
TEST(OsTableFaultsTest, TheLibrarysSettingsGiveTheDefaultFolderWhenTheStoreCannotBeRead) {
  // The store works at start-up, so CreateRegCurrentUser tells nothing here.
  FaultyRegistry registry;
  const rtl::registry::ScopedRegistryOs scoped(registry.Calls());
  harbel::CreateRegCurrentUser();
  String folder;
  // The lambda assigns `folder` only when ReadString returns, so a raised error leaves it
  // unchanged.
  const auto read = [&] {
    folder = harbel::RegCurrentUser()->ReadString(kSection, u"MRU Folder", u"/default");
  };
  // A DWORD where a text is asked is still raised as the operation's own error; no default is
  // given in its place.
  registry.numbersStored = true;
  EXPECT_EQ(Raised(read), "Invalid data type for 'MRU Folder'");
  // From here every look at the store raises, and the read tells why and gives its default
  // "/default" instead of raising.
  registry.unreadable = kUnreadable;
  EXPECT_EQ(ToldDuring(read), "The remembered folder could not be read: " + kUnreadable +
                                  ". The default folder is used instead.\n");
  EXPECT_EQ(folder, u"/default");
  // A second read of the unreadable store tells nothing more.
  EXPECT_EQ(ToldDuring(read), "");
  harbel::DestroyRegCurrentUser();
}

// ---- Special folders ---------------------------------------------------------------------------

// Gives every folder as /folders/<id>, except the one that fails.
struct FaultyFolders {
  // The csidl whose lookup fails; each test sets it from its case.
  int failing = 0;

  rtl::ShellFolderCalls Calls() {
    // The callback writes the path and a terminating zero into the caller's buffer and answers
    // true, or answers false for the failing folder or a buffer that is too small.
    return {"faulty", this, [](void* context, int csidl, char16_t* buffer, size_t capacity) {
              if (csidl == static_cast<FaultyFolders*>(context)->failing) return false;
              // The folder's id is written in decimal after "/folders/".
              const String path = u"/folders/" + rtl::AsciiToString(std::to_string(csidl));
              // The path and its terminating zero must both fit; "/folders/26" has 11 characters,
              // so it needs a capacity of at least 12.
              if (path.size() >= capacity) return false;
              std::copy(path.begin(), path.end(), buffer);
              buffer[path.size()] = 0;
              return true;
            }};
  }
};

// Each case makes one folder fail, checks that its lookup raises an error naming the lookup
// function, and checks that the other folder still comes back with the path delimiter appended.
TEST(OsTableFaultsTest, AFolderTheShellCannotGiveIsNamedInTheError) {
  struct Case {
    int failing;
    String (*lookup)();
    std::string raised;
    String (*other)();
    String otherPath;  // given with the delimiter of the OS after it
  };
  // Each case's otherPath is the id of the other folder as FaultyFolders formats it, so the two
  // rows check each other.
  const Case cases[] = {
      {rtl::CSIDL_APPDATA, harbel::GetAppDataPath, "App Error : GetAppDataPath",
       harbel::GetPersonalPath, u"/folders/5"},
      {rtl::CSIDL_PERSONAL, harbel::GetPersonalPath, "App Error : GetPersonalPath",
       harbel::GetAppDataPath, u"/folders/26"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raised);
    FaultyFolders folders{c.failing};
    const rtl::ScopedShellFoldersOs scoped(folders.Calls());
    // The return value is thrown away; only the raised text matters.
    EXPECT_EQ(Raised([&] { c.lookup(); }), c.raised);
    // The other folder still works, so a failure affects only the lookup it belongs to.
    EXPECT_EQ(c.other(), c.otherPath + rtl::PathDelim());
  }
}

// ---- Version information -----------------------------------------------------------------------

// Serves the hand-made block for every file, failing one step as a test sets it.
struct FaultyVersionInfo {
  // Each step names one call in the table: the size query, the read of the block, and a query for
  // a value inside it.
  enum class Step { None, Size, Read, Query };
  Step failing = Step::None;
  // Compared only when failing is Step::Query, and then only that one path fails.
  String failingPath;  // the query that fails
  // All three calls serve this block, so a read that succeeds sees a well-formed block.
  std::string block = testsupport::HandMadeVersionBlock();

  static FaultyVersionInfo& Of(void* context) { return *static_cast<FaultyVersionInfo*>(context); }

  rtl::VersionInfoCalls Calls() {
    return {
        "faulty",
        this,
        [](void* c, const String&) -> uint32_t {
          // A size of 0 stands for a file with no version block.
          return Of(c).failing == Step::Size ? 0 : static_cast<uint32_t>(Of(c).block.size());
        },
        [](void* c, const String&, uint32_t size, void* data) {
          if (Of(c).failing == Step::Read) return false;
          // At most the smaller of the caller's size and the block's size is copied, so a smaller
          // buffer gets a truncated block rather than bytes written past its end.
          std::memcpy(data, Of(c).block.data(), std::min<size_t>(size, Of(c).block.size()));
          return true;
        },
        [](void* c, const void* block, rtl::StringView path, const void** value, uint32_t* length) {
          // Queries for other paths go on to the native implementation, which reads the hand-made
          // block as it would read a real one.
          if (Of(c).failing == Step::Query && path == Of(c).failingPath) return false;
          const rtl::VersionInfoCalls& native = rtl::NativeVersionInfoOs();
          return native.queryValue(native.context, block, path, value, length);
        },
    };
  }
};

// ReadVersionInfo must raise "App Error : ReadVersionInfo" when the block is missing, unreadable
// or has no fixed part, and must still succeed when only the translation list is missing.
TEST(OsTableFaultsTest, VersionInformationThatCannotBeReadStopsTheStartUp) {
  using Step = FaultyVersionInfo::Step;
  struct Case {
    const char* fault;
    Step failing;
    String failingPath;
    std::string raised;  // empty: read, giving 3.2.1.7 and the description
    String description;
  };
  const Case cases[] = {
      {"none", Step::None, u"", "", u"D"},
      {"no block", Step::Size, u"", "App Error : ReadVersionInfo", u""},
      {"block unreadable", Step::Read, u"", "App Error : ReadVersionInfo", u""},
      {"no fixed part", Step::Query, u"\\", "App Error : ReadVersionInfo", u""},
      // Without a translation list the version still counts; the description stays empty.
      {"no translation list", Step::Query, u"\\VarFileInfo\\Translation", "", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    // Aggregate initialization sets failing and failingPath and leaves block at its default, the
    // hand-made block.
    FaultyVersionInfo info{c.failing, c.failingPath};
    const rtl::ScopedVersionInfoOs scoped(info.Calls());
    harbel::TFileVersion version;
    // Starting from "unset" shows that the translation-list case really clears the description
    // instead of leaving it alone.
    String description = u"unset";
    const std::string raised =
        Raised([&] { harbel::ReadVersionInfo(u"host.exe", version, description); });
    // Failing cases stop after the message; the version fields are only checked when the read
    // succeeds.
    if (!c.raised.empty()) {
      EXPECT_EQ(raised, c.raised);
      continue;
    }
    // Raised gives this text when the action returns normally.
    EXPECT_EQ(raised, "(nothing raised)");
    EXPECT_EQ((std::vector<int>{version.Major, version.Minor, version.Release, version.Build}),
              (std::vector<int>{3, 2, 1, 7}));
    EXPECT_EQ(description, c.description);
  }
}

}  // namespace
