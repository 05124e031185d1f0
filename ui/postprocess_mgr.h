#pragma once
// The one full-screen camera effect at a time (flickering light, old film, blur), drawn through
// the camera's image hook, and the components that start and stop it for panels and pop-ups.
#include <functional>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/media/animation_curve.h"
#include "engine/media/animation_curve_codec.h"
#include "engine/media/material.h"
#include "engine/media/render.h"
#include "foundation/singleton.h"

class PostprocessMgr : public engine::Behaviour {
 public:
  enum class PostprocessType { Close = 0, Lighting = 1, OldMoive = 2, Gauss = 3 };

  struct PostprocessInfo {
    std::shared_ptr<engine::Material> m_Material;
    PostprocessType m_Type = PostprocessType::Close;
    engine::AnimationCurve m_Curve;
    PostprocessInfo(std::shared_ptr<engine::Material> material, PostprocessType type, engine::AnimationCurve curve);
  };

  std::shared_ptr<engine::Material> m_GaussMat;
  float m_fadetime = 0;
  static inline StaticRef<PostprocessMgr> m_Instance;
  std::shared_ptr<engine::Material> m_CurrentMaterial;
  engine::AnimationCurve m_CurrentCurve;
  std::string m_CurrentSoundName;
  bool isSoundplayed = false;
  float m_CurrentTime = 0;
  std::shared_ptr<engine::Material> m_MainBgMaterial;
  PostprocessType m_MainBgType = PostprocessType::Close;
  engine::AnimationCurve m_MainBgCurve;
  std::string m_MainSoundName;

  bool isPause() const { return isPause_; }
  void SetisPause(bool v) { isPause_ = v; }
  PostprocessType m_CurrentType() const { return currentType_; }
  void Setm_CurrentType(PostprocessType t) { currentType_ = t; }

  void StartLighting(std::shared_ptr<engine::Material> _material, const engine::AnimationCurve& _curve, bool _MainBg,
                     std::string _soundName);
  void StartOldMoive(std::shared_ptr<engine::Material> _material, PostprocessType _type,
                     const engine::AnimationCurve& _curve);
  void StartGauss(float time);
  void StartPostprocess(std::shared_ptr<engine::Material> _material, const engine::AnimationCurve& _curve,
                        PostprocessType _type, bool _MainBg);
  void ChangeMainPostMaterial(std::shared_ptr<engine::Material> _material);
  void SwitchMainPostpro();
  void StopPostpro();
  void ClearAllPost();

  // The camera's image hook: the frame `src` drawn through the current effect into `dst`.
  void OnRenderImage(const std::shared_ptr<engine::RenderTexture>& src,
                     const std::shared_ptr<engine::RenderTexture>& dst);

  void Awake() override;
  void OnDestroy() override;

  // The interface root's adaptation factor, written as "_Adjust".
  static void SetAdjust(const std::shared_ptr<engine::Material>& material);

 private:
  bool isPause_ = false;
  PostprocessType currentType_ = PostprocessType::Close;
  int hook_ = -1;
};

// Starts a panel's or pop-up's effect when it opens and stops it when it closes.
class ComponentPostprocessBase : public engine::Behaviour {
 public:
  std::string m_PreOp;
  bool isMainBg = false;
  std::shared_ptr<engine::Material> m_Material;
  bool isEnable = false;
  std::function<void()> m_EndAct;

  virtual void StartPostprocess(std::function<void()> act);
  virtual void StopPostprocess();
};

class ComponentLightingPostprocess : public ComponentPostprocessBase {
 public:
  engine::AnimationCurve m_Curve;
  std::string m_SoundName;
  float DelayTime = 0;
  float LoopTime = 0;
  float currenttime = 0;
  engine::RoutineHandle myCoroutine;

  void StartPostprocess(std::function<void()> act) override;
};

QUORVAN_ENUM_NAMES(PostprocessMgr::PostprocessType, {PostprocessMgr::PostprocessType::Close, "Close"},
                   {PostprocessMgr::PostprocessType::Lighting, "Lighting"},
                   {PostprocessMgr::PostprocessType::OldMoive, "OldMoive"},
                   {PostprocessMgr::PostprocessType::Gauss, "Gauss"});
