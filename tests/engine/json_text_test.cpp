// The stores' JSON text: one linear read that tells repeated members, the exact text of any
// value read, and a compact writer that matches the library's and puts kept text back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/json_text.h"
#include "engine/core/ordered_dict.h"

namespace {

using Json = nlohmann::ordered_json;

TEST(JsonTextTest, ReadsAsTheLibraryDoesAndTellsRepeatedMembers) {
  // The repeated flag counts only for valid rows, as the loop leaves an invalid one before
  // checking it. The 300 nested arrays are well-formed JSON, so it is a limit on depth that
  // refuses them.
  struct Case {
    const char* what;
    std::string text;
    bool valid;
    bool repeated;
  } cases[] = {
      {"an object", R"({"a":1,"b":[true,null,"x"],"c":{"d":1.5}})", true, false},
      {"a byte-order mark first", "\xEF\xBB\xBF{\"a\":1}", true, false},
      {"spaces everywhere", " { \"a\" : [ 1 , 2 ] }\r\n", true, false},
      {"a repeat in a small object", R"({"a":1,"b":2,"a":3})", true, true},
      {"a repeat in a large object", R"({"k0":0,"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k3":9})", true,
       true},
      {"a repeat only in a nested object", R"({"a":{"x":1,"x":2},"b":{"x":3}})", true, true},
      {"the same name in sibling objects", R"([{"x":1},{"x":2}])", true, false},
      {"cut short", R"({"a":[1,2)", false, false},
      {"trailing text", R"({"a":1} x)", false, false},
      {"empty", "", false, false},
      {"too deep", std::string(300, '[') + std::string(300, ']'), false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    const engine::JsonDocument doc = engine::ReadJsonDocument(c.text, &error);
    EXPECT_EQ(!doc.value.is_discarded(), c.valid) << error;
    // A refused text must give a reason. The comparison below is skipped for it, because the
    // library's parse throws on invalid text.
    if (!c.valid) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(doc.duplicateKeys, c.repeated);
    // The library's own parse: the same values, in the same order, the last of a repeat in
    // the first one's place.
    EXPECT_EQ(doc.value.dump(), Json::parse(c.text).dump());
  }
}

// Looking through all earlier members for each new one would take about 200 million comparisons at
// this size. No time limit is set here; the checks are on content.
TEST(JsonTextTest, AnObjectOfTwentyThousandMembersReadsWhole) {
  std::string text = "{";
  for (int i = 0; i < 20000; ++i)
    text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":{\"Value\":\"" + std::to_string(i) + "\"}";
  // Repeats the sixth member at the very end: the count must stay 20000, the value must become
  // "last" and the order must not change.
  text += ",\"k5\":{\"Value\":\"last\"}}";
  const engine::JsonDocument doc = engine::ReadJsonDocument(text);
  // The document is const, and operator[] on a const value needs an object that has the key, so
  // the test stops here if the read failed.
  ASSERT_TRUE(doc.value.is_object());
  EXPECT_EQ(doc.value.size(), 20000u);
  EXPECT_TRUE(doc.duplicateKeys);
  EXPECT_EQ(doc.value["k5"]["Value"], "last");
  EXPECT_EQ(doc.value.items().begin().key(), "k0");
  EXPECT_EQ(doc.value["k19999"]["Value"], "19999");
}

TEST(JsonTextTest, RawTextsAreTheValuesAsTheyStandInTheText) {
  // Values whose spelling a parse loses: the 24-digit number does not fit in 64 bits, 1.50 would
  // be written back as 1.5, and the escapes in the string would be resolved.
  const std::string text =
      "\xEF\xBB\xBF{ \"big\" : 123456789012345678901234, \"e\":1e5,\"f\":1.50,\"z\":-0,\"s\":\"\\u00e9\\/\","
      "\"list\":[true, {\"in\" : [1,2]} ,\"x\"],\"o\":{\"a\":{\"b\":null}},\"t\":false}";
  const engine::JsonDocument doc = engine::ReadJsonDocument(text);
  ASSERT_TRUE(doc.value.is_object());
  // A reference and not a copy, so that the pointers below point at nodes of the document that was
  // read.
  const Json& v = doc.value;
  // Asked for out of text order, with nested nodes, the root and "big" twice. The answers must
  // come in the order of this list, one for each entry.
  const std::vector<const Json*> nodes{&v["list"][1], &v["big"], &v["s"], &v["e"],    &v["f"],  &v["z"],
                                       &v["o"]["a"],  &v,        &v["t"], &v["list"], &v["big"]};
  const auto texts = engine::RawJsonTexts(text, v, nodes);
  // The root's text begins after the three bytes of the byte-order mark, hence substr(3).
  const std::vector<std::string> want{R"({"in" : [1,2]})",
                                      "123456789012345678901234",
                                      R"("\u00e9\/")",
                                      "1e5",
                                      "1.50",
                                      "-0",
                                      R"({"b":null})",
                                      text.substr(3),
                                      "false",
                                      R"([true, {"in" : [1,2]} ,"x"])",
                                      "123456789012345678901234"};
  EXPECT_EQ(texts, want);
}

TEST(JsonTextTest, TheWriterMatchesTheLibraryAndPutsRawValuesBackAsTheyWere) {
  // The integers are the largest unsigned and the smallest signed 64-bit values. The last text is
  // a surrogate pair, two escapes that make one character.
  for (const char* text : {R"({"a":[1,-2,3.25,1e30,true,false,null],"b":{"c":"q\"\\\n\u0001 中文 \u00e9"},"d":[]})",
                           R"([{},[],"",0,18446744073709551615,-9223372036854775808])", R"("\ud83d\ude00")"}) {
    SCOPED_TRACE(text);
    const Json v = Json::parse(text);
    std::string out;
    ASSERT_TRUE(engine::WriteJsonCompact(v, out));
    EXPECT_EQ(out, v.dump());
  }
  Json doc = Json::object();
  doc["known"] = "x";
  // A marked value is written as its bare text. An ordinary string with the same digits would come
  // out in quotes.
  doc["kept"] = engine::RawJson("123456789012345678901234");
  doc["list"] = Json::array({1, engine::RawJson(R"({"in" : 1})")});
  EXPECT_TRUE(engine::IsRawJson(doc["kept"]));
  EXPECT_FALSE(engine::IsRawJson(doc["known"]));
  // Starts with text in it, to show that the writer appends and does not replace.
  std::string out = "prefix:";
  ASSERT_TRUE(engine::WriteJsonCompact(doc, out));
  EXPECT_EQ(out, R"(prefix:{"known":"x","kept":123456789012345678901234,"list":[1,{"in" : 1}]})");
  // Text that is not UTF-8 is refused, as the library refuses it, and nothing is appended.
  out = "kept";
  // The bytes C0 AF are an overlong form that UTF-8 forbids. A good string comes first, so a
  // writer that had already appended it would have to take it back.
  EXPECT_FALSE(engine::WriteJsonCompact(Json::array({"ok", std::string("\xC0\xAF")}), out));
  EXPECT_EQ(out, "kept");
}

