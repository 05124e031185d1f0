/*
 * Opening the window hides the rows it already has, walks the bag table for names that carry the
 * current chapter's prefix, and asks NextDebugRow for a row per match, which reuses old rows
 * before copying the template. A tap runs the action that Open put on the row and ends in the main
 * window's GetItemId. The rows stay in listItems from one opening to the next.
 */
#include "menus/window_get_bag_item.h"

#include "foundation/asset_bundle_manager.h"
#include "gamedata/data_mgr.h"
#include "gamedata/game_data_manager.h"
#include "gamedata/language_manager.h"
#include "scenes/mission_manager.h"
#include "scenes/window_main.h"
#include "ui/window_manager.h"

void DebugGetBagItem::Btn_OnClick() {
  if (OnClickAction) OnClickAction(m_ItemName);
}

void DebugGetBagItem::Btn_Onclick2() {
  if (OnClickAction) OnClickAction(m_ItemID);
}

// `used` is the caller's cursor and must start at 0 for each fill. With three live rows the first
// three calls return them in order; the fourth copies the template and leaves `used` at 4. Null
// means no row could be made, and the callers stop filling there.
DebugGetBagItem* NextDebugRow(std::vector<engine::Ref<DebugGetBagItem>>& rows, size_t& used, DebugGetBagItem* proto,
                              engine::RectTransform* content) {
  while (used < rows.size()) {
    DebugGetBagItem* row = rows[used++].Get();
    if (!row) continue;
    row->gameObject()->SetActive(true);
    return row;
  }
  if (!proto) return nullptr;
  engine::GameObject* copy = engine::Instantiate(proto->gameObject(), content);
  DebugGetBagItem* row = copy ? copy->GetComponent<DebugGetBagItem>() : nullptr;
  if (!row) return nullptr;
  copy->SetActive(true);
  rows.emplace_back(row);
  // Moves the cursor past the new row, or the next call would hand it out again.
  used = rows.size();
  return row;
}

Window_GetBagItem* Window_GetBagItem::OpenWindow() {
  WindowManager* wm = WindowManager::Instance();
  return wm ? wm->OpenWindow<Window_GetBagItem>(WindowName::Window_GetBagItem) : nullptr;
}

void Window_GetBagItem::Init(WindowName Name) {
  WindowBase::Init(Name);
  options.clear();
  listItems.clear();
}

void Window_GetBagItem::Open() {
  WindowBase::Open();
  options.clear();
  for (const auto& row : listItems)
    if (row) row->gameObject()->SetActive(false);
  const auto& table = GameDataManager::m_ConfigBagData;
  if (!table) return;
  // Chapter 1 gives "M1_"; the underscore keeps it from matching names of chapter 12, which hold
  // "M12_".
  const std::string prefix = "M" + std::to_string(DataMgr::NowChapter()) + "_";
  const std::string bundle = MissionManager::LoadNowChapterAsset("textures");
  AssetBundleManager* assets = AssetBundleManager::Instance();
  engine::Ref<Window_GetBagItem> self(this);
  size_t used = 0;
  for (const Config_BagInfo& info : table->bagItem) {
    if (info.Name.find(prefix) == std::string::npos) continue;
    options.push_back(info.Name);
    DebugGetBagItem* row = NextDebugRow(listItems, used, m_item.Get(), m_Content.Get());
    if (!row) break;
    // The action outlives this call, so it holds a Ref and tests it at the tap.
    row->OnClickAction = [self](const std::string& name) {
      if (self) self->Btn_GetItem(name);
    };
    row->m_ItemName = info.Name;
    if (engine::GameObject* image = row->gameObject()->FindChild("Image"))
      if (auto* img = image->GetComponent<engine::Image>())
        img->sprite = assets ? assets->LoadAsset<engine::Sprite>(bundle, info.PicName) : nullptr;
    if (engine::GameObject* label = row->gameObject()->FindChild("Text")) {
      if (auto* text = label->GetComponent<engine::Text>()) {
        LanguageManager* lang = LanguageManager::Instance();
        std::string shown = lang ? lang->GetText(info.Name) : info.Name;
        if (shown == info.Name) shown = info.Dis;  // no language text for the name
        text->SetText(shown + " " + info.Name);
      }
    }
  }
}

void Window_GetBagItem::Btn_GetItem(const std::string& name) {
  if (Window_Main* main = Window_Main::GetWindow()) main->GetItemId(name, true, false);
}

QUORVAN_COMPONENT(DebugGetBagItem, engine::Behaviour, FIELD(m_ItemName), FIELD(m_ItemID), FIELD(m_Icon), FIELD(m_Text),
                  METHOD(Btn_OnClick), METHOD(Btn_Onclick2));
QUORVAN_COMPONENT(Window_GetBagItem, WindowBase, FIELD(m_item), FIELD(m_Content));
