#pragma once
// Close-up pop-ups of a chapter: scene pop-ups (PopBase), pop-ups of bag items and every
// lock (BagPopBase), and the completion-tip holder (PanelPopBase). A pop-up opens while
// something listed in it is still undone, and otherwise shows its top text.
#include <functional>
#include <string>
#include <vector>

#include "engine/templates/references.h"
#include "ui/game_base.h"
#include "ui/small_components.h"

class ComponentPostprocessBase;

// A scene operation a bag pop-up lists. The operations are built above the interface, so the
// reference is held as their base and read from templates as an OperationBase reference.
using OperationRef = engine::NamedRef<GameBase, "OperationBase">;

class PopBase : public GameBase {
 public:
  using GameBase::Init;
  // Remembers the parent it has now and its own camera effect, if any.
  virtual void Init(const std::vector<std::string>& parameters);
  virtual void Btn_Open();
  virtual void Btn_OpenNoAnim();
  virtual void Btn_Close();
  virtual void Btn_CloseNow();
  // The pop-up manager shows it: in front, active, its opening keys recorded, its opening
  // dialogue started 0.3 s later while unseen.
  virtual void Open();
  // Hidden, back under the parent it had at initialisation, scale 1.
  virtual void Close();

  // Whether the opening rule lets it open; shows the top text when not.
  bool CanOpen();
  void PostCheck();
  void OpenStartChat();

  void ShowTopTip(const std::string& str);
  void ShowChat(const std::string& str);
  void ShowChat(const std::string& str, std::function<void()> action);
  void PlayEffect(const std::string& str);
  void PlayEffect2(const std::string& str);
  void StopEffect2();
  void DelayDo(float delayTime, std::function<void()> callBack);
  void ShowBlack();
  void HideBlack();
  // Plays the dialogue unless it was watched ("WatchChat" + id done).
  void ShowChatOnce(const std::string& str);

  // The done key of a precondition entry: its operation's, else its lock's, else "".
  static std::string PreconditionKey(GameBase* entry);

  bool m_ShowFg = true;
  bool m_IsMask = true;
  std::vector<std::string> m_OpenOperation;
  std::vector<std::string> m_OpenChatID;
  std::vector<engine::Ref<GameBase>> m_PreconditionOp;
  std::vector<std::string> m_Precondition;
  std::string m_TopTip;
  std::string m_OpenSoundName;
  engine::Ref<engine::Transform> m_InitTransform;
  engine::Ref<ComponentPostprocessBase> m_Postprocess;
  int chat_index = 0;
  // The top texts shown before it opened (UIRoot::TopShown).
  unsigned topShownAtOpen_ = 0;
};

class BagPopBase : public PopBase {
 public:
  using PopBase::Init;
  // The item's name from the first entry; then every operation inside is initialised.
  void Init(const std::vector<std::string>& paramter) override;
  void Btn_Open() override;
  void Btn_Close() override;
  // Closed; once all its operations are done (each value exactly 1) the item leaves the bag
  // and the pop-up goes.
  void Close() override;
  virtual void ChargeDelete();

  const std::string& m_BagItemName() const { return bagItemName_; }
  void Setm_BagItemName(std::string name) { bagItemName_ = std::move(name); }

  std::vector<OperationRef> m_Operations;
  bool m_IsDelete = false;

 private:
  std::string bagItemName_;
};

class PanelPopBase : public GameBase {
 public:
  CompleteClickTip m_CompleteOpenTip;
};
