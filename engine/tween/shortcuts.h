#pragma once
// Tween shortcuts on the engine's components and materials. Each tween takes the component
// (or material) as its target: it dies with it, and Tweens::Complete / Tweens::Kill with that
// target reach it.
#include <memory>
#include <string>
#include <vector>

#include "engine/tween/tween.h"

namespace engine {

class Transform;
class RectTransform;
class Graphic;
class Image;
class Text;
class CanvasGroup;
class Material;
class AudioSource;

// ---- Transform ----
Tween DOMove(Transform* t, Vector3 end, float duration);
Tween DOMoveX(Transform* t, float end, float duration);
Tween DOMoveY(Transform* t, float end, float duration);
Tween DOMoveZ(Transform* t, float end, float duration);
Tween DOLocalMove(Transform* t, Vector3 end, float duration);
Tween DOLocalMoveX(Transform* t, float end, float duration);
Tween DOLocalMoveY(Transform* t, float end, float duration);
Tween DOLocalMoveZ(Transform* t, float end, float duration);
Tween DOScale(Transform* t, Vector3 end, float duration);
Tween DOScale(Transform* t, float end, float duration);
Tween DOScaleX(Transform* t, float end, float duration);
Tween DOScaleY(Transform* t, float end, float duration);
// World rotation to Euler angles; LocalAxisAdd / WorldAxisAdd add the angles instead.
Tween DORotate(Transform* t, Vector3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
Tween DOLocalRotate(Transform* t, Vector3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
Tween DOJump(Transform* t, Vector3 end, float jumpPower, int numJumps, float duration);
Tween DOLocalJump(Transform* t, Vector3 end, float jumpPower, int numJumps, float duration);
// Catmull-Rom path through the waypoints (world or local).
Tween DOPath(Transform* t, std::vector<Vector3> waypoints, float duration);
Tween DOLocalPath(Transform* t, std::vector<Vector3> waypoints, float duration);
Tween DOBlendableMoveBy(Transform* t, Vector3 by, float duration);
Tween DOBlendableLocalMoveBy(Transform* t, Vector3 by, float duration);

// ---- RectTransform ----
Tween DOAnchorPos(RectTransform* t, Vector2 end, float duration);
Tween DOAnchorPosX(RectTransform* t, float end, float duration);
Tween DOAnchorPosY(RectTransform* t, float end, float duration);
Tween DOAnchorPos3D(RectTransform* t, Vector3 end, float duration);
Tween DOSizeDelta(RectTransform* t, Vector2 end, float duration);
Tween DOJumpAnchorPos(RectTransform* t, Vector2 end, float jumpPower, int numJumps, float duration);

// ---- graphics ----
// Alpha only: the other channels stay as they are each frame.
Tween DOFade(Graphic* g, float endAlpha, float duration);
Tween DOColor(Graphic* g, Color end, float duration);
Tween DOFillAmount(Image* image, float end, float duration);
Tween DOFade(CanvasGroup* group, float endAlpha, float duration);
// Typewriter (and scramble) of a Text.
Tween DOText(Text* text, std::string end, float duration, bool richText = true,
             ScrambleMode scramble = ScrambleMode::None, std::string scrambleChars = {});

// ---- materials ----
Tween DOFloat(const std::shared_ptr<Material>& m, float end, std::string property, float duration);
Tween DOVector(const std::shared_ptr<Material>& m, Vector4 end, std::string property, float duration);
Tween DOColor(const std::shared_ptr<Material>& m, Color end, std::string property, float duration);
Tween DOColor(const std::shared_ptr<Material>& m, Color end, float duration);
Tween DOFade(const std::shared_ptr<Material>& m, float endAlpha, std::string property, float duration);
Tween DOFade(const std::shared_ptr<Material>& m, float endAlpha, float duration);

// ---- audio ----
Tween DOFade(AudioSource* source, float endVolume, float duration);

}  // namespace engine
