/*
 * Finds objects in a scene tree, adjusts transforms and graphics, and turns texts into numbers or
 * random picks. The tag search and most name searches hand a small matching function to the
 * breadth-first or depth-first visit templates of the class, while two others recurse on their
 * own. Most object helpers ignore a null target, but the single-axis setters and GetPositionZ_Zero
 * need a real one. Number parsing falls back to a default instead of failing, and the random pick
 * from texts relies on that before it passes on to the one for integers.
 */
#include "foundation/engine_extensions.h"

#include <charconv>
#include <cmath>
#include <regex>

#include "foundation/number_text.h"
#include "foundation/tools.h"

namespace {
using engine::Transform;

// The result is the transform itself on a match; null tells BFSVisit and DFSVisit to go on.
Transform* ByName(Transform* t, const std::string_view& name) { return t->gameObject()->name() == name ? t : nullptr; }
Transform* ByTag(Transform* t, const std::string_view& tag) { return t->gameObject()->tag() == tag ? t : nullptr; }
}  // namespace

Transform* EngineExtensions::FindChild_ByName(Transform* trans, std::string_view name) {
  // The template arguments are spelled out because a bare nullptr would not deduce to Transform*.
  // The visit begins at trans, so trans itself can be the result, and a shallower match wins over
  // a deeper one.
  return BFSVisit<Transform*, std::string_view>(trans, ByName, name, nullptr);
}

engine::GameObject* EngineExtensions::FindChild_ByName(engine::GameObject* trans, std::string_view name) {
  Transform* t = trans ? FindChild_ByName(trans->transform(), name) : nullptr;
  return t ? t->gameObject() : nullptr;
}

Transform* EngineExtensions::FindChild_ByTag(Transform* trans, std::string_view tagName) {
  return BFSVisit<Transform*, std::string_view>(trans, ByTag, tagName, nullptr);
}

Transform* EngineExtensions::FindChild_DFS(Transform* trans, std::string_view name) {
  // Finishes one branch before the next sibling. Take a root whose first child holds an "icon" and
  // whose second child is itself named "icon": this returns the one inside the first child, while
  // FindChild_ByName returns the second child.
  return DFSVisit<Transform*, std::string_view>(trans, ByName, name, nullptr);
}

engine::GameObject* EngineExtensions::FindChildGameObjectByName(engine::GameObject* parent,
                                                                std::string_view childName) {
  if (!parent) return nullptr;
  // Testing parent before its children makes the search pre-order, and parent itself can be the
  // result.
  if (parent->name() == childName) return parent;
  for (engine::GameObject* child : parent->children())
    if (engine::GameObject* found = FindChildGameObjectByName(child, childName)) return found;
  return nullptr;
}

Transform* EngineExtensions::GetChildByName(Transform* transform, std::string_view name, bool recursive,
                                            bool includeInactive) {
  if (!transform) return nullptr;
  if (!includeInactive && !transform->gameObject()->activeSelf()) return nullptr;
  for (int i = 0; i < transform->childCount(); ++i) {
    Transform* child = transform->GetChild(i);
    // The start transform's own name is not compared. A child is tested before its subtree, and
    // that subtree before the next sibling.
    if (child->gameObject()->name() == name) return child;
    // Passing true limits the active check to the start transform, so inactive descendants can
    // still match.
    if (Transform* deeper = GetChildByName(child, name, recursive, true)) return deeper;
  }
  return nullptr;
}

void EngineExtensions::InitTransformLocal(Transform* t) {
  if (!t) return;
  t->SetLocalPosition(engine::Vector3::zero());
  t->SetLocalScale(engine::Vector3::one());
  t->SetLocalRotation(engine::Quaternion::identity());
}

// Unlike InitTransformLocal, this leaves the rotation as it is.
void EngineExtensions::Reset(engine::GameObject* go) {
  if (!go) return;
  go->transform()->SetLocalPosition(engine::Vector3::zero());
  go->transform()->SetLocalScale(engine::Vector3::one());
}

