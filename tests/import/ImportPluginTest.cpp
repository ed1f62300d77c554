// The import plug-in as a host drives it: default parameters, loading a billing file, and
// reading its records one by one with their messages and failure texts.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "FileUtils.h"
#include "Unit_Billing_Columns.h"
#include "Unit_Billing_TxtUtils.h"
#include "Unit_PluginImport1HarbelText.h"
#include "Unit_Registry.h"
#include "support/OsErrorCodes.h"
#include "support/ScopedFormatSettings.h"
#include "support/ScopedUserFolders.h"

namespace {

using harbel::TPluginImport1HarbelText;
using rtl::String;

// Values per record, one for each field map entry the plugin writes.
constexpr int kValues = 11;
// The registry section where the plugin keeps the folder it last opened.
const String kSection = u"Import 1. Harbel";

// A null pointer reads as empty text; the length is given separately.
std::string Utf8(const char16_t* text, uint32_t length) {
  return rtl::StringToUtf8(rtl::StringView(text ? text : u"", length));
}

// A variant's type and value as one comparable text: "S:abc", "D:12", "Null", "B:true", ...
std::string Show(const QorVariant& v) {
  switch (v.vt) {
    case qvtEmpty:
      return "Empty";
    case qvtNull:
      return "Null";
    case qvtInteger:
      return "I:" + std::to_string(v.intVal);
    // std::to_string writes six decimals; trailing zeros and then a bare point are cut, so 17.0
    // shows as "D:17", 0.0 as "D:0" and 1.5 as "D:1.5".
    case qvtDouble: {
      std::string text = std::to_string(v.dblVal);
      text.erase(text.find_last_not_of('0') + 1);
      if (text.back() == '.') text.pop_back();
      return "D:" + text;
    }
    case qvtBoolean:
      return v.boolVal ? "B:true" : "B:false";
    case qvtString:
      return "S:" + Utf8(v.strVal, QorBStrLength(v.strVal));
    default:
      // Any other variant type shows its type number.
      return "vt " + std::to_string(v.vt);
  }
}

void SetString(QorVariant& v, rtl::StringView text) {
  // Clearing first releases whatever the variant held before the new string is allocated into it.
  QorVariantClear(&v);
  v.vt = qvtString;
  v.strVal = QorBStrAlloc(text.data(), static_cast<uint32_t>(text.size()));
}

// The host's parameter list: remembers every SetValue in order.
class RecordingParamList : public TD4ParamList {
 public:
  // Each pair is the option's name and its value as Show writes it.
  std::vector<std::pair<std::string, std::string>> set;

  void Unused1() override {}
  void SetValue(const char16_t* name, const QorVariant* value) override {
    set.emplace_back(rtl::StringToUtf8(name), Show(*value));
  }
  void Unused3() override {}
  void Unused4() override {}
  // Every option read answers Null, as if the host had nothing stored.
  void GetValue(const char16_t*, QorVariant* result) override {
    QorVariantClear(result);
    result->vt = qvtNull;
  }
};

// A parameter block as a host lays it out, with a field map of more than the 11 entries needed.
struct HostParams {
  TImportParams block{};
  // Zero-initialised, so any entry the plugin does not write keeps a null FieldName.
  TFieldMapEntry fieldMap[16]{};
  RecordingParamList paramList;

