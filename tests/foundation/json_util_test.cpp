#include "foundation/json_util.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace {
struct RowBase {
  std::string ID;
};
struct Row : RowBase {
  std::string Name;
  int Count = 0;
  int64_t Big = 0;
  float Price = 0;
  bool On = false;
  std::vector<std::string> Tags;
  std::optional<std::string> Note;
  std::string Preset = "keep";
};
enum class Kind { Normal = 0, Tip = 2 };
struct Holder {
  Kind kind = Kind::Normal;
  std::vector<Row> rows;
  std::map<std::string, int> counts;
};
}  // namespace

QUORVAN_JSON_FIELDS(RowBase, ID);
QUORVAN_JSON_FIELDS_DERIVED(Row, RowBase, Name, Count, Big, Price, On, Tags, Note, Preset);
QUORVAN_ENUM_NAMES(Kind, {Kind::Normal, "Normal"}, {Kind::Tip, "Tip"});
static_assert(Quorvan::Core::JsonFields<RowBase>::defined,
              "the base lists its own members, which the derived list visits first");
QUORVAN_JSON_FIELDS(Holder, kind, rows, counts);

namespace {
using engine::LogLevel;
using Quorvan::Core::JsonUtil;

TEST(JsonUtil, MissingMembersTakeDefaultsAndUnknownOnesAreIgnored) {
  engine::LogCapture capture;
  auto row = JsonUtil::FromJson<Row>(R"({"ID":"a1","Extra":5,"Preset":null})", "BagItem");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->ID, "a1");
  EXPECT_EQ(row->Name, "");
  EXPECT_EQ(row->Count, 0);
  EXPECT_TRUE(row->Tags.empty());
  EXPECT_FALSE(row->Note);
  EXPECT_EQ(row->Preset, "");
  EXPECT_EQ(capture.Count(LogLevel::Warning), 0u);
  auto fresh = JsonUtil::FromJson<Row>("{}");
  EXPECT_EQ(fresh->Preset, "keep");
}

TEST(JsonUtil, LenientMembers) {
  struct Case {
    const char* json;
    const char* name;
    int count;
    float price;
    bool on;
    size_t warnings;
  } cases[] = {
      {R"({"Name":12,"Count":"7","Price":"2.5","On":"True"})", "12", 7, 2.5f, true, 0},
      {R"({"Name":1.5,"Count":3.9,"Price":4,"On":1})", "1.5", 3, 4.0f, true, 0},
      // One line per cause: the two numbers share one.
      {R"({"Name":true,"Count":"seven","Price":"x","On":"maybe"})", "True", 0, 0.0f, false, 2},
      {R"({"Name":{},"Count":[],"Tags":"a"})", "", 0, 0.0f, false, 3},
      {R"({"Count":" 12 ","Big":"9007199254740993"})", "", 12, 0.0f, false, 0},
  };
  for (const auto& c : cases) {
    engine::LogCapture capture;
    auto row = JsonUtil::FromJson<Row>(c.json, "T");
    ASSERT_TRUE(row) << c.json;
    EXPECT_EQ(row->Name, c.name) << c.json;
    EXPECT_EQ(row->Count, c.count) << c.json;
    EXPECT_FLOAT_EQ(row->Price, c.price) << c.json;
    EXPECT_EQ(row->On, c.on) << c.json;
    EXPECT_EQ(capture.Count(LogLevel::Warning), c.warnings) << c.json;
  }
  EXPECT_EQ(JsonUtil::FromJson<Row>(R"({"Big":"9007199254740993"})")->Big, 9007199254740993LL);
}

TEST(JsonUtil, WarningsNameTheSourceAndMember) {
  engine::LogCapture capture;
  JsonUtil::FromJson<Holder>(R"({"rows":[{},{"Count":"x"}]})", "BagItem");
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "BagItem rows[1].Count"));
}

TEST(JsonUtil, WritesCompactInDeclaredOrderWithNulls) {
  Row row;
  row.ID = "r";
  row.Name = "n";
  row.Price = 0.5f;
  row.Tags = {"x"};
  EXPECT_EQ(
      JsonUtil::ToJson(row),
      R"({"ID":"r","Name":"n","Count":0,"Big":0,"Price":0.5,"On":false,"Tags":["x"],"Note":null,"Preset":"keep"})");
  EXPECT_EQ(JsonUtil::ToJson(row, true, "f", true), JsonUtil::ToJson(row));
  EXPECT_NE(JsonUtil::ToJson(row, true).find('\n'), std::string::npos);
}

TEST(JsonUtil, RoundTripOfNestedContainersAndEnums) {
  Holder h;
  h.kind = Kind::Tip;
  h.rows.resize(2);
  h.rows[1].Note = "n";
  h.counts = {{"b", 2}, {"a", 1}};
  const std::string json = JsonUtil::ToJson(h);
  EXPECT_NE(json.find(R"("kind":2)"), std::string::npos);
  auto back = JsonUtil::FromJson<Holder>(json);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->kind, Kind::Tip);
  EXPECT_EQ(back->rows.size(), 2u);
  EXPECT_EQ(back->rows[1].Note, "n");
  EXPECT_EQ(back->counts.at("b"), 2);
  EXPECT_EQ(JsonUtil::FromJson<Holder>(R"({"kind":"Tip"})")->kind, Kind::Tip);
}

TEST(JsonUtil, EmptyAndBrokenInput) {
  engine::LogCapture capture;
  EXPECT_FALSE(JsonUtil::FromJson<Row>(""));
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "--------JsonUtil.FormJson json string is NULL--------"));
  EXPECT_FALSE(JsonUtil::FromJson<Row>("{", "Save1"));
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "Save1-----json字符串序列化为对象 异常-----")) << "an information line";
  EXPECT_FALSE(capture.Contains(LogLevel::Warning, "Save1-----json字符串序列化为对象 异常-----"));
  EXPECT_FALSE(JsonUtil::FromJson<Row>("[1]", "Save2"));
  const Row* missing = nullptr;
  EXPECT_EQ(JsonUtil::ToJson(missing), "");
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "--------JsonUtil.ToJson object is NULL--------"));
}

TEST(JsonUtil, WritingTextThatIsNotUtf8Raises) {
  Row row;
  row.Name = "\xFF\xFE";
  try {
    JsonUtil::ToJson(row, false, "Bad");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("[Bad]--对象转成json字符串 异常--"), std::string::npos);
  }
}

TEST(JsonUtil, SerializationDictionaryPairsUpToTheShorterList) {
  Quorvan::Core::SerializationDictionary<std::string, int> d;
  d.keys = {"a", "b", "c"};
  d.values = {1, 2};
  d.OnAfterDeserialize();
  EXPECT_EQ(d.ToDictionary().size(), 2u);
  d.keys = {"a", "a"};
  EXPECT_THROW(d.OnAfterDeserialize(), std::invalid_argument);
}

}  // namespace