// The axis setters read the whole vector, change one component and write the vector back, which
// keeps the other axes. They use t at once, so it must not be null.
void EngineExtensions::SetPositionX(Transform* t, float v) {
  auto p = t->position();
  p.x = v;
  t->SetPosition(p);
}
void EngineExtensions::SetPositionY(Transform* t, float v) {
  auto p = t->position();
  p.y = v;
  t->SetPosition(p);
}
void EngineExtensions::SetPositionZ(Transform* t, float v) {
  auto p = t->position();
  p.z = v;
  t->SetPosition(p);
}
void EngineExtensions::SetLocalPositionX(Transform* t, float v) {
  auto p = t->localPosition();
  p.x = v;
  t->SetLocalPosition(p);
}
void EngineExtensions::SetLocalPositionY(Transform* t, float v) {
  auto p = t->localPosition();
  p.y = v;
  t->SetLocalPosition(p);
}
void EngineExtensions::SetLocalPositionZ(Transform* t, float v) {
  auto p = t->localPosition();
  p.z = v;
  t->SetLocalPosition(p);
}
void EngineExtensions::SetAnchoredPositionX(engine::RectTransform* t, float v) {
  auto p = t->anchoredPosition();
  p.x = v;
  t->SetAnchoredPosition(p);
}
void EngineExtensions::SetAnchoredPositionY(engine::RectTransform* t, float v) {
  auto p = t->anchoredPosition();
  p.y = v;
  t->SetAnchoredPosition(p);
}
// Does nothing when the cast to RectTransform yields null.
void EngineExtensions::SetAnchoredPositionZero(Transform* t) {
  if (auto* rect = engine::RectTransform::Cast(t)) rect->SetAnchoredPosition(engine::Vector2::zero());
}

// Only the returned copy has z set to 0; the transform does not move.
engine::Vector3 EngineExtensions::GetPositionZ_Zero(Transform* t) {
  auto p = t->position();
  p.z = 0;
  return p;
}

void EngineExtensions::RemoveAllChild(Transform* t, engine::GameObject* exclude, bool isImmediate) {
  if (!t) return;
  // Counting down keeps the indexes still to be visited valid when a destroyed child leaves the
  // list during the loop.
  for (int i = t->childCount() - 1; i >= 0; --i) {
    engine::GameObject* child = t->GetChild(i)->gameObject();
    if (child == exclude) continue;
    if (isImmediate) engine::DestroyImmediate(child);
    else engine::Destroy(child);
  }
}

void EngineExtensions::PlayLastFrame(engine::Animation* animation) {
  if (!animation || !animation->clip) return;
  animation->Play();
  // A time equal to the clip's length puts the animation at its end, so the clip is not seen
  // running from the start.
  animation->SetStateTime(animation->clip->length());
  animation->SetStateSpeed(1);
}

void EngineExtensions::SetActive(engine::Graphic* uiCom, bool value) {
  if (!uiCom) return;
  engine::GameObject* go = uiCom->gameObject();
  // Both flags are compared because they can differ under an inactive parent. To hide an object
  // that is active itself there, activeInHierarchy is already false and this line does nothing;
  // the activeSelf test below then switches it off.
  if (go->activeInHierarchy() != value) go->SetActive(value);
  if (go->activeSelf() != value) go->SetActive(value);
}

engine::GameObject* EngineExtensions::SetActiveTry(engine::GameObject* go, bool value) {
  if (!go) return go;
  if (go->activeSelf() != value) go->SetActive(value);
  if (go->activeInHierarchy() != value) go->SetActive(value);
  return go;
}

void EngineExtensions::SetAlpha(engine::Graphic* graphic, int alpha) {
  if (!graphic) return;
  engine::Color c = graphic->color;
  // Out-of-range values are clamped before scaling: 300 becomes 255 and gives 1.0, -5 gives 0, and
  // 51 gives 0.2.
  c.a = static_cast<float>(std::clamp(alpha, 0, 255)) / 255.0f;
  graphic->color = c;
}

void EngineExtensions::SetColor(engine::Graphic* graphic, float r, float g, float b, float a) {
  if (graphic) graphic->color = Q_SDK::Tools::GetColorFloat(r, g, b, a);
}

void EngineExtensions::SetColor255(engine::Graphic* graphic, int r, int g, int b, int a) {
  if (graphic) graphic->color = Q_SDK::Tools::GetColor255(r, g, b, a);
}

