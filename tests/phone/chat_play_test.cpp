// A scripted headless play by pointer: a scene object of a chapter template starts chapter
// 1's first dialogue, which is tapped through and found recorded in the archive on disk.
#include <nlohmann/json.hpp>

#include "gamedata/file_manager.h"
#include "tests/support/game_fixture.h"

namespace {

using ui_testing::GameFixture;

// Plays a chapter's opening dialogue from start to saved file, using the pointer alone. The JSON
// describes a scene with one tappable picture whose component names paragraph 1_001; it is packed
// as a bundle, loaded and instantiated under a chapter element. The test taps the picture, taps
// the dialogue through, then reads the archive file and looks for the watched mark. A last tap on
// the same picture shows that the mark keeps the paragraph from playing again.
constexpr const char* kStudy = R"({"name": "M1_ChatStudy", "rect": {"size": [640, 1136]},
  "children": [
    {"name": "Poster", "rect": {"pos": [0, 200], "size": [240, 320]},
     "components": [{"type": "Image", "raycastTarget": true},
                    {"type": "ComponentChargeChat", "m_ParagraphId": "1_001"}]}]})";

class ChatPlayTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // The template is packed before the game starts and its bundle loaded afterwards; LoadAsset in
    // the test relies on both having happened.
    PackTemplates("chapter1_prefabs", {{"M1_ChatStudy", kStudy}});
    StartGame();
    LoadBundle("chapter1_prefabs");
    OpenChapterArchives();
    WindowManager::Instance()->CloseWindow(WindowName::Window_Start);
  }
};

TEST_F(ChatPlayTest, ATappedSceneObjectPlaysChapterOnesFirstDialogueAndTheArchiveOnDiskRecordsIt) {
  engine::GameObject* chapter = Element("Mission1", root().m_MissionPanel.Get(), {640, 1136});
  auto tmpl = AssetBundleManager::Instance()->LoadAsset<engine::Template>("chapter1_prefabs", "M1_ChatStudy");
  ASSERT_TRUE(tmpl);
  engine::GameObject* study = engine::Instantiate(tmpl, chapter->transform());
  ASSERT_TRUE(study);
  engine::GameObject* poster = study->transform()->Find("Poster")->gameObject();

  engine::UiTestDriver finger(world());
  ASSERT_TRUE(finger.TapOn(poster));
  Step();
  auto* chat = dynamic_cast<Window_Chat*>(WindowManager::Instance()->FindWindow(WindowName::Window_Chat));
  ASSERT_TRUE(chat && chat->gameObject()->activeInHierarchy()) << "the tap started the dialogue";
  EXPECT_EQ(chat->m_ParagraphId, "1_001");
  Advance(0.5);
  ASSERT_TRUE(chat->m_ChImages[0]->sprite);
  EXPECT_EQ(chat->m_ChImages[0]->sprite->name(), "face_li_serious") << "chapter 1's portrait";

  engine::GameObject* area = chat->gameObject()->transform()->Find("ContentClick")->gameObject();
  // Each tap waits 1.5 seconds first, so that the line has finished and accepts it. The limit of
  // 20 keeps a dialogue that never closes from hanging the run; the count of 3 below then fails.
  int taps = 0;
  for (; taps < 20 && chat->gameObject()->activeInHierarchy(); ++taps) {
    Advance(1.5);
    ASSERT_TRUE(finger.TapOn(area));
  }
  EXPECT_EQ(taps, 3) << "one tap per line";
  EXPECT_FALSE(chat->gameObject()->activeInHierarchy());

  ASSERT_EQ(GameDataManager::MissionFileName(), "Mission1");
  // The file itself is read, not the game's memory, so a mark that was set but never written would
  // be caught here.
  const std::string text = FileManager::ReadFile("Mission1");
  ASSERT_FALSE(text.empty()) << "the chapter archive is on disk";
  // With exceptions turned off, broken text gives a discarded value instead of throwing, and the
  // next assertion can print the text.
  const auto archive = nlohmann::json::parse(text, nullptr, false);
  ASSERT_FALSE(archive.is_discarded()) << text;
  ASSERT_TRUE(archive.contains("data"));
  ASSERT_TRUE(archive["data"].contains("WatchChat1_001")) << text;
  // The value is stored as a string inside an object, so the comparison is with "1" and not with
  // the number 1.
  EXPECT_EQ(archive["data"]["WatchChat1_001"]["Value"], "1");

  // Watched: another tap plays nothing.
  ASSERT_TRUE(finger.TapOn(poster));
  Step();
  EXPECT_FALSE(chat->gameObject()->activeInHierarchy());
}

}  // namespace