TEST(OrderedDictTest, KeepsOrderFindsByHashAndSurvivesDeletesAndCopies) {
  engine::OrderedDict<int> dict;
  for (int i = 0; i < 1000; ++i) dict.set("key" + std::to_string(i), i);
  dict.set("key5", 55);  // in place
  EXPECT_EQ(dict.size(), 1000u);
  EXPECT_EQ(*dict.find("key5"), 55);
  // Deleting the first entry moves each later one down a place: key999 goes from position 999 to
  // 998, and the lookup by key must follow.
  EXPECT_TRUE(dict.erase("key0"));
  EXPECT_FALSE(dict.erase("key0"));
  EXPECT_EQ(dict.begin()->first, "key1");
  EXPECT_EQ(*dict.find("key999"), 999) << "positions after a delete are found again";
  // The copy must have its own entries and index, as the original is cleared next.
  auto copy = dict;
  dict.clear();
  EXPECT_EQ(copy.find("key1") ? *copy.find("key1") : -1, 1);
  EXPECT_FALSE(dict.contains("key1"));
  copy.set("new", 1);
  EXPECT_EQ(copy.back().first, "new");
  // A key that is present keeps its value; one that is absent is added with the given default,
  // here 7.
  EXPECT_EQ(copy.get_or_add("key2"), 2);
  EXPECT_EQ(copy.get_or_add("other", 7), 7);
}

}  // namespace
