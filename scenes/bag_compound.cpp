#include "scenes/bag_compound.h"

#include "gamedata/extension.h"
#include "scenes/bag_item.h"
#include "scenes/window_main.h"

void BagCompound::ShowBagCompound(std::shared_ptr<ItemInfo> itemInfo, Window_Main* wm, std::function<void()> closeCall) {
  mainItemInfo = std::move(itemInfo);
  _windowMain = wm;
  _closeCall = std::move(closeCall);
  gameObject()->SetActive(true);
  if (engine::Image* icon = _MainIcon.Get()) {
    icon->sprite = mainItemInfo ? mainItemInfo->m_Sprite : nullptr;
    Extension::Visiable(icon);
  }
  isShow = true;
  if (engine::Transform* group = _ObjGroup.Get()) group->SetLocalScale({1, 1, 1});
  if (engine::GameObject* third = _3rdObj.Get())
    third->SetActive(mainItemInfo && mainItemInfo->m_SecondaryCompound.size() == 2);
}

void BagCompound::AddChildItem(std::shared_ptr<ItemInfo> itemInfo, BagItem* Item) {
  Window_Main* wm = _windowMain.Get();
  const bool two = mainItemInfo && mainItemInfo->m_SecondaryCompound.size() == 2;
  if (two && _2sdItemInfo) {
    if (wm) wm->UnSelect(_3rdBagItem.Get());
    _3rdBagItem = Item;
    _3rdItemInfo = std::move(itemInfo);
    Show3rdItem();
  } else {
    if (wm) wm->UnSelect(_2sdBagItem.Get());
    _2sdBagItem = Item;
    _2sdItemInfo = std::move(itemInfo);
    Show2sdItem();
  }
}

namespace {
void ShowPlace(engine::Image* icon, engine::GameObject* deleteBtn, const std::shared_ptr<ItemInfo>& info) {
  if (icon) {
    icon->sprite = info ? info->m_Sprite : nullptr;
    if (info) Extension::Visiable(icon);
    else Extension::InVisiable(icon);
  }
  if (deleteBtn) deleteBtn->SetActive(info != nullptr);
}
}  // namespace

void BagCompound::Show2sdItem() { ShowPlace(_2sdIcon.Get(), _2sdDeleteBtn.Get(), _2sdItemInfo); }
void BagCompound::Show3rdItem() { ShowPlace(_3rdIcon.Get(), _3rdDeleteBtn.Get(), _3rdItemInfo); }

void BagCompound::Clear2sdItem() {
  if (BagItem* slot = _2sdBagItem.Get(); slot && _2sdItemInfo) slot->CancelChooseCompound();
  _2sdItemInfo = nullptr;
  Show2sdItem();
}

void BagCompound::Clear3rdItem() {
  if (BagItem* slot = _3rdBagItem.Get(); slot && _3rdItemInfo) slot->CancelChooseCompound();
  _3rdItemInfo = nullptr;
  Show3rdItem();
}

void BagCompound::Btn_Close() {
  Clear2sdItem();
  Clear3rdItem();
  mainItemInfo = nullptr;
  isShow = false;
  if (engine::Image* icon = _MainIcon.Get()) Extension::InVisiable(icon);
  if (_closeCall) {
    auto call = _closeCall;
    call();
  }
  gameObject()->SetActive(false);
}

QUORVAN_COMPONENT(BagCompound, engine::Behaviour, FIELD(_ObjGroup), FIELD(_MainIcon), FIELD(_2sdIcon), FIELD(_2sdDeleteBtn),
                  FIELD(_3rdObj), FIELD(_3rdIcon), FIELD(_3rdDeleteBtn), METHOD(Btn_Close), METHOD(Clear2sdItem),
                  METHOD(Clear3rdItem));
