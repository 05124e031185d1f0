#pragma once
// Chapter 1's scene panels with rules of their own: a phone chat on entry, a second touch
// layer, post effects that follow the story's progress, the compartment's entry zoom and the
// toilet's sound and paragraph sequence.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/media/audio.h"
#include "engine/media/material.h"
#include "ui/panel_base.h"

class ComponentLightingPostprocess;
class ElinePop;
class OperationBase;

// The effect's material once the keys are done from the first: entry c - 1 of `mats` for c
// done keys; nothing when none is done or c - 1 lies past `mats`.
void ChangePostMatByProgress(ComponentLightingPostprocess* post,
                             const std::vector<std::shared_ptr<engine::Material>>& mats,
                             const std::vector<std::string>& preOps);

class M1_3_Panel : public MPanelBase {};

class M1_4_Panel : public MPanelBase {
 public:
  void Open() override;
  engine::Ref<ElinePop> m_PhoneEvent;
};

class M1_5_GazeboPanel : public MPanelBase {
 public:
  void SwitchTouch(bool value) override;
  void Open() override;
  void ChangePostprocess();

  engine::Ref<ComponentLightingPostprocess> m_Postprocess;
  std::shared_ptr<engine::Material> m_Material;
  std::string m_PreOp;
  engine::Ref<engine::Canvas> m_Touch2;
};

class M1_6_ToiletPanel : public MPanelBase {
 public:
  void ChatEnd() override;
  void Open() override;
  void FirstAudioEvent();
  void PlaySecondeChat();
  void PlayThirdChat();
  void SaveChat();
  engine::Routine AudioLoop();
  engine::Routine WaitAudioEnd(std::function<void()> act);

  float m_WaitTime = 5;
  engine::Ref<engine::AudioSource> m_AudioSourece;
  std::string m_AudioChatID;
  std::string m_SecondChatPre;
  std::string m_SecondChatID;

 private:
  // Whether opening paragraph `at` was watched; one the list lacks counts as watched.
  bool Seen(size_t at) const;
  // Plays opening paragraph `at`, then `then`; a paragraph the list lacks plays nothing.
  void PlayOpening(size_t at, bool save, std::function<void()> then);
  void PlayAudio();
  void StartAudioLoop();
};

class M1_7_CompartmentPanel : public MPanelBase {
 public:
  void Init() override;
  void Open() override;
  void EntryAnim();
  void EnableTouch();

  engine::Ref<OperationBase> m_FirstEnter;
  engine::Ref<engine::RectTransform> m_MaskImg;
  engine::Ref<engine::RectTransform> _rectTransform;
};

class M1_8_PhysicochemicalRoomPanel : public MPanelBase {
 public:
  void Complete() override;
  void ChangePostMat();

  engine::Ref<ComponentLightingPostprocess> m_Postprocess;
  std::vector<std::shared_ptr<engine::Material>> m_Mat;
  std::vector<std::string> m_PreOp;
};

class M1_9_ArtClassRoomPanel : public MPanelBase {
 public:
  void Complete() override;
  void ChangePostMat();
  void Open() override;
  void ChatEnd() override;

  std::vector<engine::Ref<OperationBase>> m_Operations;
  engine::Ref<ComponentLightingPostprocess> m_Postprocess;
  std::vector<std::shared_ptr<engine::Material>> m_Mat;
  std::vector<std::string> m_PreOp;
};

class M1_10_HiddenRoomPanel : public MPanelBase {};
class M1_14_ToiletGatePanel : public MPanelBase {};
