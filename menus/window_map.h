#pragma once
// Developer scene map: a button per resumable panel of the open chapter, rebuilt when the
// chapter has changed since it was made.
#include <map>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "ui/window_base.h"

class Window_Map : public WindowBase {
 public:
  static Window_Map* OpenWindow();
  static Window_Map* GetWindow();
  static void CloseWindow();
  void Init(WindowName Name) override;
  void Open() override;
  void CreateBtn();
  void Btn_GoPanel(const std::string& name);

  engine::Ref<engine::RectTransform> m_MaskTrans;
  engine::Ref<engine::Image> m_Scenes;
  engine::Ref<engine::Button> _Btn_Map;
  int NowChapter = -1;
  std::vector<engine::Ref<engine::GameObject>> m_CreateBtn;
  std::map<std::string, engine::Ref<engine::GameObject>> m_DicBtns;
};
