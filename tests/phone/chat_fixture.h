#pragma once
// The started game with chapter 1's archives open, paragraphs and lines of the tests' own
// added to the loaded chat tables, and taps on the dialogue window by pointer.
#include <string>
#include <vector>

#include "engine/media/audio.h"
#include "gamedata/data_mgr.h"
#include "gamedata/language_manager.h"
#include "phone/window_chat.h"
#include "tests/support/game_fixture.h"

namespace phone_testing {

class ChatFixture : public ui_testing::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    StartGame();
    OpenChapterArchives();
    // Speakers: li, detective, wang and chen have rows in "RoleData" and portraits in
    // "textures"; "nobody" has no role row.
    AddLine("T_li", "li", "serious", "李一");
    AddLine("T_li2", "li", "", "李二");
    AddLine("T_li3", "li", "doubt", "李三");
    AddLine("T_det", "detective", "", "侦探");
    AddLine("T_wang", "wang", "nervous", "王");
    AddLine("T_angry", "li", "angry", "没有这张脸");
    AddLine("T_long", "li", "serious", "这一行字很长很长,要打二十个字才能打完。。");
    AddParagraph("T_one", {"T_li"});
    AddParagraph("T_two", {"T_li", "T_det"});
    AddParagraph("T_abca", {"T_li", "T_det", "T_wang", "T_li3"});
    AddParagraph("T_solo", {"T_li", "T_li2", "T_li3"});
    AddParagraph("T_empty", {});
    AddParagraph("T_norow", {"T_missing", "T_li", "T_missing"});
    AddParagraph("T_noface", {"T_angry"});
    AddParagraph("T_long", {"T_long", "T_det"});
    audio().ClearLog();
  }

  static void AddLine(const std::string& id, const std::string& role, const std::string& face,
                      const std::string& text) {
    auto& data = *LanguageManager::LanguageData();
    LanguageInfo row;
    row.ID = id;
    row.Ch = row.En = row.Ge = row.Ru = row.Fr = row.Ja = row.Rok = row.Cht = text;
    row.RoleID = role;
    row.FaceType = face;
    data.m_ChatTexts.push_back(row);
    data.m_ChatLanguageDataDic.Set(id, data.m_ChatTexts.size() - 1);
  }
  static void AddParagraph(const std::string& id, std::vector<std::string> lines) {
    auto& table = *GameDataManager::m_ConfigChatData;
    Config_ChatDataInfo row;
    row.ID = id;
    row.ChatIDS = std::move(lines);
    table.chatData.push_back(row);
    table.m_ChatDataDic.Set(id, table.chatData.size() - 1);
  }

  Window_Chat* chat() {
    auto* wm = WindowManager::Instance();
    return wm ? dynamic_cast<Window_Chat*>(wm->FindWindow(WindowName::Window_Chat)) : nullptr;
  }
  bool Shown() { return chat() && chat()->gameObject()->activeInHierarchy(); }
  // A finger on the dialogue area (one frame).
  void Tap() {
    ASSERT_TRUE(chat());
    engine::GameObject* area = chat()->gameObject()->transform()->Find("ContentClick")->gameObject();
    ASSERT_TRUE(engine::UiTestDriver(world()).TapOn(area));
  }
  // Waits out the typing and the lock-out of the line on screen, then taps.
  void NextLine() {
    Advance(1.5);
    Tap();
  }
  // Taps through to the end of the dialogue on screen.
  void TapThrough() {
    for (int i = 0; i < 20 && Shown(); ++i) NextLine();
    ASSERT_FALSE(Shown()) << "the dialogue did not end";
  }

  engine::AudioSystem& audio() { return world().Service<engine::AudioSystem>(); }
  size_t ButtonSounds() {
    return audio().Count(engine::AudioAction::Play, "button") +
           audio().Count(engine::AudioAction::PlayOneShot, "button");
  }
  std::string Content() { return chat()->m_ContentText->text; }
  static bool Watched(const std::string& id) { return DataMgr::IsDo("WatchChat" + id); }
};

}  // namespace phone_testing
