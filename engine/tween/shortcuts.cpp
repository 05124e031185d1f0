/*
 * Builds tweens that animate one property of a component or material. The functions hand a getter
 * and a setter to a Tweens factory, with the end value and the duration, and the tween then
 * touches the property only through those two lambdas. The lambdas hold raw pointers, so the
 * SetTarget call that closes each chain is what ties the tween to the object's life: the core
 * checks that target before it moves the tween. Giving the returned tween another target replaces
 * that link.
 */
#include "engine/tween/shortcuts.h"

#include "engine/media/audio.h"
#include "engine/media/material.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/core/transform.h"

namespace engine {
namespace {
// The pointer serves both as the key that identifies the target and as the object whose life is
// watched, so pass the same component the lambdas capture.
TweenTarget Of(const Object* o) { return TweenTarget(o); }
}  // namespace

// ---- Transform ----------------------------------------------------------------------------
Tween DOMove(Transform* t, Vector3 end, float d) {
  // Both lambdas capture t by value, since they run after this call has returned and its
  // parameters are gone.
  return Tweens::To([t] { return t->position(); }, [t](Vector3 v) { t->SetPosition(v); }, end, d).SetTarget(Of(t));
}
Tween DOMoveX(Transform* t, float end, float d) {
  return Tweens::To([t] { return t->position().x; },
                    [t](float v) {
                      // The whole position is read again on every write, so y and z keep what
                      // other code or another tween gave them meanwhile. With the position at (1,
                      // 2, 3) and v = 5 the result is (5, 2, 3). Caching p at creation would let a
                      // DOMoveX and a DOMoveY on one transform undo each other.
                      Vector3 p = t->position();
                      p.x = v;
                      t->SetPosition(p);
                    },
                    end, d)
      .SetTarget(Of(t));
}
Tween DOMoveY(Transform* t, float end, float d) {
  return Tweens::To([t] { return t->position().y; },
                    [t](float v) {
                      Vector3 p = t->position();
                      p.y = v;
                      t->SetPosition(p);
                    },
                    end, d)
      .SetTarget(Of(t));
}
Tween DOMoveZ(Transform* t, float end, float d) {
  return Tweens::To([t] { return t->position().z; },
                    [t](float v) {
                      Vector3 p = t->position();
                      p.z = v;
                      t->SetPosition(p);
                    },
                    end, d)
      .SetTarget(Of(t));
}
Tween DOLocalMove(Transform* t, Vector3 end, float d) {
  return Tweens::To([t] { return t->localPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, end, d)
      .SetTarget(Of(t));
}
Tween DOLocalMoveX(Transform* t, float end, float d) {
  return Tweens::To([t] { return t->localPosition().x; },
                    [t](float v) {
                      Vector3 p = t->localPosition();
                      p.x = v;
                      t->SetLocalPosition(p);
                    },
                    end, d)
      .SetTarget(Of(t));
}
Tween DOLocalMoveY(Transform* t, float end, float d) {
  return Tweens::To([t] { return t->localPosition().y; },
                    [t](float v) {
                      Vector3 p = t->localPosition();
                      p.y = v;
                      t->SetLocalPosition(p);
                    },
                    end, d)
      .SetTarget(Of(t));
}
Tween DOLocalMoveZ(Transform* t, float end, float d) {
  return Tweens::To([t] { return t->localPosition().z; },
                    [t](float v) {
                      Vector3 p = t->localPosition();
                      p.z = v;
                      t->SetLocalPosition(p);
                    },
                    end, d)
      .SetTarget(Of(t));
}
Tween DOScale(Transform* t, Vector3 end, float d) {
  return Tweens::To([t] { return t->localScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, end, d).SetTarget(Of(t));
}
// One number for three axes: end = 2 becomes (2, 2, 2). Each axis starts from its own current
// scale, so a non-uniform scale evens out over the tween and not at its first frame.
Tween DOScale(Transform* t, float end, float d) { return DOScale(t, Vector3(end, end, end), d); }
Tween DOScaleX(Transform* t, float end, float d) {
  return Tweens::To([t] { return t->localScale().x; },
                    [t](float v) {
                      // Only x is replaced, so DOScaleX and DOScaleY can run together on one
                      // transform.
                      Vector3 s = t->localScale();
                      s.x = v;
                      t->SetLocalScale(s);
                    },
                    end, d)
      .SetTarget(Of(t));
}
Tween DOScaleY(Transform* t, float end, float d) {
  return Tweens::To([t] { return t->localScale().y; },
                    [t](float v) {
                      Vector3 s = t->localScale();
                      s.y = v;
                      t->SetLocalScale(s);
                    },
                    end, d)
      .SetTarget(Of(t));
}
// The getter and setter deal in quaternions while the end stays in Euler angles. The angles go to
// Tweens::Rotate unconverted, along with the mode: as a rotation, a quaternion does not tell 370
// degrees from 10, so converting here would lose full turns.
Tween DORotate(Transform* t, Vector3 endEuler, float d, RotateMode mode) {
  return Tweens::Rotate([t] { return t->rotation(); }, [t](Quaternion q) { t->SetRotation(q); }, endEuler, d, mode)
      .SetTarget(Of(t));
}
Tween DOLocalRotate(Transform* t, Vector3 endEuler, float d, RotateMode mode) {
  return Tweens::Rotate([t] { return t->localRotation(); }, [t](Quaternion q) { t->SetLocalRotation(q); }, endEuler, d,
                        mode)
      .SetTarget(Of(t));
}
Tween DOJump(Transform* t, Vector3 end, float power, int jumps, float d) {
  return Tweens::Jump([t] { return t->position(); }, [t](Vector3 v) { t->SetPosition(v); }, end, power, jumps, d)
      .SetTarget(Of(t));
}
Tween DOLocalJump(Transform* t, Vector3 end, float power, int jumps, float d) {
  return Tweens::Jump([t] { return t->localPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, end, power, jumps,
                      d)
      .SetTarget(Of(t));
}
// waypoints is taken by value and moved on, so a caller that passes a temporary pays for no copy
// of the points.
Tween DOPath(Transform* t, std::vector<Vector3> waypoints, float d) {
  return Tweens::Path([t] { return t->position(); }, [t](Vector3 v) { t->SetPosition(v); }, std::move(waypoints), d)
      .SetTarget(Of(t));
}
Tween DOLocalPath(Transform* t, std::vector<Vector3> waypoints, float d) {
  return Tweens::Path([t] { return t->localPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); },
                      std::move(waypoints), d)
      .SetTarget(Of(t));
}
Tween DOBlendableMoveBy(Transform* t, Vector3 by, float d) {
  return Tweens::BlendableBy([t] { return t->position(); }, [t](Vector3 v) { t->SetPosition(v); }, by, d)
      .SetTarget(Of(t));
}
Tween DOBlendableLocalMoveBy(Transform* t, Vector3 by, float d) {
  return Tweens::BlendableBy([t] { return t->localPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, by, d)
      .SetTarget(Of(t));
}

// ---- RectTransform ------------------------------------------------------------------------
Tween DOAnchorPos(RectTransform* t, Vector2 end, float d) {
  return Tweens::To([t] { return t->anchoredPosition(); }, [t](Vector2 v) { t->SetAnchoredPosition(v); }, end, d)
      .SetTarget(Of(t));
}
Tween DOAnchorPosX(RectTransform* t, float end, float d) {
  return Tweens::To([t] { return t->anchoredPosition().x; },
                    [t](float v) {
                      // y is read at the moment of the write, so a DOAnchorPosY running beside
                      // this tween keeps its effect.
                      t->SetAnchoredPosition({v, t->anchoredPosition().y});
                    },
                    end, d)
      .SetTarget(Of(t));
}
Tween DOAnchorPosY(RectTransform* t, float end, float d) {
  return Tweens::To([t] { return t->anchoredPosition().y; },
                    [t](float v) {
                      t->SetAnchoredPosition({t->anchoredPosition().x, v});
                    },
                    end, d)
      .SetTarget(Of(t));
}
Tween DOAnchorPos3D(RectTransform* t, Vector3 end, float d) {
  return Tweens::To([t] { return t->anchoredPosition3D(); }, [t](Vector3 v) { t->SetAnchoredPosition3D(v); }, end, d)
      .SetTarget(Of(t));
}
Tween DOSizeDelta(RectTransform* t, Vector2 end, float d) {
  return Tweens::To([t] { return t->sizeDelta(); }, [t](Vector2 v) { t->SetSizeDelta(v); }, end, d).SetTarget(Of(t));
}
Tween DOJumpAnchorPos(RectTransform* t, Vector2 end, float power, int jumps, float d) {
  // The jump is computed in Vector3, so the anchored position is widened on the way in, and the z
  // that comes back is dropped on the way out.
  return Tweens::Jump([t] { return Vector3(t->anchoredPosition()); },
                      [t](Vector3 v) { t->SetAnchoredPosition(Vector2(v)); }, Vector3(end), power, jumps, d)
      .SetTarget(Of(t));
}

// ---- graphics -----------------------------------------------------------------------------
Tween DOFade(Graphic* g, float endAlpha, float d) {
  // Tweens::ToAlpha is given the whole colour both ways, because this setter replaces the colour
  // as one value and can't write alpha alone.
  return Tweens::ToAlpha([g] { return g->color; }, [g](Color c) { g->color = c; }, endAlpha, d).SetTarget(Of(g));
}
Tween DOColor(Graphic* g, Color end, float d) {
  return Tweens::To([g] { return g->color; }, [g](Color c) { g->color = c; }, end, d).SetTarget(Of(g));
}
Tween DOFillAmount(Image* image, float end, float d) {
  // The end is clamped here, so 1.5 aims at 1 and -0.2 at 0. Only the end is: an easing that
  // overshoots can still hand SetFillAmount a value outside that range.
  return Tweens::To([image] { return image->fillAmount; }, [image](float v) { image->SetFillAmount(v); },
                    Mathf::Clamp01(end), d)
      .SetTarget(Of(image));
}
Tween DOFade(CanvasGroup* group, float endAlpha, float d) {
  // alpha is a plain float here, so Tweens::To is enough and ToAlpha, which deals in colours, is
  // not needed. endAlpha goes through as given, with no clamp.
  return Tweens::To([group] { return group->alpha; }, [group](float v) { group->alpha = v; }, endAlpha, d)
      .SetTarget(Of(group));
}
Tween DOText(Text* text, std::string end, float d, bool richText, ScrambleMode scramble, std::string chars) {
  return Tweens::Text([text] { return text->text; }, [text](const std::string& s) { text->text = s; }, std::move(end),
                      d, richText, scramble, std::move(chars))
      .SetTarget(Of(text));
}

// ---- materials ----------------------------------------------------------------------------
Tween DOFloat(const std::shared_ptr<Material>& m, float end, std::string property, float d) {
  // The lambdas keep a raw pointer and not the shared_ptr, which would hold the material alive for
  // as long as the tween exists, so its target could never expire.
  Material* p = m.get();
  // property is copied into both lambdas because the parameter ends with this call. For a null
  // material the getter yields 0 and the setter does nothing.
  return Tweens::To([p, property] { return p ? p->GetFloat(property) : 0.0f; },
                    [p, property](float v) {
                      if (p) p->SetFloat(property, v);
                    },
                    end, d)
      .SetTarget(TweenTarget::Of(m));
}
Tween DOVector(const std::shared_ptr<Material>& m, Vector4 end, std::string property, float d) {
  Material* p = m.get();
  return Tweens::To([p, property] { return p ? p->GetVector(property) : Vector4(); },
                    [p, property](Vector4 v) {
                      if (p) p->SetVector(property, v);
                    },
                    end, d)
      .SetTarget(TweenTarget::Of(m));
}
Tween DOColor(const std::shared_ptr<Material>& m, Color end, std::string property, float d) {
  Material* p = m.get();
  // With no material the start colour is white, and nothing is ever written.
  return Tweens::To([p, property] { return p ? p->GetColor(property) : Color::white(); },
                    [p, property](Color c) {
                      if (p) p->SetColor(property, c);
                    },
                    end, d)
      .SetTarget(TweenTarget::Of(m));
}
// "_Color" is the property used when the caller names none; a shader that calls its main colour
// something else needs the overload with a property.
Tween DOColor(const std::shared_ptr<Material>& m, Color end, float d) { return DOColor(m, end, "_Color", d); }
Tween DOFade(const std::shared_ptr<Material>& m, float endAlpha, std::string property, float d) {
  Material* p = m.get();
  return Tweens::ToAlpha([p, property] { return p ? p->GetColor(property) : Color::white(); },
                         [p, property](Color c) {
                           if (p) p->SetColor(property, c);
                         },
                         endAlpha, d)
      .SetTarget(TweenTarget::Of(m));
}
Tween DOFade(const std::shared_ptr<Material>& m, float endAlpha, float d) { return DOFade(m, endAlpha, "_Color", d); }

// ---- audio --------------------------------------------------------------------------------
Tween DOFade(AudioSource* source, float endVolume, float d) {
  // The end volume is clamped to 0..1 before the tween is built, so asking for 2 spends the whole
  // duration on reaching 1 and does not hit it midway.
  return Tweens::To([source] { return source->volume(); }, [source](float v) { source->SetVolume(v); },
                    Mathf::Clamp01(endVolume), d)
      .SetTarget(Of(source));
}

}  // namespace engine
