/*
 * Keeps a title in step with its screen once per frame. PlaceForTheZoom first undoes the previous
 * correction, then decides visibility from the order of the open screens and, if the title sits
 * under a zoomed chapter root, moves and scales it against that zoom. FollowWithPlate has to run
 * afterwards, because it copies the resulting visibility, position and scale to the plate. The
 * flags moved_ and hidden_ record what this class changed, so that Restore and OnDisable undo just
 * that.
 */
#include "scenes/scene_title.h"

#include <cmath>

#include "scenes/mission_scene_base.h"
#include "ui/panel_base.h"
#include "ui/ui_root.h"

namespace {

bool IsScreen(const engine::GameObject* go) {
  return go->GetComponent<PanelBase>() || go->GetComponent<MissionSceneBase>();
}

// The panel or scene the title belongs to.
engine::GameObject* OwnerOf(engine::GameObject* go) {
  for (engine::GameObject* g = go ? go->parent() : nullptr; g; g = g->parent())
    if (IsScreen(g)) return g;
  return nullptr;
}

}  // namespace

bool SceneTitle::Frontmost() const {
  engine::GameObject* owner = OwnerOf(gameObject());
  engine::GameObject* chapter = owner ? owner->parent() : nullptr;
  // A title without an owning screen, or whose owner has no parent, has no siblings to compare
  // with and counts as frontmost.
  if (!chapter) return true;
  // Later siblings are drawn in front: the last open screen is the one a person sees.
  const std::vector<engine::GameObject*>& screens = chapter->children();
  for (auto it = screens.rbegin(); it != screens.rend(); ++it)
    if ((*it)->activeSelf() && IsScreen(*it)) return *it == owner;
  return true;
}

void SceneTitle::Restore() {
  if (!moved_) return;
  engine::RectTransform* rt = engine::RectTransform::Of(gameObject());
  rt->SetAnchoredPosition(restPosition_);
  rt->SetLocalScale(restScale_);
  moved_ = false;
}

void SceneTitle::OnDisable() {
  Restore();
  if (hidden_)
    if (auto* text = GetComponent<engine::Graphic>()) text->SetEnabled(true);
  hidden_ = false;
  if (engine::Image* plate = m_Plate.Get()) plate->SetEnabled(false);
}

void SceneTitle::FollowWithPlate() {
  engine::Image* plate = m_Plate.Get();
  auto* title = GetComponent<engine::Text>();
  if (!plate || !title) return;
  const bool shown = title->isActiveAndEnabled() && !title->text.empty();
  if (plate->enabled() != shown) plate->SetEnabled(shown);
  engine::RectTransform* rt = plate->rectTransform();
  engine::RectTransform* under = title->rectTransform();
  if (!rt || !under) return;
  // Set only on a change: a moved transform has the frame laid out and drawn anew.
  const engine::Vector3 at = under->position(), scale = under->localScale();
  auto near = [](engine::Vector3 a, engine::Vector3 b) {
    return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f && std::fabs(a.z - b.z) < 1e-3f;
  };
  if (!near(rt->position(), at)) rt->SetPosition(at);
  if (!near(rt->localScale(), scale)) rt->SetLocalScale(scale);
}

void SceneTitle::LateUpdate() {
  PlaceForTheZoom();
  FollowWithPlate();
}

void SceneTitle::PlaceForTheZoom() {
  // Undone first so that the rest values below are read from the uncorrected placement; otherwise
  // each frame would correct the previous correction again.
  Restore();
  if (auto* text = GetComponent<engine::Graphic>()) {
    const bool show = Frontmost();
    if (!show && text->enabled()) {
      text->SetEnabled(false);
      // Marks a text disabled here, so one switched off elsewhere is not switched on again.
      hidden_ = true;
    } else if (show && hidden_) {
      text->SetEnabled(true);
      hidden_ = false;
    }
  }
  // The close-ups zoom the chapter's root, the first child of the chapter holder: the title
  // takes the place and size it has with the root at rest.
  UIRoot* ui = UIRoot::Instance();
  engine::RectTransform* holder = ui ? ui->m_MissionPanel.Get() : nullptr;
  if (!holder || holder->gameObject()->children().empty()) return;
  engine::Transform* root = holder->gameObject()->children().front()->transform();
  const engine::Vector3 zoomed = root->localPosition(), scale = root->localScale();
  if (std::fabs(scale.x - 1) < 1e-4f && std::fabs(zoomed.x) < 1e-3f && std::fabs(zoomed.y) < 1e-3f) return;
  bool under = false;
  for (engine::GameObject* g = gameObject()->parent(); g && !under; g = g->parent()) under = g == root->gameObject();
  if (!under || std::fabs(scale.x) < 1e-6f) return;
  engine::RectTransform* rt = engine::RectTransform::Of(gameObject());
  restPosition_ = rt->anchoredPosition();
  restScale_ = rt->localScale();
  // A point in the root's local space does not change with the root's zoom; read in the holder's
  // space, it gives the spot for a root at position 0 and scale 1.
  const engine::Vector3 inRoot = root->InverseTransformPoint(rt->position());
  rt->SetPosition(holder->TransformPoint(inRoot));
  // Under a root scaled by 2, a title of scale 1 gets 0.5, so the two multiply back to 1.
  rt->SetLocalScale({restScale_.x / scale.x, restScale_.y / scale.y, restScale_.z});
  moved_ = true;
}

QUORVAN_COMPONENT(SceneTitle, engine::Behaviour, FIELD(m_Plate));
