/*
 * Measures interface objects and places them, one axis at a time (0 horizontal, 1 vertical).
 * Measuring recurses: SizesOf asks a group for its total, the group asks ChildSizes about each
 * child that takes part, and that returns to SizesOf for controlled children. Placing goes the
 * other way, parents before children, since a group hands out the rectangle its own parent has
 * just given it. LayoutRebuilder drives both, running LayOut twice over each tree so that sizes
 * changed deep in it are seen higher up on the second pass. RebuildAll keeps its list of objects
 * between calls and gathers it again when the world's structure version changes.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <vector>

#include "engine/core/world.h"

namespace engine {
namespace {

// `min` and `preferred` are lengths; `flexible` is a weight, the share of any surplus a child
// takes along the group's direction.
struct Sizes {
  float min = 0, preferred = 0, flexible = 0;
};

float Get(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }

// A disabled element counts as absent, so its overrides and its `ignoreLayout` stop applying.
// GroupOf treats groups the same way.
LayoutElement* ElementOf(const GameObject* go) {
  auto* le = go->GetComponent<LayoutElement>();
  return le && le->isActiveAndEnabled() ? le : nullptr;
}

HorizontalOrVerticalLayoutGroup* GroupOf(const GameObject* go) {
  auto* g = go->GetComponent<HorizontalOrVerticalLayoutGroup>();
  return g && g->isActiveAndEnabled() ? g : nullptr;
}

// Calls `f` with the rectangle of every child that takes part in the layout, in order (or
// reversed). Visited in place: the layout runs every frame and must not allocate.
template <typename F>
void ForEachLayoutChild(const GameObject* go, bool reversed, F&& f) {
  // Held by reference, with the length read once: `f` may move and resize the children but must
  // not add or remove any.
  const std::vector<GameObject*>& kids = go->children();
  const size_t n = kids.size();
  for (size_t k = 0; k < n; ++k) {
    GameObject* c = kids[reversed ? n - 1 - k : k];
    if (!c->activeInHierarchy()) continue;
    auto* rt = RectTransform::Cast(c->transform());
    if (!rt) continue;
    if (auto* le = ElementOf(c); le && le->ignoreLayout) continue;
    f(rt);
  }
}

// Declared ahead because measuring is mutually recursive: SizesOf, GroupSizes, ChildSizes and
// SizesOf again for a nested group.
Sizes SizesOf(const RectTransform* rt, int axis);

// What one child asks of its group. An uncontrolled child reports its present size as both minimum
// and preferred, so the group reserves exactly that much and can't squeeze it.
Sizes ChildSizes(const HorizontalOrVerticalLayoutGroup& g, const RectTransform* child, int axis) {
  const bool control = axis == 0 ? g.childControlWidth : g.childControlHeight;
  const bool expand = axis == 0 ? g.childForceExpandWidth : g.childForceExpandHeight;
  Sizes s;
  if (control) {
    s = SizesOf(child, axis);
  } else {
    s.min = s.preferred = Get(child->sizeDelta(), axis);
    s.flexible = 0;
  }
  // Force-expand raises the weight to at least 1: a child with 0 gets 1, one with 3 keeps 3.
  if (expand) s.flexible = std::max(s.flexible, 1.0f);
  return s;
}

Sizes GroupSizes(const HorizontalOrVerticalLayoutGroup& g, const GameObject* go, int axis) {
  // True along the direction the children run in: axis 1 for a vertical group, axis 0 for a
  // horizontal one.
  const bool main = (axis == 1) == g.vertical();
  const float pad = static_cast<float>(axis == 0 ? g.padding.horizontal() : g.padding.vertical());
  Sizes total;
  size_t i = 0;
  ForEachLayoutChild(go, false, [&](const RectTransform* kid) {
    const Sizes c = ChildSizes(g, kid, axis);
    if (main) {
      total.min += c.min;
      total.preferred += c.preferred;
      total.flexible += c.flexible;
      // A gap goes before every child but the first, and `i` counts just the children that take
      // part, so a skipped one leaves no gap. Preferred sizes 50 and 70 with spacing 10 and 5 of
      // padding on each side total 50 + 70 + 10 + 10 = 140.
      if (i > 0) total.min += g.spacing, total.preferred += g.spacing;
    } else {
      // Across the run the children lie side by side, so the largest one decides.
      total.min = std::max(total.min, c.min);
      total.preferred = std::max(total.preferred, c.preferred);
      total.flexible = std::max(total.flexible, c.flexible);
    }
    ++i;
  });
  total.min += pad;
  total.preferred += pad;
  return total;
}

// A group answers for its object and leaves that object's own graphics unasked. Graphics supply a
// preferred size alone, with minimum and flexible staying 0. A LayoutElement then replaces each
// value for which it holds a non-negative number.
Sizes SizesOf(const RectTransform* rt, int axis) {
  Sizes s;
  const GameObject* go = rt->gameObject();
  if (auto* g = GroupOf(go)) {
    s = GroupSizes(*g, go, axis);
  } else {
    for (Component* c : go->components()) {
      auto* gr = ComponentAs<Graphic>(c);
      if (!gr || !gr->isActiveAndEnabled()) continue;
      const float p = axis == 0 ? gr->preferredWidth() : gr->preferredHeight();
      if (p >= 0) s.preferred = std::max(s.preferred, p);
    }
  }
  if (auto* le = ElementOf(go)) {
    const float mn = axis == 0 ? le->minWidth : le->minHeight;
    const float pr = axis == 0 ? le->preferredWidth : le->preferredHeight;
    const float fl = axis == 0 ? le->flexibleWidth : le->flexibleHeight;
    if (mn >= 0) s.min = mn;
    if (pr >= 0) s.preferred = pr;
    if (fl >= 0) s.flexible = fl;
  }
  // Done after the overrides, which can set a minimum above the preferred size: 80 and 50 become
  // 80 and 80. SetLayout passes the two to std::clamp as bounds, and that is undefined when the
  // lower exceeds the upper.
  s.preferred = std::max(s.preferred, s.min);
  return s;
}

// Places a child from the top-left corner of its parent along one axis.
void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size, bool setSize) {
  // Both anchors go to one edge, left or top, so that on this axis `sizeDelta` is the size itself
  // and `anchoredPosition` is the pivot's distance from that edge.
  Vector2 amin = child->anchorMin(), amax = child->anchorMax();
  if (axis == 0) amin.x = amax.x = 0;
  else amin.y = amax.y = 1;
  child->SetAnchorMin(amin);
  child->SetAnchorMax(amax);
  Vector2 sd = child->sizeDelta();
  if (setSize) (axis == 0 ? sd.x : sd.y) = size;
  child->SetSizeDelta(sd);
  const float s = axis == 0 ? sd.x : sd.y;
  Vector2 ap = child->anchoredPosition();
  // The pivot is what gets positioned, so its offset within the child is added. With pos 10, size
  // 100 and a centred pivot, x is 60. Downwards is negative y, and the pivot is measured from the
  // top: the same numbers give y = -60.
  if (axis == 0) ap.x = pos + s * child->pivot().x;
  else ap.y = -pos - s * (1 - child->pivot().y);
  child->SetAnchoredPosition(ap);
}

// Reads the anchor's value as row * 3 + column and returns 0, 0.5 or 1. Value 5 is column 2, row
// 1: 1 across and 0.5 down. Reordering the enum would break this.
float Alignment(TextAnchor a, int axis) {
  const int i = static_cast<int>(a);
  return axis == 0 ? (i % 3) * 0.5f : (i / 3) * 0.5f;
}

// The object's own layout: its size fitted first, then its children placed.
void LayOut(GameObject* go) {
  // The order matters: ScaleToFit and the fitter change the rectangle that the group then divides,
  // and ShownInsideParent judges the rectangle they leave behind.
  if (auto* s = go->GetComponent<ScaleToFit>(); s && s->isActiveAndEnabled()) s->SetLayout();
  if (auto* f = go->GetComponent<ContentSizeFitter>(); f && f->isActiveAndEnabled()) f->SetLayout();
  if (auto* g = GroupOf(go)) g->SetLayout();
  if (auto* c = go->GetComponent<ShownInsideParent>(); c && c->isActiveAndEnabled()) c->SetLayout();
}

void RunOn(GameObject* go) {
  if (!go->activeInHierarchy()) return;
  LayOut(go);
  // By index: laying out moves rectangles only, but the list is read afresh each time.
  for (size_t i = 0; i < go->children().size(); ++i) RunOn(go->children()[i]);
}

// The active objects under `go` that hold a fitter or a group, parents before children.
void CollectLaidOut(GameObject* go, std::vector<GameObject*>& out) {
  if (!go->activeInHierarchy()) return;
  // Tests that the components exist, not that they are enabled. LayOut checks that on each pass,
  // so switching one on or off needs no new walk.
  if (go->GetComponent<ContentSizeFitter>() || go->GetComponent<HorizontalOrVerticalLayoutGroup>() ||
      go->GetComponent<ScaleToFit>() || go->GetComponent<ShownInsideParent>())
    out.push_back(go);
  for (GameObject* child : go->children()) CollectLaidOut(child, out);
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform* rect, int axis) { return rect ? SizesOf(rect, axis).min : 0; }
float LayoutUtility::GetPreferredSize(const RectTransform* rect, int axis) {
  return rect ? SizesOf(rect, axis).preferred : 0;
}
float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int axis) {
  return rect ? SizesOf(rect, axis).flexible : 0;
}

void HorizontalOrVerticalLayoutGroup::SetLayout() {
  GameObject* go = gameObject();
  RectTransform* rt = RectTransform::Of(go);
  const Vector2 size = rt->rect().size();
  for (int axis = 0; axis < 2; ++axis) {
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const float full = Get(size, axis);
    const float padStart = static_cast<float>(axis == 0 ? padding.left : padding.top);
    const float inner = full - static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    const float align = Alignment(childAlignment, axis);
    const bool main = (axis == 1) == vertical();
    if (!main) {
      ForEachLayoutChild(go, reverseArrangement, [&](RectTransform* c) {
        const Sizes s = ChildSizes(*this, c, axis);
        // A flexible child fills the inner space, another stops at its preferred size, and neither
        // goes below its minimum. With minimum 50 and preferred 120, an inner space of 200 gives
        // 200 or 120, and one of 30 gives 50 in both cases.
        const float childSize = control
                                    ? std::clamp(inner, s.min, s.flexible > 0 ? std::max(inner, s.min) : s.preferred)
                                    : Get(c->sizeDelta(), axis);
        SetChildAlongAxis(c, axis, padStart + (inner - childSize) * align, childSize, control);
      });
      continue;
    }
    // The total already includes padding and spacing, so it is compared with `full` and not with
    // `inner`.
    const Sizes total = GroupSizes(*this, go, axis);
    float pos = padStart;
    float perFlexible = 0;
    const float surplus = full - total.preferred;
    if (surplus > 0) {
      // With no flexible child the whole run is shifted by the alignment; otherwise the surplus is
      // shared by weight. A surplus of 90 over weights 1 and 2 adds 30 and 60.
      if (total.flexible <= 0) pos = padStart + surplus * align;
      else perFlexible = surplus / total.flexible;
    }
    // How far the children grow from minimum to preferred. Totals of 100 and 200 in a space of 150
    // give 0.5, so each child lands halfway. Equal totals give 1, which avoids dividing by zero.
    const float t =
        total.preferred > total.min ? Mathf::Clamp01((full - total.min) / (total.preferred - total.min)) : 1.0f;
    ForEachLayoutChild(go, reverseArrangement, [&](RectTransform* c) {
      const Sizes s = ChildSizes(*this, c, axis);
      // The two terms don't compete: `perFlexible` is above 0 just when the space exceeds the
      // preferred total, and then `t` is 1.
      const float childSize = Mathf::LerpUnclamped(s.min, s.preferred, t) + s.flexible * perFlexible;
      if (control) {
        SetChildAlongAxis(c, axis, pos, childSize, true);
      } else {
        // An uncontrolled child keeps its size and is aligned within its slot: 60 wide in a slot
        // of 100, centred, it starts 20 in. The next position still advances by the slot.
        const float own = Get(c->sizeDelta(), axis);
        SetChildAlongAxis(c, axis, pos + (childSize - own) * align, own, false);
      }
      pos += childSize + spacing;
    });
  }
}

void ContentSizeFitter::SetLayout() {
  RectTransform* rt = RectTransform::Of(gameObject());
  for (int axis = 0; axis < 2; ++axis) {
    const FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    if (mode == FitMode::Unconstrained) continue;
    // Measured inside the loop, so the height is asked for after the new width is set. A graphic
    // whose preferred height depends on its width needs that order.
    const Sizes s = SizesOf(rt, axis);
    rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical,
                                  mode == FitMode::MinSize ? s.min : s.preferred);
  }
}

float ScaleToFit::FactorFor(Vector2 parentSize) const {
  if (referenceSize.x <= 0 || referenceSize.y <= 0 || parentSize.x <= 0 || parentSize.y <= 0) return 1.0f;
  // The smaller ratio lets both sides fit: a 640x1136 box in a 1280x1136 parent gives min(2, 1) =
  // 1.
  return std::min(parentSize.x / referenceSize.x, parentSize.y / referenceSize.y);
}

void ScaleToFit::SetLayout() {
  RectTransform* rt = RectTransform::Of(gameObject());
  auto* parent = RectTransform::Cast(rt->parent());
  if (!parent) return;
  const Vector2 size = parent->rect().size();
  const float k = FactorFor(size);
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({1, 1});
  rt->SetPivot({0.5f, 0.5f});
  rt->SetAnchoredPosition({0, 0});
  // With stretched anchors the rectangle is the parent's size plus this delta, that is size / k,
  // which the scale brings back to the parent's size. A 320x800 parent and a 640x1136 box give k =
  // 0.5, a rectangle of 640x1600, and 320x800 once scaled.
  rt->SetSizeDelta({size.x / k - size.x, size.y / k - size.y});
  rt->SetLocalScale({k, k, 1});
}

void ShownInsideParent::SetLayout() {
  RectTransform* rt = RectTransform::Of(gameObject());
  auto* parent = RectTransform::Cast(rt->parent());
  if (!parent) return;
  // The object's rectangle in its parent's units (laid out upright, as pictures are).
  const Rect own = rt->rect(), whole = parent->rect();
  const Vector3 at = rt->localPosition(), scale = rt->localScale();
  // `own` is measured from the pivot, so it is scaled before the position is added. A negative
  // scale swaps the two ends, hence the min and max below.
  const float ax = at.x + own.x * scale.x, bx = at.x + own.xMax() * scale.x;
  const float ay = at.y + own.y * scale.y, by = at.y + own.yMax() * scale.y;
  // Negative when the two rectangles lie apart, which also counts as not inside.
  const float across = std::min(std::max(ax, bx), whole.xMax()) - std::max(std::min(ax, bx), whole.x);
  const float up = std::min(std::max(ay, by), whole.yMax()) - std::max(std::min(ay, by), whole.y);
  // A few units in are nothing a person sees: a pixel's row of rounding, or the edge a picture
  // laid over its neighbour's shares with it (the neighbour's own edge is drawn on there).
  constexpr float kSeen = 4.0f;
  const bool inside = across > kSeen && up > kSeen;
  // Each layout decides the enabled state of these graphics anew, so a value set elsewhere lasts
  // until the next one. SetEnabled is called just on a change.
  for (Component* c : gameObject()->components())
    if (auto* g = ComponentAs<Graphic>(c); g && g->enabled() != inside) g->SetEnabled(inside);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
  if (!root || !root->gameObject()) return;
  // Twice, so that sizes fitted below reach the groups above.
  RunOn(root->gameObject());
  RunOn(root->gameObject());
}

void LayoutRebuilder::RebuildAll() {
  World* w = World::Current();
  if (!w) return;
  // One walk of each tree finds the objects that lay out, in the order the passes meet them;
  // both passes then visit only those. What was found is kept while the trees keep their
  // shape, so a steady frame walks nothing and allocates nothing.
  static std::vector<GameObject*> laidOut;
  static std::vector<size_t> rootEnds;  // where each root's objects end in laidOut
  static uint64_t foundAt = 0;          // the structure version they were found at
  if (foundAt != w->structureVersion()) {
    laidOut.clear();
    rootEnds.clear();
    for (GameObject* root : w->roots()) {
      CollectLaidOut(root, laidOut);
      rootEnds.push_back(laidOut.size());
    }
    foundAt = w->structureVersion();
  }
  // Root i owns the range from `begin` up to rootEnds[i]: ends of 3 and 5 mean objects 0 to 2,
  // then 3 and 4. Both passes over one root finish before the next root starts.
  size_t begin = 0;
  for (size_t i = 0; i < rootEnds.size(); ++i) {
    for (int pass = 0; pass < 2; ++pass)
      for (size_t k = begin; k < rootEnds[i]; ++k) LayOut(laidOut[k]);
    begin = rootEnds[i];
    if (foundAt != w->structureVersion()) {
      // A hook changed the trees: the rest are found afresh, one at a time, as they come.
      foundAt = 0;
      std::vector<GameObject*> rest;
      // The roots are fetched and counted on each turn, because laying out one tree may change the
      // list again.
      for (size_t r = i + 1; r < w->roots().size(); ++r) {
        rest.clear();
        CollectLaidOut(w->roots()[r], rest);
        for (int pass = 0; pass < 2; ++pass)
          for (GameObject* go : rest) LayOut(go);
      }
      return;
    }
  }
}

}  // namespace engine

QUORVAN_COMPONENT(engine::LayoutElement, engine::Behaviour, FIELD(ignoreLayout), FIELD(minWidth), FIELD(minHeight),
                  FIELD(preferredWidth), FIELD(preferredHeight), FIELD(flexibleWidth), FIELD(flexibleHeight),
                  FIELD(layoutPriority));
QUORVAN_COMPONENT(engine::HorizontalOrVerticalLayoutGroup, engine::Behaviour, FIELD(padding), FIELD(spacing),
                  FIELD(childAlignment), FIELD(childControlWidth), FIELD(childControlHeight),
                  FIELD(childForceExpandWidth), FIELD(childForceExpandHeight), FIELD(childScaleWidth),
                  FIELD(childScaleHeight), FIELD(reverseArrangement));
QUORVAN_COMPONENT(engine::HorizontalLayoutGroup, engine::HorizontalOrVerticalLayoutGroup);
QUORVAN_COMPONENT(engine::VerticalLayoutGroup, engine::HorizontalOrVerticalLayoutGroup);
QUORVAN_COMPONENT(engine::ContentSizeFitter, engine::Behaviour, FIELD(horizontalFit), FIELD(verticalFit));
QUORVAN_COMPONENT(engine::ScaleToFit, engine::Behaviour, FIELD(referenceSize));
QUORVAN_COMPONENT(engine::ShownInsideParent, engine::Behaviour);
