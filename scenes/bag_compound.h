#pragma once
// The compound panel of the main window: a Combi item and the bag items put into its
// ingredient places (opening, the places and closing; the compounding itself comes later).
#include <functional>
#include <memory>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "gamedata/config_bag_data.h"

class BagItem;
class Window_Main;

class BagCompound : public engine::Behaviour {
 public:
  void ShowBagCompound(std::shared_ptr<ItemInfo> itemInfo, Window_Main* wm, std::function<void()> closeCall);
  void AddChildItem(std::shared_ptr<ItemInfo> itemInfo, BagItem* Item);
  void Show2sdItem();
  void Show3rdItem();
  void Clear2sdItem();
  void Clear3rdItem();
  void Btn_Close();

  engine::Ref<engine::Transform> _ObjGroup;
  engine::Ref<engine::Image> _MainIcon;
  engine::Ref<engine::Image> _2sdIcon;
  engine::Ref<engine::GameObject> _2sdDeleteBtn;
  engine::Ref<engine::GameObject> _3rdObj;
  engine::Ref<engine::Image> _3rdIcon;
  engine::Ref<engine::GameObject> _3rdDeleteBtn;
  bool isShow = false;
  std::shared_ptr<ItemInfo> mainItemInfo;
  std::shared_ptr<ItemInfo> _2sdItemInfo;
  std::shared_ptr<ItemInfo> _3rdItemInfo;
  engine::Ref<BagItem> _2sdBagItem;
  engine::Ref<BagItem> _3rdBagItem;
  engine::Ref<Window_Main> _windowMain;
  std::function<void()> _closeCall;
};
