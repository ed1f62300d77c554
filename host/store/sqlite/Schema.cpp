/*
 * Holds the ordered list of schema migrations, where a migration's position gives the version it
 * brings a database to: the first entry turns an empty database into version 1 and the third turns
 * version 2 into version 3. An entry's SQL may hold several statements separated by semicolons.
 */
#include "Schema.h"

namespace qorhost {

// Site columns carry the host's field names; the import's field map names them. Text fields have
// TEXT affinity and numbers REAL, so values keep the types the plug-in delivered.
const std::vector<Migration>& SchemaMigrations() {
  // Built once on first call and returned by reference, so every caller shares one list. The third
  // migration first deletes duplicate readings, keeping the highest id of each site and date. Only
  // then can the unique index be created. COALESCE maps a NULL date to '' because a unique index
  // treats every NULL as distinct, which would let undated readings repeat.
  static const std::vector<Migration> migrations = {
      {"meter sites",
       "CREATE TABLE sites ("
       " id INTEGER PRIMARY KEY,"
       " SITE TEXT, SBH_SERIALNO TEXT, STREET TEXT, STREETNO1 TEXT, STREETNO2 TEXT,"
       " CSTNAME TEXT, SITELCT TEXT, ADC_VALF REAL, SBH_VALF REAL, SBH_UNT TEXT,"
       " AMR_SERIALNO TEXT);"
       "CREATE INDEX sites_site ON sites (SITE);"},
      {"readings and export sets",
       "CREATE TABLE readings ("
       " id INTEGER PRIMARY KEY,"
       " site_id INTEGER NOT NULL REFERENCES sites (id) ON DELETE CASCADE,"
       " VALF REAL,"
       " DT_RDT_DATE TEXT);"  // ISO 8601 date, optionally with a time
       "CREATE INDEX readings_site_date ON readings (site_id, DT_RDT_DATE);"
       "CREATE INDEX readings_date ON readings (DT_RDT_DATE);"
       "CREATE TABLE export_sets ("
       " id INTEGER PRIMARY KEY,"
       " name TEXT NOT NULL UNIQUE,"
       " plugin_id INTEGER, folder TEXT, file_name TEXT, description TEXT,"
       " first_switch INTEGER, second_switch INTEGER, numeric_setting INTEGER,"
       " time_range INTEGER, date_from REAL, date_to REAL);"
       "CREATE TABLE export_set_columns ("
       " set_id INTEGER NOT NULL REFERENCES export_sets (id) ON DELETE CASCADE,"
       " position INTEGER NOT NULL, name TEXT, enabled INTEGER,"
       " PRIMARY KEY (set_id, position));"
       "CREATE TABLE export_set_params ("
       " set_id INTEGER NOT NULL REFERENCES export_sets (id) ON DELETE CASCADE,"
       " name TEXT NOT NULL, value TEXT,"
       " PRIMARY KEY (set_id, name));"},
      {"one reading per site and date",
       "DELETE FROM readings WHERE id NOT IN"
       " (SELECT MAX(id) FROM readings GROUP BY site_id, COALESCE(DT_RDT_DATE, ''));"
       "CREATE UNIQUE INDEX readings_one_per_site_and_date"
       " ON readings (site_id, COALESCE(DT_RDT_DATE, ''));",
       "{} readings stored twice for the same site and date were merged, keeping the most "
       "recently imported value"},
  };
  return migrations;
}

}  // namespace qorhost
