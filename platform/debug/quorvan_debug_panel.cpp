/*
 * Builds a debug panel from a template and fills it with a grid of buttons at run time.
 * ShowQuorvanDebugPanel creates the panel and stores it in the static self, which AddBtn needs, so
 * the panel has to be shown before buttons are added. Start scales the grid to the screen, and
 * Layout places the buttons again after each addition.
 */
#include "platform/debug/quorvan_debug_panel.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/resources.h"
#include "engine/templates/template.h"
#include "foundation/log.h"

namespace Q_SDK {

QuorvanDebugPanel* QuorvanDebugPanel::ShowQuorvanDebugPanel() {
  auto tpl = engine::Resources::Load<engine::Template>("QuorvanDebugPanel");
  if (!tpl) {
    Log::Fault(FaultKind::Template, "QuorvanDebugPanel", "the template QuorvanDebugPanel is missing");
    return nullptr;
  }
  engine::GameObject* go = engine::Instantiate(tpl);
  if (!go) return nullptr;
  auto* panel = go->AddComponent<QuorvanDebugPanel>();
  self = panel;
  engine::GameObject* item = go->FindPath("DebugPanel/BtnItem");
  engine::GameObject* group = go->FindPath("DebugPanel/BtnGroup");
  engine::GameObject* close = go->FindPath("DebugPanel/Btn_Close");
  if (!item || !group || !close || !close->GetComponent<engine::Button>()) {
    Log::Fault(FaultKind::Template, "QuorvanDebugPanel",
               "the template lacks DebugPanel/BtnItem, DebugPanel/BtnGroup or DebugPanel/Btn_Close");
    engine::Destroy(go);
    self = nullptr;
    return nullptr;
  }
  panel->m_BtnItem = item;
  panel->m_BtnParent = engine::RectTransform::Of(group);
  // The item is only a pattern: it stays hidden, and each copy is switched on separately.
  item->SetActive(false);
  engine::Ref<QuorvanDebugPanel> ref(panel);
  close->GetComponent<engine::Button>()->onClick.AddListener(ref, [ref] {
    if (ref) ref->Btn_Close();
  });
  return panel;
}

engine::Button* QuorvanDebugPanel::AddBtn(const std::string& btnName, std::function<void()> clickAction) {
  QuorvanDebugPanel* panel = self.Get();
  if (!panel || !panel->m_BtnItem || !panel->m_BtnParent) {
    Log::Fault(FaultKind::Program, "QuorvanDebugPanel", "no panel is shown; the button " + btnName + " is not added");
    return nullptr;
  }
  // With three buttons recorded, an empty name gets the key "3", while its label stays empty.
  const std::string key = btnName.empty() ? std::to_string(panel->btns.size()) : btnName;
  if (panel->btns.count(key)) {
    Log::Fault(FaultKind::Program, "QuorvanDebugPanel", "a button named " + key + " is already there");
    return nullptr;
  }
  engine::GameObject* copy = engine::Instantiate(panel->m_BtnItem.Get(), panel->m_BtnParent.Get(), false);
  auto* button = copy ? copy->GetComponent<engine::Button>() : nullptr;
  if (!button) {
    Log::Fault(FaultKind::Template, "QuorvanDebugPanel", "the button template has no button");
    if (copy) engine::DestroyImmediate(copy);
    return nullptr;
  }
  copy->SetName(key);
  panel->btns[key] = button;
  if (auto* label = copy->GetComponentInChildren<engine::Text>(true)) label->SetText(btnName);
  if (clickAction) button->onClick.AddListener(button, std::move(clickAction));
  // Has to come before Layout, which skips inactive children.
  copy->SetActive(true);
  panel->Layout();
  return button;
}

void QuorvanDebugPanel::Btn_Close() { engine::Destroy(gameObject()); }

void QuorvanDebugPanel::Start() {
  // Runs before the scaling, so buttons it adds are first placed at the unscaled size and placed
  // again by the Layout call below.
  if (m_initAction) m_initAction();
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  // A 1280 by 720 screen gives 720 / 640 = 1.125, so a 220 by 80 cell becomes 247.5 by 90.
  scale_ = w > h ? h / 640.0f : w / 1136.0f;
  cellSize = cellSize * scale_;
  spacing = spacing * scale_;
  if (engine::GameObject* close = gameObject()->FindPath("DebugPanel/Btn_Close"))
    close->transform()->SetLocalScale(close->transform()->localScale() * scale_);
  Layout();
}

void QuorvanDebugPanel::OnDestroy() {
  // A newer panel may already have taken self, and closing the old one must not clear it.
  if (self.Get() == this) self = nullptr;
}

void QuorvanDebugPanel::Layout() {
  engine::RectTransform* group = m_BtnParent.Get();
  if (!group) return;
  const float width = group->rect().width;
  // The last column needs no gap after it, hence the added spacing: a width of 916 gives 928 / 232
  // = 4 columns. At least one column is kept, since the placement divides by this number.
  const int columns = std::max(1, static_cast<int>(std::floor((width + spacing.x) / (cellSize.x + spacing.x))));
  int index = 0;
  for (engine::GameObject* child : group->gameObject()->children()) {
    if (child == m_BtnItem.Get() || !child->activeSelf()) continue;
    auto* rt = engine::RectTransform::Of(child);
    rt->SetAnchorMin({0, 1});
    rt->SetAnchorMax({0, 1});
    rt->SetPivot({0, 1});
    rt->SetSizeDelta(cellSize);
    // Index 5 in 4 columns is column 1 of row 1, at x 232 and y -92; y is negative because rows
    // run down from the top anchor.
    rt->SetAnchoredPosition(
        {(index % columns) * (cellSize.x + spacing.x), -(index / columns) * (cellSize.y + spacing.y)});
    ++index;
  }
}

}  // namespace Q_SDK

QUORVAN_COMPONENT(Q_SDK::QuorvanDebugPanel, engine::Behaviour, METHOD(Btn_Close));
