/*
 * Checks a key-value store that keeps each value in an SQLite table and a copy in memory. The
 * tests write through SqlMgr and then read the file over a second connection, so what reached the
 * disk is judged apart from what the manager remembers. SqlMgr is one shared instance, so each
 * test opens it with Init and TearDown clears it. KvData is tested both with and without an open
 * store.
 */
#include "foundation/sql_data.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "tests/support/temp_world.h"

namespace {
using Quorvan::Core::KvData;
using Quorvan::Core::SqlData;
using Quorvan::Core::SqlMgr;

class SqlTest : public ::testing::Test {
 protected:
  // Runs before the fixture member is destroyed, so the store is cleared while its folder still
  // exists.
  void TearDown() override { SqlMgr::Instance()->Clear(); }
  std::string Db() const {
    return engine::DataLayout::In(engine::DataLayout::In(fixture.dataDir(), engine::DataLayout::kDatabase),
                                  engine::DataLayout::kDatabaseFile)
        .string();
  }
  // Where an older version kept it.
  std::filesystem::path OldDb() const {
    return engine::DataLayout::In(fixture.dataDir(), engine::DataLayout::kGame) / Quorvan::Core::SqlData::PATH_DATABASE;
  }
  // Rows as "key|type|int|string|float|long" with NULL shown as "~".
  std::vector<std::string> Rows() {
    sqlite3* db = nullptr;
    sqlite3_open(Db().c_str(), &db);
    std::vector<std::string> rows;
    sqlite3_exec(
        db, "select key, valueType, valueInt, valueString, valueFloat, valueLong from data",
        [](void* out, int n, char** v, char**) {
          std::string row;
          for (int i = 0; i < n; ++i) row += std::string(i ? "|" : "") + (v[i] ? v[i] : "~");
          static_cast<std::vector<std::string>*>(out)->push_back(row);
          return 0;
        },
        &rows, nullptr);
    sqlite3_close(db);
    return rows;
  }
  testing_support::WorldFixture fixture;
};

TEST_F(SqlTest, OpeningCreatesTheEmptyTable) {
  SqlMgr::Instance()->Init();
  EXPECT_TRUE(std::filesystem::exists(Db()));
  EXPECT_TRUE(SqlMgr::Instance()->playerData->ExistTable("data"));
  // Rows ignores the result of sqlite3_exec and returns an empty list for an absent table too; the
  // ExistTable check above tells the two cases apart.
  EXPECT_TRUE(Rows().empty());
}

TEST_F(SqlTest, TypeChangeRewritesTheRow) {
  auto& mgr = *SqlMgr::Instance();
  mgr.Init();
  mgr.SetInt("k", 5);
  EXPECT_EQ(Rows(), std::vector<std::string>{"k|2|5|~|~|~"});
  mgr.SetString("k", "it's \"quoted\"");
  // The type goes from 2 to 1 and the old integer column returns to NULL, so one key never shows
  // two values here. The text holds both kinds of quote, which a badly built statement would break
  // on.
  EXPECT_EQ(Rows(), std::vector<std::string>{"k|1|~|it's \"quoted\"|~|~"});
  // 2^53 + 1, the first whole number a double cannot hold, so a detour through floating point
  // would show.
  mgr.SetLong("big", 9007199254740993LL);
  mgr.SetFloat("f", 0.1f);
  mgr.Init();  // reopen
  EXPECT_EQ(mgr.GetString("k", ""), "it's \"quoted\"");
  // A key stored as a string does not answer as an int: the caller's default comes back.
  EXPECT_EQ(mgr.GetInt("k", -1), -1);
  EXPECT_EQ(mgr.GetLong("big", 0), 9007199254740993LL);
  EXPECT_EQ(mgr.GetFloat("f", 0), 0.1f);
  EXPECT_EQ(mgr.GetString("f", ""), "0.1");
}

TEST_F(SqlTest, MemoryCopyChangesOnlyWhenTheStatementSucceeded) {
  auto& mgr = *SqlMgr::Instance();
  mgr.Init();
  mgr.SetInt("k", 1);
  sqlite3* db = nullptr;
  sqlite3_open(Db().c_str(), &db);
  // Dropping the table behind the manager's back makes its next statements fail while its memory
  // still holds k = 1.
  sqlite3_exec(db, "DROP TABLE data", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  engine::LogCapture capture;
  EXPECT_FALSE(mgr.playerData->SetValue_Int("k", 2));
  EXPECT_FALSE(mgr.playerData->SetValue_Int("new", 3));
  EXPECT_EQ(mgr.GetInt("k", 0), 1);
  EXPECT_FALSE(mgr.HasKey("new"));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "==[SqlData ExecuteNonQuery]==:  "));
}

TEST_F(SqlTest, OldDatabaseIsCopiedOnce) {
  {
    SqlMgr::Instance()->Init();
    SqlMgr::Instance()->SetString("a", "old");
    SqlMgr::Instance()->Clear();
  }
  // With the file moved, Init finds nothing at Db() and has to take the rows from the old place.
  std::filesystem::rename(Db(), OldDb());
  SqlMgr::Instance()->Init();
  EXPECT_EQ(SqlMgr::Instance()->GetString("a", ""), "old");
  SqlMgr::Instance()->SetString("a", "new");
  // Both files exist now. Copying again would bring back "old" over "new".
  SqlMgr::Instance()->Init();
  EXPECT_EQ(SqlMgr::Instance()->GetString("a", ""), "new");
  EXPECT_TRUE(std::filesystem::exists(OldDb()));
}

TEST_F(SqlTest, KvDataFallsBackToTheSettingsStore) {
  EXPECT_EQ(KvData::GetInt("none", 7), 7);
  // Without a store, the long and float getters give 0 for an absent key whatever default is
  // passed, unlike the int and string getters.
  EXPECT_EQ(KvData::GetLong("none", 7), 0);
  EXPECT_EQ(KvData::GetFloat("none", 7), 0);
  EXPECT_EQ(KvData::GetString("none", "d"), "d");
  KvData::SetFloat("f", 2.5f);  // no store open: only the settings store
  EXPECT_EQ(engine::Settings::GetString("f"), "2.5");
  EXPECT_EQ(KvData::GetFloat("f", 0), 2.5f);
  SqlMgr::Instance()->Init();
  KvData::SetLong("l", -12);
  EXPECT_EQ(KvData::GetLong("l", 0), -12);
  EXPECT_TRUE(KvData::HasKey("l"));
}

}  // namespace
