#pragma once
// One slot of the bag column, and the bag's controller marker.
#include <memory>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "foundation/singleton.h"
#include "gamedata/config_bag_data.h"

class Window_Main;

class BagItem : public engine::Behaviour {
 public:
  // Remembers the window; takes the icon's rectangle and outline.
  void Init(Window_Main* bag);
  // Holds the item: its icon picture (shown by the caller), taps caught, the compound badge
  // exactly for a Combi item.
  void Refresh(std::shared_ptr<ItemInfo> info);
  // Empty: no item, icon hidden, taps pass, badge hidden.
  void Clear();
  // Outline and frame on, the item's name as the top text.
  void Select();
  // Outline, frame and check badge off.
  void UnSelect();
  // The slot's button.
  void Btn_ItemClick();
  void RefreLanguage();
  // The ingredient mark fades in and holds the taps.
  void ChooseChooseCompound();
  void CancelChooseCompound();
  void ShowCheck(bool show);
  void ShowIcon(bool show);

  const std::shared_ptr<ItemInfo>& m_Info() const { return info_; }
  Window_Main* m_Bag() const { return bag_.Get(); }
  engine::RectTransform* m_IconTrans() const { return iconTrans_.Get(); }

  engine::Ref<engine::Image> m_Trigger;
  engine::Ref<engine::Image> m_Icon;
  engine::Ref<engine::Image> m_Select;
  engine::Ref<engine::Image> m_Check;
  engine::Ref<engine::Text> m_CheckText;
  engine::Ref<engine::Outline> m_OutLine;
  engine::Ref<engine::Image> m_compoundIcon;
  engine::Ref<engine::Image> m_chooseCompoundItem;

 private:
  std::shared_ptr<ItemInfo> info_;
  engine::Ref<Window_Main> bag_;
  engine::Ref<engine::RectTransform> iconTrans_;
};

// Stores itself as the instance when created; nothing reads it.
class BagCtr : public engine::Behaviour {
 public:
  static BagCtr* Instance() { return s_instance.Get(); }
  void Awake() override { s_instance = this; }

 private:
  static inline StaticRef<BagCtr> s_instance;
};
