#pragma once
// Chapter 2's scene panels with a rule of their own (first-visit mail or thread, presence flag,
// the cat, the park's lamp-stand paragraphs, operations completed on entry, the television fade,
// the generator), and the plain ones, registered so the template can name them.
#include <string>
#include <vector>

#include "engine/media/audio.h"
#include "scenes/chapter2/m2_5_park1.h"
#include "scenes/operation_base.h"
#include "ui/panel_base.h"

class PopVentilatingDuct;

class M2_1_Street1 : public MPanelBase {
 public:
  void ChatEnd() override;
  std::string m_MailID;
};

class M2_2_Street2 : public MPanelBase {};

class M2_3_Street3 : public MPanelBase {
 public:
  void Open() override;
  void Close() override;
  std::string m_StayOp;
};

class M2_4_Street4 : public MPanelBase {};

class M2_6_Park2 : public MPanelBase {};
class M2_7_Park3 : public MPanelBase {};

class M2_8_Park4 : public MPanelBase {
 public:
  void Open() override;
  std::string m_CatPreOp;
  engine::Ref<OperationBase> m_CatOp;
  std::string m_CatChatID;
};

class M2_9_LivingRoom1 : public MPanelBase {
 public:
  void Open() override;
  std::string m_DollPreOp;
  engine::Ref<OperationBase> m_DollOp;
  std::vector<std::string> m_TaskPreOp;
  engine::Ref<OperationBase> m_TaskOp;
};

class M2_10_LivingRoom2 : public MPanelBase {
 public:
  void Open() override;
  void ChatEnd() override;
  void SoundVolSub();
  void SoundVolAdd();
  // Fades the television from its volume now towards `targetvalue` over `duration` seconds;
  // the last step set is the one before `duration` (the target itself is not set).
  void SoundGradualChange(float targetvalue, float duration);

  std::string m_PhoneChatID;
  std::string m_RemindID;
  engine::Ref<engine::AudioSource> m_Audio1;

 private:
  engine::Routine SoundGradualChangeCor(float targetvalue, float duration);
};

class M2_11_StorageRoom1 : public MPanelBase {
 public:
  void DOCompleteBoxOp();
  std::vector<std::string> m_BoxPreOp;
  std::string m_SuccessSound;
  engine::Ref<OperationBase> m_BoxOp;
};

class M2_12_StorageRoom2 : public MPanelBase {
 public:
  void Init() override;
  void Open() override;
  engine::Ref<PopVentilatingDuct> m_VentilatingDuct;
};

class M2_13_Basement1 : public MPanelBase {};

class M2_14_Basement2 : public MPanelBase {
 public:
  void Open() override;
  void PlayGeneratorLoop();
  engine::Ref<engine::AudioSource> m_Audio;
  std::string m_PreOp;
};

class M2_15_BookStore1 : public MPanelBase {};
class M2_16_BookStore2 : public MPanelBase {};