void EngineExtensions::SetColorHex(engine::Graphic* graphic, std::string_view strHexColor) {
  if (graphic) graphic->color = Q_SDK::Tools::GetColorHex(strHexColor);
}

engine::Color EngineExtensions::SetRandomColor(engine::Graphic* image) {
  constexpr float kLow = 200.0f / 255.0f;
  // One channel is full, one is 200/255 (about 0.78) and one lies between them. The upper bound is
  // the next float above 1, and std::min brings a draw of that value back to 1.
  const float values[3] = {std::min(engine::Random::Range(kLow, std::nextafter(1.0f, 2.0f)), 1.0f), 1.0f, kLow};
  std::vector<float> order;
  // Inserting each value at a random place among those already there gives 1 * 2 * 3 = 6 ways, one
  // for each order of the three channels.
  for (float v : values) order.insert(order.begin() + engine::Random::Range(0, static_cast<int>(order.size()) + 1), v);
  engine::Color c{order[0], order[1], order[2], 1};
  if (image) image->color = c;
  return c;
}

int32_t EngineExtensions::ToInt(std::string_view fromInt, int32_t defaultValue) {
  // Spaces around and a plus sign are allowed, as the platform's integer parse allows them.
  using Quorvan::Core::NumberRule;
  return Quorvan::Core::NumberText::Read<int32_t>(fromInt,
                                                  NumberRule::Spaces | NumberRule::PlusSign | NumberRule::WholePart)
      .value_or(defaultValue);
}

int64_t EngineExtensions::ToLong(std::string_view text, int64_t defaultValue) {
  // Spaces are not among the rules passed here, unlike in ToInt.
  return Quorvan::Core::NumberText::Read<int64_t>(text, Quorvan::Core::NumberRule::PlusSign).value_or(defaultValue);
}

float EngineExtensions::ToFloat(std::string_view text, float defaultValue) {
  return Quorvan::Core::NumberText::Read<float>(text, Quorvan::Core::NumberRule::NonFinite).value_or(defaultValue);
}

std::string EngineExtensions::GetLastSuffix(std::string_view str, std::string_view value) {
  if (value.empty()) return "";
  auto pos = str.rfind(value);
  // The second test covers a match on the last character, after which nothing is left: "a." with
  // "." gives an empty text.
  if (pos == std::string_view::npos || pos + 1 >= str.size()) return "";
  // For "a.b.png" and "." the last dot is at 3, so the text from 4 on, "png", is returned.
  return std::string(str.substr(pos + 1));
}

std::vector<std::string> EngineExtensions::Split_Regex(const std::string& target, const std::string& value) {
  std::vector<std::string> out;
  try {
    std::regex re(value);
    // Index -1 selects the text between matches instead of the matches. "a,b,c" split by "," gives
    // a, b and c; without a match the whole target is the one piece.
    std::sregex_token_iterator it(target.begin(), target.end(), re, -1), end;
    for (; it != end; ++it) out.push_back(*it);
  } catch (const std::regex_error& e) {
    Log::Fault(FaultKind::Program, "Split_Regex", std::string("bad pattern ") + value + ": " + e.what());
    // A pattern that does not compile throws before any piece is stored, so the caller gets the
    // target unsplit.
    out.push_back(target);
  }
  return out;
}

int64_t EngineExtensions::ToRandomValue(const std::vector<int64_t>& list) {
  if (list.size() != 2) {
    Log::e("==数组长度不够或者为空");
    return 0;
  }
  // The two entries may come in either order: {9, 3} and {3, 9} both draw from 3 to 9.
  const int64_t lo = std::min(list[0], list[1]), hi = std::max(list[0], list[1]);
  // A whole number in [min, max]: never past the maximum.
  return engine::Random::RangeInclusive(lo, hi);
}

int64_t EngineExtensions::ToRandomValue(const std::vector<std::string>& list) {
  if (list.size() != 2) {
    Log::e("==数组长度不够或者为空");
    return 0;
  }
  // An entry that cannot be read counts as 0, so {"5", "x"} draws from 0 to 5.
  return ToRandomValue(std::vector<int64_t>{ToLong(list[0], 0), ToLong(list[1], 0)});
}
