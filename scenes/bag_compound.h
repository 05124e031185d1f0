#pragma once
// The compound panel of the main window: a Combi item and the bag items put into its
// ingredient places, the recipe test (a failed one says when an ingredient is missing), the
// short combining animation, and the result panel whose button puts the result into the bag
// and takes the ingredients out.
#include <functional>
#include <memory>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "gamedata/config_bag_data.h"

class BagItem;
class Window_Main;

// The result panel: shown after the combining animation; the bag changes only when its
// button is tapped.
class BagCompoundGetItem : public engine::Behaviour {
 public:
  // `iconName` does not change the picture.
  void ShowGetItem(const std::string& iconName, std::function<void()> getCallBack);
  // Runs the take once, then hides the panel.
  void Btn_GetItem();

  engine::Ref<engine::RectTransform> _LightImg;
  engine::Ref<engine::Image> _Icon;
  engine::Ref<engine::Transform> _BgObj;
  std::function<void()> _getCall;
};

class BagCompound : public engine::Behaviour {
 public:
  static constexpr float kMoveTime = 0.5f;

  void ShowBagCompound(std::shared_ptr<ItemInfo> itemInfo, Window_Main* wm, std::function<void()> closeCall);
  void AddChildItem(std::shared_ptr<ItemInfo> itemInfo, BagItem* Item);
  void Show2sdItem();
  void Show3rdItem();
  void Clear2sdItem();
  void Clear3rdItem();
  // The ingredient places hold the main item's recipe, in either order.
  bool isCompound() const;
  // How many of the recipe's ingredients the places still lack; -1 when a place holds an item
  // the recipe does not take (or one it takes once, twice).
  int MissingCount() const;
  // The compound button: the recipe test, then 1.35 s of animation with the result panel
  // opening at 1.05 s. Ignored while that animation runs.
  void Btn_Compound();
  void Btn_Close();

  bool Compounding() const { return compounding_; }

  engine::Ref<engine::RectTransform> _LightImg;
  engine::Ref<engine::Transform> _ObjGroup;
  engine::Ref<engine::Image> _MainIcon;
  engine::Ref<engine::RectTransform> _mainPoint;
  engine::Ref<engine::Image> _2sdIcon;
  engine::Ref<engine::Image> _2sdDeleteIcon;
  engine::Ref<engine::GameObject> _2sdDeleteBtn;
  engine::Ref<engine::RectTransform> _2sdPoint;
  engine::Ref<engine::GameObject> _3rdObj;
  engine::Ref<engine::Image> _3rdIcon;
  engine::Ref<engine::Image> _3rdDeleteIcon;
  engine::Ref<engine::GameObject> _3rdDeleteBtn;
  engine::Ref<engine::RectTransform> _3rdPoint;
  engine::Ref<BagCompoundGetItem> _CompoundGetItem;
  // Optional: the panel's line that says, beside the failed compound's top text, that the
  // places hold only right items but not all of them ("Compound_Missing"), or nothing yet
  // ("Compound_Empty"). Emptied when a place changes or the panel closes.
  engine::Ref<engine::Text> _MissingText;
  bool isShow = false;
  std::shared_ptr<ItemInfo> mainItemInfo;
  std::shared_ptr<ItemInfo> _2sdItemInfo;
  std::shared_ptr<ItemInfo> _3rdItemInfo;
  engine::Ref<BagItem> _2sdBagItem;
  engine::Ref<BagItem> _3rdBagItem;
  engine::Ref<Window_Main> _windowMain;
  std::function<void()> _closeCall;

 private:
  void ResetIcons();
  // The missing-ingredient line for a failed compound; "" empties it.
  void SayMissing(const std::string& id);
  bool compounding_ = false;
  // Counts the openings, so a sequence closes only the showing it started in.
  int showing_ = 0;
};
