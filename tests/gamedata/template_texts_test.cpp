// Every text a player reads in a template comes from the language table: a text element with
// words of its own carries a LanguageText whose id has a Chinese and an English row. The few
// literals that stay say why in the table below.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/json_util.h"

namespace gamedata_testing {
namespace {

namespace fs = std::filesystem;
using Quorvan::Core::Json;

#ifndef QUORVAN_CONTENT_DIR
#error "QUORVAN_CONTENT_DIR names the content's source folder"
#endif

// A template path (and everything under it) whose texts stay as written.
struct Kept {
  // The bare file name, without its folder, as Collect is given it.
  const char* file;
  // Node names from the root down, each after a slash, in the form Collect builds.
  const char* path;
  const char* why;
};
// KeptFor returns the first match, so a row must not lie under an earlier row of the same file: it
// would never be matched, and EveryKeptTextStillShowsAsWritten would fail for it. That test also
// fails when a row's literal leaves its template, so the row has to go with it.
const Kept kKept[] = {
    {"Mission1.json", "/Mission1/M1_1_Study/Pop/M1_MusicBox", "the music box's note names, the same in every language"},
    {"Mission1.json", "/Mission1/M1_3_Garden/M1_LockClue/Label", "a digit of the garden lock's code"},
    {"Mission1.json", "/Mission1/M1_2_Hall/M1_BellTune", "the bell's note names, the same in every language"},
    {"Mission2.json", "/Mission2/M2_5_Park1/Pop/M2_ParkLight", "the switches' letters, named by the lock's clue"},
    {"Window_Main.json", "/Window_Main/PhoneRect/Window_Phone/Screen/Setting/LanguagePage/Buttons",
     "each language named in its own words"},
    {"Window_Main.json", "/Window_Main/PhoneRect/Window_Phone/Screen/Close/X", "a close mark"},
    {"Window_Main.json", "/Window_Main/PhoneRect/Window_Phone/Detail/Frame/CloseBtn2/Caption", "a close mark"},
    {"Window_Main.json", "/Window_Main/DebugTest", "the developer's test buttons"},
    {"Window_Start.json", "/Window_Start/Btn_Start/StartText", "set by the title window (136)"},
    {"Window_Start.json", "/Window_Start/Btn_Review/ReviewText", "set by the title window (138)"},
    {"Window_Start.json", "/Window_Start/Btn_DeleteData/DeleteText", "set by the title window (139)"},
    {"UIRoot.json", "/UIRoot/BagPopFit/BagPopClose/X", "a close mark"},
    {"Window_GetBagItem.json", "/Window_GetBagItem/Bg/Btn_Window_GetBagItemClose/Text", "a close mark"},
    {"Window_GetClue.json", "/Window_GetClue/Bg/Btn_Window_GetClueClose/Text", "a close mark"},
    {"Window_Map.json", "/Window_Map/Btn_MapClose/Text", "a close mark"},
    {"Window_QuickMove.json", "/Window_QuickMove/Bg/Btn_QuickMoveClose/Text", "a close mark"},
    {"Window_Review.json", "/Window_Review/Btn_ReviewClose/Text", "a close mark"},
    {"Window_Store.json", "/Window_Store/Bg/Btn_StoreClose/Text", "a close mark"},
    {"Window_Tips.json", "/Window_Tips/Bg/Btn_TipsClose/Text", "a close mark"},
    // The consent, real-name and minors' pop-ups speak the market's own regulated words.
    {"Pop_AgeTip.json", "/Pop_AgeTip", "the market's age notice"},
    {"Pop_AlreadyRegister.json", "/Pop_AlreadyRegister", "the market's real-name pop-up"},
    {"Pop_Authentication.json", "/Pop_Authentication", "the market's real-name pop-up"},
    {"Pop_NonageTip.json", "/Pop_NonageTip", "the market's minors' notice"},
    {"Pop_PermissionsRequest.json", "/Pop_PermissionsRequest", "the market's consent pop-up"},
};

// Parsing is told not to throw, so malformed text comes back as a discarded value. A file that
// cannot be opened reads as empty text and ends the same way, which leaves the check to the
// caller.
Json ReadJson(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return Json::parse(s.str(), nullptr, false);
}

// Takes the .json files directly inside each bundle's "templates" folder and those at any depth
// under resources/Prefab. The iterators throw when a folder is absent, so a wrong content path
// fails instead of yielding an empty list.
std::vector<fs::path> Templates() {
  const fs::path content(QUORVAN_CONTENT_DIR);
  std::vector<fs::path> files;
  for (const auto& bundle : fs::directory_iterator(content / "bundles")) {
    const fs::path folder = bundle.path() / "templates";
    // A bundle need not have templates, and iterating a folder that is not there would throw.
    if (!fs::is_directory(folder)) continue;
    for (const auto& f : fs::directory_iterator(folder))
      if (f.path().extension() == ".json") files.push_back(f.path());
  }
  for (const auto& f : fs::recursive_directory_iterator(content / "resources" / "Prefab"))
    if (f.path().extension() == ".json") files.push_back(f.path());
  return files;
}

// True for an empty string and for texts such as "12:30" or "50%". A Chinese character counts as a
// word because its UTF-8 bytes are not in the set, and so does the letter "X", which is why close
// marks need rows in kKept.
bool Wordless(const std::string& text) { return text.find_first_not_of("0123456789 .:/%+-") == std::string::npos; }

// Matches the kept node itself or anything below it, by whole names: "/Pop_AgeTip" covers
// "/Pop_AgeTip/Text" but not "/Pop_AgeTip2". The result points into kKept, so callers can compare
// it with a row's address.
const Kept* KeptFor(const std::string& file, const std::string& path) {
  for (const Kept& k : kKept) {
    const std::string p = k.path;
    if (file == k.file && (path == p || path.rfind(p + "/", 0) == 0)) return &k;
  }
  return nullptr;
}

struct Literal {
  std::string file, path, text, key;
  bool hasKey = false;
};

// Walks the whole tree and adds one Literal for each node that has a Text or a LanguageText. An
// object with a string "name" extends the path, while arrays and unnamed objects pass their
// parent's path on, so "Text" inside a list under "/Pop_AgeTip" becomes "/Pop_AgeTip/Text".
void Collect(const Json& node, const std::string& file, const std::string& parent, std::vector<Literal>& out) {
  if (node.is_array()) {
    for (const Json& child : node) Collect(child, file, parent, out);
    return;
  }
  if (!node.is_object()) return;
  const std::string path =
      node.contains("name") && node["name"].is_string() ? parent + "/" + node["name"].get<std::string>() : parent;
  if (auto comps = node.find("components"); comps != node.end() && comps->is_array()) {
    // One record serves the whole node, so a Text and its LanguageText are paired whichever comes
    // first in the list.
    Literal found;
    found.file = file;
    found.path = path;
    bool text = false;
    for (const Json& c : *comps) {
      if (!c.is_object()) continue;
      const std::string type = c.value("type", "");
      if (type == "Text") {
        text = true;
        found.text = c.value("text", "");
      } else if (type == "LanguageText") {
        found.hasKey = true;
        found.key = c.value("m_LanguageKey", "");
      }
    }
    // A LanguageText without a Text is kept too, so its id still gets checked.
    if (text || found.hasKey) out.push_back(found);
  }
  for (const auto& [name, value] : node.items())
    if (name != "components") Collect(value, file, path, out);
}

class TemplateTextsTest : public ::testing::Test {
 protected:
  // Runs before each test. A failed ASSERT here makes gtest skip the test body, so no test works
  // on a half-read set.
  void SetUp() override {
    const Json table = ReadJson(fs::path(QUORVAN_CONTENT_DIR) / "bundles/gamedatas/tables/LanguageText.json");
    ASSERT_TRUE(table.is_object());
    // An id counts only when both languages have words; a missing column reads as empty and rules
    // the row out just as an empty one does.
    for (const Json& row : table["languageText"])
      if (!row.value("Ch", "").empty() && !row.value("En", "").empty()) ids.insert(row.value("ID", ""));
    for (const fs::path& file : Templates()) {
      const Json doc = ReadJson(file);
      ASSERT_FALSE(doc.is_discarded()) << file;
      Collect(doc, file.filename().string(), "", literals);
    }
  }
  std::set<std::string> ids;
  std::vector<Literal> literals;
};

TEST_F(TemplateTextsTest, EveryWordAPlayerReadsHasALanguageId) {
  int keyed = 0;
  for (const Literal& l : literals) {
    // A node with a LanguageText is judged by its id alone, whatever literal text it also holds.
    if (l.hasKey) {
      ++keyed;
      EXPECT_TRUE(ids.count(l.key)) << l.file << " " << l.path << " names " << l.key
                                    << ", which has no Chinese and English row";
      continue;
    }
    if (l.text.empty() || Wordless(l.text) || KeptFor(l.file, l.path)) continue;
    // Not fatal, so one run lists every text that lacks an id.
    ADD_FAILURE() << l.file << " " << l.path << " shows \"" << l.text << "\" without a language id";
  }
  // Both chapters' rooms, their maps and quick moves, and the windows.
  EXPECT_GE(keyed, 70);
}

TEST_F(TemplateTextsTest, EveryKeptTextStillShowsAsWritten) {
  for (const Kept& k : kKept) {
    bool shows = false;
    // Wordless is not asked here, so a kept digit counts as showing.
    for (const Literal& l : literals)
      if (!l.hasKey && !l.text.empty() && KeptFor(l.file, l.path) == &k) shows = true;
    EXPECT_TRUE(shows) << k.file << " " << k.path << " is kept (" << k.why << ") but shows no literal text";
  }
}

// The threads a template hands to the phone ("m_PhoneChatID", "m_PhoneChat", "m_PhoneChats"),
// each with where it is named.
void Threads(const Json& node, const std::string& file, std::vector<std::pair<std::string, std::string>>& out) {
  if (node.is_array()) {
    for (const Json& child : node) Threads(child, file, out);
    return;
  }
  if (!node.is_object()) return;
  for (const auto& [name, value] : node.items()) {
    // A prefix test, so one check covers the three field names.
    if (name.rfind("m_PhoneChat", 0) == 0) {
      if (value.is_string() && !value.get<std::string>().empty()) out.emplace_back(value.get<std::string>(), file);
      if (value.is_array())
        for (const Json& v : value)
          if (v.is_string()) out.emplace_back(v.get<std::string>(), file);
    }
    // Goes on into every value, components included, which Collect does not descend into. Strings
    // already taken are not added twice, since a string counts only directly under a matching
    // name.
    Threads(value, file, out);
  }
}

TEST_F(TemplateTextsTest, EveryThreadHandedToThePhoneHasATitle) {
  // The phone's contact row lists a thread by the language text of its id.
  std::vector<std::pair<std::string, std::string>> threads;
  for (const fs::path& file : Templates()) Threads(ReadJson(file), file.filename().string(), threads);
  // Without this floor the loop below would pass on an empty list.
  EXPECT_GE(threads.size(), 3u);
  for (const auto& [thread, file] : threads)
    EXPECT_TRUE(ids.count(thread)) << file << " hands the phone the thread " << thread
                                   << ", which has no Chinese and English title";
}

}  // namespace
}  // namespace gamedata_testing
