#pragma once
// The on-screen debug panel the developer menu builds on: a grid of buttons made from a
// template button, and a close button. Its layout follows the screen: on its first frame
// the buttons' cell size and spacing and the close button's scale are multiplied by
// screen height / 640 (landscape) or screen width / 1136 (portrait).
#include <functional>
#include <map>
#include <string>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "foundation/singleton.h"

namespace Q_SDK {

class QuorvanDebugPanel : public engine::Behaviour {
 public:
  // Instantiates the resource template "QuorvanDebugPanel" and wires its children; null
  // (logged) when the template or one of its children is missing.
  static QuorvanDebugPanel* ShowQuorvanDebugPanel();
  void SetInitAction(std::function<void()> initAction) { m_initAction = std::move(initAction); }
  // A new button labelled `btnName` in the shown panel's grid; an empty name is recorded under
  // the number of buttons so far. Without a shown panel, or with a name already recorded,
  // nothing is added (logged).
  static engine::Button* AddBtn(const std::string& btnName, std::function<void()> clickAction);
  void Btn_Close();

  void Start() override;
  void OnDestroy() override;

  static inline StaticRef<QuorvanDebugPanel> self;
  engine::Ref<engine::RectTransform> m_BtnParent;
  engine::Ref<engine::GameObject> m_BtnItem;
  std::function<void()> m_initAction;
  std::map<std::string, engine::Ref<engine::Button>> btns;

  // The grid: buttons fill rows from the top left of the group.
  engine::Vector2 cellSize{220, 80};
  engine::Vector2 spacing{12, 12};
  // The factor applied on the first frame.
  float scale() const { return scale_; }

 private:
  void Layout();
  float scale_ = 1;
};

}  // namespace Q_SDK

// Signing settings of an app-bundle build; nothing reads them.
class GoogleAPPBundle {
 public:
  static inline std::string ksPath, ksPass, alias, aliasPass;
  static void ResetStatics() { ksPath.clear(), ksPass.clear(), alias.clear(), aliasPass.clear(); }
  QUORVAN_STATIC_STATE(GoogleAPPBundle, ResetStatics);
};
