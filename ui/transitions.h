/*
 * Holds the state the transitions work on between calls. The card keeps its lines, their materials
 * and one pending action, so Init() must come before the fade events, and AnimEnd() uses up the
 * action a Play call left. The cross-fade keeps two captured pictures and a progress value, which
 * its coroutine writes and OnRenderImage() reads while the blend is drawn.
 */
#pragma once
// Story transitions: the chapter root's animated text card (AnimTransition), the data of a
// chapter transition template (TransitionBase) and a camera cross-fade (TransitionManager).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/media/animator.h"
#include "engine/media/audio.h"
#include "engine/media/material.h"
#include "engine/media/render.h"
#include "engine/templates/references.h"
#include "engine/ui/ui.h"
#include "foundation/singleton.h"
#include "ui/anim_components.h"

class AnimTransition : public engine::Behaviour {
 public:
  struct AnimTransitionData {
    engine::Ref<engine::Text> m_Text;
    std::string m_TextID;
    float m_Fadetime = 0;
  };

  std::vector<AnimTransitionData> m_Datas;
  engine::Ref<engine::Animator> m_Animator;
  std::string m_StartTransName;
  std::string m_EndTransName;
  // Waits for AnimEnd(); a new Play call replaces one that has not run.
  std::function<void()> m_Act;
  // Same length and order as m_Datas once Init() has run; null where a line has no text.
  std::vector<std::shared_ptr<engine::Material>> m_Mats;

  void Init();
  void PlayStartTrans(std::function<void()> act);
  void PlayEndTrans(std::function<void()> act);
  // Animation events; an index outside the lines is ignored.
  void FadeInAnimEvent(int index);
  void FadeOutAnimEvent(int index);
  void AnimEnd();

 private:
  void Play(const std::string& state, std::function<void()> act);
  void StartFade(int index, bool fadeIn);
  engine::Routine Fade(std::shared_ptr<engine::Material> material, float time, bool fadeIn);
};

QUORVAN_RECORD(AnimTransition::AnimTransitionData, FIELD(m_Text), FIELD(m_TextID), FIELD(m_Fadetime));

class TransitionBase : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Text>> m_Texts;
  std::vector<std::string> m_AnimTextIDs;
  std::vector<std::string> m_ClickTextIDs;
  engine::Ref<engine::Animator> m_Animator;
  engine::Ref<AnimBase> m_Anim;
  std::vector<engine::Vector2> m_TextPos;
  engine::Ref<engine::AudioSource> m_AudioSource;

  // Texts whose position has no id in m_AnimTextIDs keep what they show.
  void InitTransition();
};

class TransitionManager : public engine::Behaviour {
 public:
  // The manager started last, cleared when that one is destroyed.
  static inline StaticRef<TransitionManager> Instance;
  std::shared_ptr<engine::Material> m_Mat;
  engine::Ref<engine::Camera> m_Camera;
  std::shared_ptr<engine::RenderTexture> m_PrevRender;
  std::shared_ptr<engine::RenderTexture> m_NextRender;
  // Points at m_PrevRender from its capture until the fade ends, and is null otherwise.
  std::shared_ptr<engine::Texture> m_PrevTex;
  std::shared_ptr<engine::Texture> m_NextTex;
  float m_Progress = 0;
  bool m_Transation = false;
  // CrossFade() waits for true before it captures the new view; this class itself only clears it.
  bool m_NextSceneReady = false;

  void Transation();

  void Start() override;
  void OnDestroy() override;
  void OnRenderImage(const std::shared_ptr<engine::RenderTexture>& src,
                     const std::shared_ptr<engine::RenderTexture>& dst);

 private:
  engine::Routine CrossFade();
  // The image hook's number, kept for OnDestroy(), or -1 when there is none.
  int hook_ = -1;
};
