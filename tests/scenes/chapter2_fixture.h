#pragma once
// Chapter-2 objects on the small scene fixture: a chapter root that records its moves and its
// end instead of fading, and helpers for paragraphs, sounds and top texts.
#include <string>
#include <vector>

#include "engine/media/audio.h"
#include "gamedata/game_data_manager.h"
#include "phone/window_chat.h"
#include "scenes/mission_manager.h"
#include "tests/scenes/scene_fixture.h"
#include "ui/ui_root.h"
#include "ui/window_manager.h"

namespace scenes_testing {

class RecordingMission : public MissionBase {
 public:
  void Btn_NextMPanel(int Number) override { moves.push_back(Number); }
  void MissionEnd() override { ++ends; }
  std::vector<int> moves;
  int ends = 0;
};

class Chapter2Fixture : public SceneFixture {
 public:
  void SetUp() override {
    SceneFixture::SetUp();
    mission = Element("Mission2", chapter->transform())->AddComponent<RecordingMission>();
    MissionManager::Instance()->m_MissionNow = mission;
    Notes();
  }

  Window_Chat* Chat() {
    return dynamic_cast<Window_Chat*>(WindowManager::Instance()->FindWindow(WindowName::Window_Chat));
  }
  // The paragraph the dialogue window plays now, "" when none.
  std::string Playing() {
    Window_Chat* chat = Chat();
    return Window_Chat::isOpen && chat ? chat->m_ParagraphId : "";
  }
  // Ends the paragraph as the player's last tap does.
  void CloseChat() {
    if (Window_Chat* chat = Chat()) chat->Close();
  }
  bool Seen(const std::string& id) { return DataMgr::IsDo("WatchChat" + id); }
  std::string Top() { return root().m_TopText->enabled() ? root().m_TopText->text : ""; }
  void TapOp(engine::IPointerClickHandler* op) {
    engine::PointerEventData e;
    op->OnPointerClick(e);
  }
  template <class T>
  T* MakePanel(const std::string& key) {
    engine::GameObject* go = Element(key, chapter->transform());
    auto* p = go->AddComponent<T>();
    p->m_OperationName = key;
    p->m_Touch = go->AddComponent<engine::Canvas>();
    return p;
  }
  template <class T>
  T* MakePop(const std::string& name) {
    return Element(name, chapter->transform())->AddComponent<T>();
  }
  engine::RectTransform* Rect(const std::string& name) {
    return engine::RectTransform::Of(Element(name, chapter->transform()));
  }
  static void Meters(int sense, int sensibility) {
    GameDataManager::m_ArcPhoneChatData->SaveSense("T_Sense", sense);
    GameDataManager::m_ArcPhoneChatData->SaveSensibility("T_Sensibility", sensibility);
  }

  RecordingMission* mission = nullptr;
};

}  // namespace scenes_testing