  HostParams() {
    block.FieldMap = fieldMap;
    block.ParamList = &paramList;
  }
  // Releases the three variants and the field names of all 16 entries.
  ~HostParams() {
    QorVariantClear(&block.Folder);
    QorVariantClear(&block.FileName);
    QorVariantClear(&block.Third);
    for (TFieldMapEntry& entry : fieldMap) QorBStrFree(entry.FieldName);
  }
  // The block points at this object's own fieldMap and paramList, so a copy would point at the
  // original's members and free its strings a second time.
  HostParams(const HostParams&) = delete;
  HostParams& operator=(const HostParams&) = delete;
};

// One record's eleven variants, reused across ReadRecord calls and cleared when the record is
// destroyed.
struct Record {
  QorVariant values[kValues];
  Record() {
    for (QorVariant& v : values) QorVariantInit(&v);
  }
  ~Record() {
    for (QorVariant& v : values) QorVariantClear(&v);
  }
  // The member named Show hides the free function, so the call names the global one.
  std::string Show(int index) const { return ::Show(values[index]); }
};

// A billing line with the given texts in columns 0 to 14 (import widths), blank-padded.
String BillingLine(const std::vector<String>& columns) {
  const harbel::TColumnWidths& widths = harbel::ImportColumnWidths();
  String line;
  for (size_t i = 0; i < widths.size(); ++i)
    line += harbel::TImportTxtUtils::PadRight(i < columns.size() ? columns[i] : u"", widths[i]);
  return line;
}

// A valid line: column 1's serial shows as values 1 and 10, "0012" as STREETNO1 "12", "00000" as a
// Null STREETNO2, and the default adc "000017" as ADC_VALF 17.
String SiteLine(const String& siteId, const String& adc = u"000017") {
  return BillingLine({siteId, u"00471100", u"", u"Calle Mayor", u"0012", u"00000",
                      u"Jos\u00e9 Mu\u00f1oz", u"Cellar", adc, u"001234", u"000000", u"000000",
                      u"0000000000005", u"", u"00000"});
}

class ImportPluginTest : public testing::Test {
 protected:
  ImportPluginTest() {
    // A registry for the current user exists for each test and is destroyed in the destructor.
    harbel::CreateRegCurrentUser();
    // The plugin passes the given pointer back, so self is cast back to this fixture to record
    // each message as UTF-8.
    plugin_.SetOnMessage({[](void* self, const char16_t* text) {
                            static_cast<ImportPluginTest*>(self)->messages_.push_back(
                                rtl::StringToUtf8(text));
                          },
                          this});
  }
  ~ImportPluginTest() override { harbel::DestroyRegCurrentUser(); }

  // Writes the lines as a Windows-1252 file with CR LF line ends.
  String WriteFile(const std::string& name, const std::vector<String>& lines) {
    std::string bytes;
    for (const String& line : lines) {
      // Each char16_t becomes one byte, which holds é and ñ as Windows-1252 does.
      for (char16_t c : line) bytes += static_cast<char>(c);  // Latin-1 range only
      bytes += "\r\n";
    }
    user_.Temp().WriteBytes(name, bytes);
    // The folder the file was written to, for OpenSource to join with the file name.
    return user_.Temp().Path();
  }

  bool Open(const String& folder, const String& fileName) {
    // A new block for each call, with only Folder and FileName set.
    HostParams params;
    SetString(params.block.Folder, folder);
    SetString(params.block.FileName, fileName);
    return plugin_.OpenSource(&params.block);
  }

  std::string ErrorText() {
    QorBStr text = nullptr;
    // GetErrorText allocates a string that the caller frees; it is empty when the last call did
    // not fail.
    plugin_.GetErrorText(&text);
    const std::string result = Utf8(text, QorBStrLength(text));
    QorBStrFree(text);
    return result;
  }

  String Remembered() {
    return harbel::RegCurrentUser()->ReadString(kSection, u"MRU Folder", u"<none>");
  }

