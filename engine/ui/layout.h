#pragma once
// Automatic layout: preferred sizes, rows and columns of children, and rectangles that fit
// their content. Layout runs for every canvas before drawing, and on request.
#include "engine/templates/references.h"
#include "engine/ui/graphic.h"

namespace engine {

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
};

// Overrides the sizes a layout reads from the object (negative: no override).
class LayoutElement : public Behaviour {
 public:
  bool ignoreLayout = false;
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;
  int layoutPriority = 1;
};

class HorizontalOrVerticalLayoutGroup : public Behaviour {
 public:
  RectOffset padding;
  float spacing = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool childControlWidth = true;
  bool childControlHeight = true;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  bool childScaleWidth = false;
  bool childScaleHeight = false;
  bool reverseArrangement = false;

  virtual bool vertical() const = 0;
  // Places (and, where controlled, sizes) the children in the object's rectangle.
  void SetLayout();
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  bool vertical() const override { return false; }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  bool vertical() const override { return true; }
};

class ContentSizeFitter : public Behaviour {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
  void SetLayout();
};

// Shows what it holds, laid out for a box of `referenceSize`, whole and unstretched inside its
// parent of any shape: its rectangle is scaled by the largest factor at which that box fits the
// parent, and stretched over the parent in the scaled units (the canvas scaler's Expand rule,
// for one rectangle inside a canvas). Children placed from its centre keep their places in the
// box; children anchored to its edges keep theirs against the parent's edges.
class ScaleToFit : public Behaviour {
 public:
  Vector2 referenceSize{640, 1136};
  // The factor for a parent of that size (1 when either size is not positive).
  float FactorFor(Vector2 parentSize) const;
  void SetLayout();
};

// Shows the object's graphics only while its rectangle reaches into its parent's by more than a
// few units: a picture that goes on beyond the reference box (more of a room above, below or
// beside it) is drawn, decoded and asked for ahead only on a screen whose shape uncovers it.
class ShownInsideParent : public Behaviour {
 public:
  void SetLayout();
};

struct LayoutUtility {
  // axis 0 horizontal, 1 vertical; sizes as a layout reads them from the object.
  static float GetMinSize(const RectTransform* rect, int axis);
  static float GetPreferredSize(const RectTransform* rect, int axis);
  static float GetFlexibleSize(const RectTransform* rect, int axis);
  static float GetPreferredWidth(const RectTransform* rect) { return GetPreferredSize(rect, 0); }
  static float GetPreferredHeight(const RectTransform* rect) { return GetPreferredSize(rect, 1); }
};

struct LayoutRebuilder {
  // Runs the fitters and layout groups of `root` and everything under it now.
  static void ForceRebuildLayoutImmediate(RectTransform* root);
  // The same for every object of the current world.
  static void RebuildAll();
};

}  // namespace engine

QUORVAN_RECORD(engine::RectOffset, FIELD(left), FIELD(right), FIELD(top), FIELD(bottom));
QUORVAN_ENUM_NAMES(engine::ContentSizeFitter::FitMode,
                   {engine::ContentSizeFitter::FitMode::Unconstrained, "Unconstrained"},
                   {engine::ContentSizeFitter::FitMode::MinSize, "MinSize"},
                   {engine::ContentSizeFitter::FitMode::PreferredSize, "PreferredSize"});
