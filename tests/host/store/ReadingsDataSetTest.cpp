/*
 * Tests ReadingsDataSet, which reads stored readings together with their sites through the TField
 * and QorVariant interface, filtered by a ReadingSpan. It also tests HostExportDesc, which saves
 * an export set's columns, time range, dates and plug-in id into ExportSetStore and builds such a
 * data set from them. The fixture stores three sites and four readings that every test reads.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Database.h"
#include "SysUtils.h"
#include "contract/HostExportDesc.h"
#include "contract/HostText.h"
#include "store/ExportSetStore.h"
#include "store/ReadingStore.h"
#include "store/ReadingsDataSet.h"
#include "store/SiteStore.h"
#include "support/TempDir.h"

namespace qorhost {
namespace {

class ReadingsDataSetTest : public ::testing::Test {
 protected:
  testsupport::TempDir dir_;
  // Declared after dir_ so that the temporary directory exists before the database file is opened
  // in it.
  Database database_{(dir_.Root() / "q.db").string()};

  ReadingsDataSetTest() {
    const auto sites =
        MakeSiteStore(database_)->BeginImport({"SITE", "SBH_SERIALNO", "STREET", "SBH_VALF"}, {});
    sites->Store({std::string("B"), std::string("0002"), std::string("Second"), 20.0});
    sites->Store({std::string("A"), std::string("0001"), std::string("First"), 10.0});
    sites->Store({std::string("C"), std::string("0003"), std::string("None"), 30.0});
    sites->Commit();
    // A's second reading carries a time of day, so its date value has a fraction, which Records
    // marks with "+".
    const std::vector<Reading> readings = {{1, "A", 11, "2024-03-04"},
                                           {2, "A", 12.5, "2024-03-06 10:30:00"},
                                           {3, "B", 21, "2024-03-05"},
                                           {4, "B", std::nullopt, std::nullopt}};
    // The store accepts a date with a time of day, which the CSV parser rejects.
    EXPECT_TRUE(MakeReadingStore(database_)->Import(readings).problems.empty());
  }

  // SITE, VALF and DT_RDT_DATE of every record, as text.
  std::vector<std::string> Records(ReadingsDataSet& dataSet) {
    dataSet.Open();
    // The lowercase "site" finds the SITE column.
    TField* site = dataSet.FindField(u"site");
    TField* value = dataSet.FindField(u"VALF");
    TField* date = dataSet.FindField(u"DT_RDT_DATE");
    std::vector<std::string> records;
    for (dataSet.First(); !dataSet.GetEof(); dataSet.Next()) {
      std::string record =
          std::to_string(dataSet.GetRecNo()) + "/" + std::to_string(dataSet.GetRecordCount()) + " ";
      for (TField* field : {site, value, date}) {
        QorVariant v;
        QorVariantInit(&v);
        field->GetValue(&v);
        // Null prints as "null", text is decoded to UTF-8, and a date prints as ISO with "+" when
        // it has a time. Any other number keeps four characters of std::to_string, so 21 gives
        // "21.0" and 12.5 gives "12.5".
        record += v.vt == qvtNull ? "null"
                  : v.vt == qvtString
                      ? ToUtf8(std::u16string_view(v.strVal, QorBStrLength(v.strVal)))
                  : v.vt == qvtDate
                      ? "date " + IsoDate(v.dblVal) + (v.dblVal != std::floor(v.dblVal) ? "+" : "")
                      : std::to_string(v.dblVal).substr(0, 4);
        record += " ";
        QorVariantClear(&v);
      }
      records.push_back(record);
    }
    return records;
  }
};

TEST_F(ReadingsDataSetTest, UpToDateGivesTheLatestReadingOfEverySiteInImportOrder) {
  // Up to date keeps each site's latest reading: 2024-03-06 for A and 2024-03-05 for B, whose
  // undated reading is not chosen.
  ReadingsDataSet dataSet(database_, SpanOfTimeRange(trUpToDate, {}, {}, 0));
  const std::vector<std::string> expected = {"1/2 B 21.0 date 2024-03-05 ",
                                             "2/2 A 12.5 date 2024-03-06+ "};
  EXPECT_EQ(Records(dataSet), expected);
  // An unknown field name gives nullptr rather than throwing.
  EXPECT_EQ(dataSet.FindField(u"NOSUCHFIELD"), nullptr);
}

TEST_F(ReadingsDataSetTest, SpanSelectsReadingsByDay) {
  ReadingSpan span;
  // From 2024-03-05 until 2024-03-07 takes B's reading of the 5th and A's of the 6th but not A's
  // of the 4th, so from is inclusive.
  span.from = "2024-03-05";
  span.until = "2024-03-07";
  ReadingsDataSet dataSet(database_, span);
  const std::vector<std::string> expected = {"1/2 B 21.0 date 2024-03-05 ",
                                             "2/2 A 12.5 date 2024-03-06+ "};
  EXPECT_EQ(Records(dataSet), expected);
  // Until equal to from gives nothing, not even the reading of 2024-03-05, so until is exclusive.
  span.until = "2024-03-05";
  ReadingsDataSet empty(database_, span);
  EXPECT_TRUE(Records(empty).empty());
}

TEST_F(ReadingsDataSetTest, ExportSetKeepsWhatThePlugInAndTheUserSet) {
  const std::unique_ptr<ExportSetStore> store = MakeExportSetStore(database_);
  ExportSetRecord fresh;
  fresh.name = "Meters";
  HostExportDesc desc(database_, *store, fresh);
  // Of the two columns, only the second is named and enabled.
  desc.GetColumns()->SetCount(2);
  QorBStrAssign(&desc.GetColumns()->GetItem(1)->ColumnName, u"VALF", 4);
  desc.GetColumns()->GetItem(1)->Enabled = true;
  QorVariant value;
  QorVariantInit(&value);
  // The time range is passed as a byte variant and the start date as a double-valued date.
  value.vt = qvtByte;
  value.byteVal = trCustom;
  desc.SetTimeRange(&value);
  value.vt = qvtDouble;
  value.dblVal = rtl::EncodeDate(2024, 3, 5);
  desc.SetDateFrom(&value);
  desc.SetPluginId(108);
  desc.Save();

  // Save stored the set under its name with every value that was set. The end date was never set
  // and stays absent.
  const std::optional<ExportSetRecord> stored = store->Find("Meters");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->pluginId, 108);
  EXPECT_EQ(stored->timeRange, trCustom);
  EXPECT_EQ(stored->dateFrom, rtl::EncodeDate(2024, 3, 5));
  EXPECT_FALSE(stored->dateTo);
  ASSERT_EQ(stored->columns.size(), 2u);
  EXPECT_EQ(stored->columns[1].name, "VALF");
  EXPECT_TRUE(stored->columns[1].enabled);

  // Custom from 5 March on: the readings of 5 and 6 March.
  EXPECT_EQ(Records(*static_cast<ReadingsDataSet*>(desc.GetDataSet())).size(), 2u);

  // A second desc built from the same record also carries the name "Meters", already saved.
  HostExportDesc other(database_, *store, fresh);
  EXPECT_THROW(other.Save(), std::runtime_error);  // the name is taken
  // SaveAsNew gives the set the name "Meters (copy)", so the following Save adds a second set
  // instead of overwriting the first.
  desc.SaveAsNew();
  EXPECT_EQ(AnsweredText([&](QorBStr* r) { desc.GetName(r); }), "Meters (copy)");
  desc.Save();
  EXPECT_EQ(store->List().size(), 2u);
  // Delete removes the copy from the store.
  desc.Delete();
  EXPECT_FALSE(store->Find("Meters (copy)"));
}

}  // namespace
}  // namespace qorhost