  testsupport::ScopedUserFolders user_;
  rtl::ScopedFormatSettings locale_;  // '.' as the decimal separator
  TPluginImport1HarbelText plugin_;
  std::vector<std::string> messages_;
};

TEST_F(ImportPluginTest, DefaultParamsFillTheBlockTheOptionsAndTheFieldMap) {
  HostParams params;
  // Non-default values, to show which parts GetDefaultParams resets and which it leaves alone.
  params.block.Reserved = 5;
  std::memset(params.block.HostData, 0xAB, sizeof params.block.HostData);
  SetString(params.block.FileName, u"old.txt");
  SetString(params.block.Third, u"old");

  plugin_.GetDefaultParams(&params.block);

  EXPECT_EQ(params.block.Reserved, 0);
  EXPECT_EQ(params.block.PluginId, 107);
  // HostData is not touched.
  EXPECT_EQ(params.block.HostData[7], 0xAB);
  EXPECT_EQ(Show(params.block.Folder), "Null");  // nothing remembered yet
  EXPECT_EQ(Show(params.block.FileName), "Null");
  EXPECT_EQ(Show(params.block.Third), "Null");
  const std::vector<std::pair<std::string, std::string>> options = {
      {"Update_Existing_Records", "B:true"},
      {"Search_Existing_Source", "S:SITE"},
      {"Search_Existing_Target", "S:SITE"},
      {"Use_Route_Name", "S:0"},
      {"Use_Sequence", "S:0"}};
  // The options are written to the param list in this order.
  EXPECT_EQ(params.paramList.set, options);
  const char* names[kValues] = {"SITE",      "SBH_SERIALNO", "STREET",      "STREETNO1",
                                "STREETNO2", "CSTNAME",      "SITELCT",     "ADC_VALF",
                                "SBH_VALF",  "SBH_UNT",      "AMR_SERIALNO"};
  for (int i = 0; i < kValues; ++i) {
    const TFieldMapEntry& entry = params.fieldMap[i];
    EXPECT_EQ(Utf8(entry.FieldName, QorBStrLength(entry.FieldName)), names[i]);
    // Entry i names a field and points at value i of a record.
    EXPECT_EQ(entry.ValueIndex, i);
  }
  EXPECT_EQ(params.fieldMap[11].FieldName, nullptr);  // entries past the eleventh stay alone

  harbel::RegCurrentUser()->WriteString(kSection, u"MRU Folder", u"/data/billing");
  plugin_.GetDefaultParams(&params.block);
  // Once a folder is remembered, the defaults take Folder from the registry.
  EXPECT_EQ(Show(params.block.Folder), "S:/data/billing");
}

TEST_F(ImportPluginTest, FieldMapAloneChangesNothingElseOfTheBlock) {
  HostParams params;
  params.block.PluginId = 999;
  SetString(params.block.Folder, u"/kept");
  // Only the field map is written: PluginId, Folder and the param list stay as they were.
  plugin_.GetFieldMap(&params.block);
  EXPECT_EQ(params.block.PluginId, 999);
  EXPECT_EQ(Show(params.block.Folder), "S:/kept");
  EXPECT_TRUE(params.paramList.set.empty());
  EXPECT_EQ(params.fieldMap[10].ValueIndex, 10);
  EXPECT_EQ(Utf8(params.fieldMap[10].FieldName, QorBStrLength(params.fieldMap[10].FieldName)),
            "AMR_SERIALNO");
}

TEST_F(ImportPluginTest, ReadsEveryLineThenAnswersFalseWithoutErrorForGood) {
  Record record;
  EXPECT_EQ(plugin_.GetRecordCount(), 0);
  // Reading before any file is opened fails without an error text.
  EXPECT_FALSE(plugin_.ReadRecord(record.values));  // nothing opened yet
  EXPECT_EQ(ErrorText(), "");

  const String folder =
      WriteFile("sites.txt", {SiteLine(u"ABCDEFGHIJKL"), SiteLine(u"ABC"), SiteLine(u"X")});
  ASSERT_TRUE(Open(folder, u"sites.txt")) << ErrorText();
  EXPECT_EQ(plugin_.GetRecordCount(), 3);

  ASSERT_TRUE(plugin_.ReadRecord(record.values)) << ErrorText();
  const std::vector<std::string> expected = {
      "S:ABCD-EFGH-IJKL", "S:00471100", "S:Calle Mayor", "S:12", "Null",      "S:José Muñoz",
      "S:Cellar",         "D:17",       "D:1234",        "S:m3", "S:00471100"};
  for (int i = 0; i < kValues; ++i) EXPECT_EQ(record.Show(i), expected[i]) << "value " << i;
  ASSERT_TRUE(plugin_.ReadRecord(record.values));
  EXPECT_EQ(record.Show(0), "S:ABC");
  ASSERT_TRUE(plugin_.ReadRecord(record.values));
  // One message per record read, with the formatted ID and the serial.
  EXPECT_EQ(messages_, (std::vector<std::string>{"Importing Site ID: ABCD-EFGH-IJKL 00471100",
                                                 "Importing Site ID: ABC 00471100",
                                                 "Importing Site ID: X 00471100"}));
  // Past the end every read fails without an error and sends no message.
  for (int call = 0; call < 3; ++call) {
    EXPECT_FALSE(plugin_.ReadRecord(record.values));
    EXPECT_EQ(ErrorText(), "");
  }
  EXPECT_EQ(messages_.size(), 3u);
}

// Every record is read into the variants that hold the previous one; texts of the same length
// must not keep anything of it.
TEST_F(ImportPluginTest, ARecordReplacesEveryTextOfThePreviousRecord) {
  // Each column is the same length in both lines, so any character left over from the first line
  // would show in the second.
  const std::vector<String> first = {u"ABCDEFGHIJKL",
                                     u"11111111",
                                     u"",
                                     u"Calle Mayor",
                                     u"12",
                                     u"3",
                                     u"Ana",
                                     u"Cellar",
                                     u"17",
                                     u"1234",
                                     u"",
                                     u"",
                                     u"",
                                     u"",
                                     u""};
  const std::vector<String> second = {u"MNOPQRSTUVWX",
                                      u"22222222",
                                      u"",
                                      u"Calle Menor",
                                      u"34",
                                      u"0",
                                      u"Eva",
                                      u"Garage",
                                      u"18",
                                      u"1235",
                                      u"",
                                      u"",
                                      u"",
                                      u"",
                                      u""};
  ASSERT_TRUE(Open(WriteFile("two.txt", {BillingLine(first), BillingLine(second)}), u"two.txt"));
  Record record;
  ASSERT_TRUE(plugin_.ReadRecord(record.values)) << ErrorText();
  ASSERT_TRUE(plugin_.ReadRecord(record.values)) << ErrorText();
  const std::vector<std::string> expected = {
      "S:MNOP-QRST-UVWX", "S:22222222", "S:Calle Menor", "S:34", "Null",      "S:Eva",
      "S:Garage",         "D:18",       "D:1235",        "S:m3", "S:22222222"};
  for (int i = 0; i < kValues; ++i) EXPECT_EQ(record.Show(i), expected[i]) << "value " << i;
}

// Column texts of one line and the values they give.
TEST_F(ImportPluginTest, ColumnTextsBecomeTypedValues) {
  struct Case {
    int column;
    String text;
    int value;
    std::string expected;
  };
  // Each case is the column changed, its text, the value index it feeds and the expected value.
  const std::vector<Case> cases = {
      {0, u"ABCDEFGHIJKL", 0, "S:ABCD-EFGH-IJKL"},
      {0, u"ABCDEFGHIJK", 0, "S:ABCDEFGHIJK"},
      {1, u"", 1, "S:"},  // empty text stays a string
      {1, u"", 10, "S:"},
      {3, u"", 2, "S:"},
      {4, u"0012", 3, "S:12"},
      {4, u"0000", 3, "Null"},
      {4, u"", 3, "Null"},
      {4, u"A01", 3, "S:A01"},
      {5, u"0A01", 4, "S:A01"},
      {5, u"00000", 4, "Null"},
      {8, u"000000", 7, "D:0"},
      {8, u"-12", 7, "D:-12"},
      {9, u"1.5E2", 8, "D:150"},
  };
  for (const Case& c : cases) {
    // A valid line; each case replaces one of its columns.
    std::vector<String> columns = {u"ABCDEFGHIJKL",
                                   u"1",
                                   u"",
                                   u"S",
                                   u"1",
                                   u"1",
                                   u"N",
                                   u"L",
                                   u"1",
                                   u"1",
                                   u"",
                                   u"",
                                   u"",
                                   u"",
                                   u""};
    columns[static_cast<size_t>(c.column)] = c.text;
    // The same file name is written again and reopened for every case.
    ASSERT_TRUE(Open(WriteFile("one.txt", {BillingLine(columns)}), u"one.txt"));
    Record record;
    ASSERT_TRUE(plugin_.ReadRecord(record.values)) << ErrorText();
    EXPECT_EQ(record.Show(c.value), c.expected)
        << "column " << c.column << " '" << rtl::StringToUtf8(c.text) << "'";
  }
}

TEST_F(ImportPluginTest, AFailedLineIsReportedAndTheNextLineIsRead) {
  // Four lines: a good one, an empty one, one cut to 128 characters, and one with ADC "12x".
  const String folder = WriteFile(
      "sites.txt", {SiteLine(u"AAAA00000001"), u"", SiteLine(u"AAAA00000003").substr(0, 128),
                    SiteLine(u"AAAA00000004", u"12x")});
  ASSERT_TRUE(Open(folder, u"sites.txt"));
  Record record;
  ASSERT_TRUE(plugin_.ReadRecord(record.values));

  EXPECT_FALSE(plugin_.ReadRecord(record.values));
  EXPECT_EQ(ErrorText(),
            "Source line read failed - Line: 1  Error: '' is not a valid floating point value");

  // Columns 8 and 9 missing: the message for the site went out before the conversion failed;
  // the values filled before it hold the new line's texts, the later ones their old values.
  EXPECT_FALSE(plugin_.ReadRecord(record.values));
  EXPECT_EQ(ErrorText(),
            "Source line read failed - Line: 2  Error: '' is not a valid floating point value");
  EXPECT_EQ(messages_.back(), "Importing Site ID: AAAA-0000-0003 00471100");
  EXPECT_EQ(record.Show(0), "S:AAAA-0000-0003");
  EXPECT_EQ(record.Show(6), "S:Cellar");
  EXPECT_EQ(record.Show(7), "D:17");  // still the first record's value
  EXPECT_EQ(record.Show(9), "S:m3");

  EXPECT_FALSE(plugin_.ReadRecord(record.values));
  EXPECT_EQ(ErrorText(),
            "Source line read failed - Line: 3  Error: '12x' is not a valid floating point value");
  // The last line was read, so the failure text is cleared and the next read just ends the file.
  EXPECT_FALSE(plugin_.ReadRecord(record.values));
  EXPECT_EQ(ErrorText(), "");
}

TEST_F(ImportPluginTest, AFailingMessageCallbackFailsTheLineOnly) {
  const String folder = WriteFile("sites.txt", {SiteLine(u"AAAA00000001"), SiteLine(u"B")});
  ASSERT_TRUE(Open(folder, u"sites.txt"));
  plugin_.SetOnMessage(
      {[](void*, const char16_t*) { throw std::runtime_error("host refused"); }, nullptr});
  Record record;
  EXPECT_FALSE(plugin_.ReadRecord(record.values));
  EXPECT_EQ(ErrorText(), "Source line read failed - Line: 0  Error: host refused");
  plugin_.SetOnMessage({nullptr, nullptr});  // no callback: nothing is called
  ASSERT_TRUE(plugin_.ReadRecord(record.values));
  EXPECT_EQ(record.Show(0), "S:B");
}

TEST_F(ImportPluginTest, OpenSourceJoinsFolderAndFileNameAndRemembersTheFolderAsGiven) {
  const String folder = WriteFile("sites.txt", {SiteLine(u"A"), SiteLine(u"B")});
  // With or without a trailing slash the folder opens the same file, and the folder is remembered
  // exactly as given.
  for (const String& given : {folder, folder + u"/"}) {
    ASSERT_TRUE(Open(given, u"sites.txt")) << ErrorText();
    EXPECT_EQ(plugin_.GetRecordCount(), 2);
    EXPECT_EQ(Remembered(), given);
  }

#ifndef _WIN32  // where a root-relative name goes depends on the current drive
  // A Null folder stands for the root folder.
  HostParams params;
  params.block.Folder.vt = qvtNull;
  // The file name is the folder without its leading '/' plus "/sites.txt", which joined to the
  // root folder is the full path; the Null folder is remembered as empty text.
  SetString(params.block.FileName, folder.substr(1) + u"/sites.txt");
  EXPECT_TRUE(plugin_.OpenSource(&params.block)) << ErrorText();
  EXPECT_EQ(Remembered(), u"");
#endif
}

TEST_F(ImportPluginTest, AFailedOpenKeepsTheLoadedLinesThePositionAndTheRememberedFolder) {
  const String folder = WriteFile("sites.txt", {SiteLine(u"A"), SiteLine(u"B"), SiteLine(u"C")});
  ASSERT_TRUE(Open(folder, u"sites.txt"));
  Record record;
  ASSERT_TRUE(plugin_.ReadRecord(record.values));

  // The errors name the joined path and the operating system's text for the failure.
  const std::string inFolder = rtl::StringToUtf8(folder + rtl::PathDelim());
  const auto reason = [](int code) { return rtl::StringToUtf8(testsupport::OsText(code)); };
  const struct {
    String fileName;
    std::string error;
  } failures[] = {
      {u"missing.txt",
       "Cannot open file \"" + inFolder + "missing.txt\". " + reason(testsupport::kNoSuchFile)},
      {u"", "Cannot open file \"" + inFolder + "\". " + reason(testsupport::kIsAFolder)},
  };
  for (const auto& failure : failures) {
    EXPECT_FALSE(Open(folder, failure.fileName));
    EXPECT_EQ(ErrorText(), failure.error);
  }
  HostParams nullName;
  SetString(nullName.block.Folder, u"/elsewhere");
  nullName.block.FileName.vt = qvtNull;
  EXPECT_FALSE(plugin_.OpenSource(&nullName.block));
  // A Null FileName fails when the variant is converted to a string, before any file is tried.
  EXPECT_EQ(ErrorText(), "Could not convert variant of type (Null) into type (String)");

  // After all three failures the remembered folder, the line count and the read position (next is
  // B) are unchanged.
  EXPECT_EQ(Remembered(), folder);
  EXPECT_EQ(plugin_.GetRecordCount(), 3);
  ASSERT_TRUE(plugin_.ReadRecord(record.values));
  EXPECT_EQ(record.Show(0), "S:B");

  // Reopening starts again at the first line.
  ASSERT_TRUE(Open(folder, u"sites.txt"));  // a later success clears the failure and starts over
  EXPECT_EQ(ErrorText(), "");
  ASSERT_TRUE(plugin_.ReadRecord(record.values));
  EXPECT_EQ(record.Show(0), "S:A");
}

}  // namespace
