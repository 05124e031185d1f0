#pragma once
// Developer tools that live in the game's templates: the hidden menu unlocked by repeated
// taps (developer builds only: elsewhere its tap area does nothing, so players cannot grant
// gold or delete saves), the debug panel's buttons, the phone test components and a few
// test behaviours.
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "ui/game_base.h"

class Window_Main;

class DebugTest : public engine::Behaviour {
 public:
  void Btn_OpenHidenMenu();
  void Btn_GetGold();
  void Btn_CompleteCurrentChapter();
  void Btn_UnlockCurrentChapterTip();
  void Btn_DeleteLast();
  void Btn_DeletePhoneData();
  void Btn_DeleteClueData();
  void Btn_ShowNoticePage();
  void Btn_OpenGetBagItem();
  void Btn_OpenGetClue();
  void Btn_OpenSceneMap();

  float m_ClickTimes = 5;
  engine::Ref<engine::GameObject> m_DebugBtns;
  engine::Ref<engine::Button> m_UnlockDebug;
  float m_CurrentTimes = 0;
};

// Two buttons on the service layer's on-screen debug panel; nothing in the game calls it.
class DebugPanel {
 public:
  static void Init();
  static void ShowDebugPanel() {}
};

// Operations for a template's phone test buttons.
class PhoneTest : public GameBase {
 public:
  void AddOneChats(const std::string& ParID);
  void AddOneMail(const std::string& name);
  void AddClue(const std::string& name);
  // The clue board's inference, granted and saved.
  void AddInference(const std::string& name);
};

class PhoneCheck : public engine::Behaviour {
 public:
  void Btn_CheckNum();
  engine::Ref<Window_Main> main;

 protected:
  void Start() override;
};

// Test behaviours placed on test objects; the game uses none of them.
class DGTest : public engine::Behaviour {
 public:
  engine::Ref<engine::Image> m_Img;
  engine::Sequence s;
  engine::Tween t1;
  engine::Tween t2;

 protected:
  void Awake() override;
};

// T types a fixed line into the text over 5 s.
class TextTest : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> m_Text;
  static constexpr const char* kLine = "这是一段测试文字啊,ABC";

 protected:
  void Update() override;
};

// A moves the object along the first two of its path points.
class CirTest : public engine::Behaviour {
 public:
  engine::Ref<engine::RectTransform> m_Test;
  std::vector<engine::Ref<engine::RectTransform>> m_PathTrans;
  std::vector<engine::Vector3> m_Path;
  std::vector<engine::Vector3> m_Path2;

 protected:
  void OnEnable() override;
  void Update() override;
};

class AbleTest : public engine::Behaviour {
 protected:
  void OnEnable() override;
};

class aaa : public engine::Behaviour {};
