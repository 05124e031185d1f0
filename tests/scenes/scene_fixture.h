#pragma once
// The started game with a small chapter-1 root of the test's own (one panel, a pop-up
// holder), the chapter's textures and archives, and the main window open.
#include <string>
#include <vector>

#include "engine/media/audio.h"
#include "gamedata/data_mgr.h"
#include "phone/window_phone.h"
#include "scenes/bag_item.h"
#include "scenes/mission_base.h"
#include "scenes/operation_base.h"
#include "scenes/window_main.h"
#include "tests/support/game_fixture.h"
#include "ui/panel_base.h"
#include "ui/pop_mgr.h"

namespace scenes_testing {

class SceneFixture : public ui_testing::GameFixture {
 public:
  void SetUp() override {
    GameFixture::SetUp();
    PackTemplates("chapter1_prefabs", ChapterTemplates());
    StartGame();
    EnterChapter();
  }

  // Bag pop-ups of the chapter: one per BagPop item the tests tap.
  virtual std::vector<std::pair<std::string, std::string>> ChapterTemplates() {
    return {{"M1_Letter", R"({"name": "M1_Letter", "rect": {"size": [300, 300]},
                                 "components": [{"type": "BagPopBase"}]})"}};
  }

  // The chapter's bundles and archives, a chapter root and the main window.
  void EnterChapter() {
    DataMgr::SetNowChapter(1);
    LoadBundle("chapter1_prefabs");
    LoadBundle("chapter1_textures");
    OpenChapterArchives();
    chapter = MakeChapterRoot(panel);
    bag = Window_Main::OpenWindow();
    ASSERT_NE(bag, nullptr);
  }

  // The slots in the order the column shows them.
  std::vector<BagItem*> Column() {
    std::vector<BagItem*> slots;
    for (engine::GameObject* child : bag->m_VerticalTrans->gameObject()->children())
      if (auto* slot = child->GetComponent<BagItem>()) slots.push_back(slot);
    return slots;
  }
  // Item names down the column, "" for an empty cell.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (BagItem* slot : Column()) names.push_back(slot->m_Info() ? slot->m_Info()->m_ItemName : "");
    return names;
  }
  // An operation of that key in the chapter root.
  template <class T = OperationBase>
  T* MakeOp(const std::string& key) {
    auto* op = Element(key, chapter->transform())->AddComponent<T>();
    op->m_OperationName = key;
    return op;
  }
  // The effects played since the last call, by clip name.
  std::vector<std::string> Notes() {
    std::vector<std::string> notes;
    auto& audio = world().Service<engine::AudioSystem>();
    for (const auto& e : audio.log())
      if (e.action == engine::AudioAction::PlayOneShot) notes.push_back(e.clip);
    audio.ClearLog();
    return notes;
  }
  BagItem* Give(const std::string& name) { return bag->GetItemId(name, false, true); }
  void Tap(BagItem* slot) { slot->Btn_ItemClick(); }
  bool GameBlocked() { return root().m_GameTouchGo->activeSelf(); }
  bool UIBlocked() { return root().m_UITouchGo->activeSelf(); }

  engine::GameObject* chapter = nullptr;
  PanelBase* panel = nullptr;
  Window_Main* bag = nullptr;
};

}  // namespace scenes_testing
