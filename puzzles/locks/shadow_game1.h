#pragma once
// Swap-order mini-games: a tap on one item and then on another swaps the two over 0.5 s.
// ShadowGame1 moves objects in front of a point light until their shadows form a picture;
// SwitchBookGame puts books on a shelf into their key order. Nothing below the done key is
// saved: a chapter load starts from the start order again.
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "puzzles/lock_base.h"

class AnimBase;

// A place's position and the object that belongs there, with its shadow.
struct ShadowGameInfo1 {
  engine::Ref<engine::RectTransform> m_Img;
  engine::Ref<engine::RectTransform> m_ImgsShadow;
  engine::Vector3 m_Pos;

  ShadowGameInfo1() = default;
  ShadowGameInfo1(engine::Ref<engine::RectTransform> img, engine::Ref<engine::RectTransform> shadow,
                  engine::Vector3 pos)
      : m_Img(std::move(img)), m_ImgsShadow(std::move(shadow)), m_Pos(pos) {}
};

class ShadowGame1 : public LockBase {
 public:
  void CloseInit() override;
  // The solve animation, then the end chat, and only then the base sequence.
  void LockOpen() override;
  void Btn_TriggerClick(int index) override;
  void OnDisable() override;
  void CheckVictory();
  // The shadow point of the record's object: its central projection from the light.
  engine::Vector2 CalPos2(const ShadowGameInfo1& info) const;
  // The projection of the place stored for place i, relative to the light.
  engine::Vector2 CalPos(int index) const;
  // Keeps the object's shadow under it for `seconds`, at the end of every frame.
  engine::Routine Move(ShadowGameInfo1 info, float seconds);

  float m_Depth = 0;
  engine::Vector3 m_LightPos;
  std::vector<ShadowGameInfo1> m_InitInfos;
  std::vector<int> m_InitPos;
  engine::Ref<AnimBase> m_Anim;
  std::string m_EndChat;
  std::vector<engine::Ref<engine::GameObject>> m_AnimBeforeFalse;
  std::vector<ShadowGameInfo1> m_Infos;
  std::vector<int> m_Indexs;
  int lastClick = -1;

 protected:
  void CheckArrays() override;

 private:
  void PlaceShadow(const ShadowGameInfo1& info);
  bool swapping_ = false;
};

// A book's label sprite for each slot.
struct BookInfo1 {
  std::vector<std::shared_ptr<engine::Sprite>> m_KeyImg;
};

class SwitchBookGame : public LockBase {
 public:
  // The books in their target slots, each label the sprite of that slot.
  void OpenInit() override;
  void CloseInit() override;
  void LockOpen() override;
  void Btn_TriggerClick(int index) override;
  void OnEnable() override;
  void CheckVictory();
  void ReStart();
  void Btn_ReStart();

  std::vector<engine::Ref<engine::RectTransform>> InitPoss;
  std::vector<int> m_InitIndex;
  std::vector<int> m_Keys;
  std::vector<int> m_MyKeys;
  std::vector<engine::Ref<engine::Image>> m_BookKeyImg;
  std::string m_TriggerSound;
  std::vector<BookInfo1> m_BookInfos;
  std::string m_FirstMoveChat;
  std::string m_EndChat;
  int m_LastIndex = -1;

 protected:
  void CheckArrays() override;

 private:
  engine::RectTransform* Book(int book) const;
  bool SlotPos(int slot, engine::Vector2& out) const;
  void Label(int book, int slot);
  // Every book at once in the slot `slots` names for it, labels following.
  void Place(const std::vector<int>& slots);
  bool swapping_ = false;
};
