#pragma once
// Chapter 1's close-ups with rules of their own: pictures switched or a phone chat delivered
// when they open or close, the art-room gate that lets the player straight through once
// everything before it is done, and the scares of the painting.
#include <string>
#include <vector>

#include "engine/engine.h"
#include "ui/pop_base.h"

class OperationBase;

class PhonographPop : public PopBase {};

class RadioPop : public PopBase {
 public:
  void Btn_Close() override;
  bool m_AllowLeave = true;
};

class WaterDispenserPop : public PopBase {};

class ArtRoomGate : public PopBase {
 public:
  void Btn_Open() override;
  void Close() override;

  std::string m_FlagName;
  std::vector<engine::Ref<OperationBase>> m_Operations;
  std::string m_ItemName;
  std::string m_ItemOriBigPicName;
  std::string m_ItemNewBigPicName;
  int m_NextPanel = 0;
};

class ElinePop : public PopBase {
 public:
  void Close() override;
  // Delivers the thread once, after its precondition.
  void PhoneReceiveCheck();

  std::string m_NeedOp;
  std::string m_OpName;
  std::string m_PhoneChatID;
  std::string m_RemindID;
};

class PaintingBagPop : public PopBase {
 public:
  void Open() override;

  std::string m_CheckOp;
  std::vector<engine::Ref<OperationBase>> m_JumpScare;
  std::string m_ScareSoundName;
  engine::Ref<engine::GameObject> Anim;
  engine::Ref<engine::GameObject> m_LightBg;
};

class PhotoBagPop : public BagPopBase {
 public:
  void Open() override;
  void Close() override;

  std::vector<std::string> m_OpName;
  engine::Ref<engine::GameObject> m_OriImage;
  engine::Ref<engine::GameObject> m_NewImage;
  std::string m_OperationName;
  std::vector<std::string> m_DeletePreOp;
};

class ToiletWindowPop : public PopBase {
 public:
  void Open() override;
  std::string m_FlagName;
};

class CatEyePop : public PopBase {
 public:
  void Open() override;
  engine::Ref<OperationBase> m_OP;
};
