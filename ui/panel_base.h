#pragma once
// Scene panels: full-screen views of one place in a chapter. PanelBase opens and closes
// through PanelMgr's stack; MPanelBase adds the done key and the first-visit presentation
// (map-name banner, map image, opening dialogue) and the objects switched once it is done.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "foundation/singleton.h"
#include "ui/game_base.h"

class ComponentPostprocessBase;
class MissionBase;

// A fixed pair of switches, written [dark opening, dark closing] in templates.
template <>
struct engine::FieldCodec<std::array<bool, 2>> {
  static bool Read(std::array<bool, 2>& out, const engine::Json& v, engine::ReadContext& ctx) {
    if (!v.is_array() || v.size() > 2) {
      ctx.Report("expected an array of at most two booleans");
      return false;
    }
    bool ok = true;
    for (size_t i = 0; i < v.size(); ++i) ok = FieldCodec<bool>::Read(out[i], v[i], ctx) && ok;
    return ok;
  }
  static void Copy(const std::array<bool, 2>& src, std::array<bool, 2>& dst, engine::RemapContext&) { dst = src; }
};

class PanelBase : public GameBase {
 public:
  void Init() override;
  virtual void SwitchTouch(bool value);
  virtual void Btn_OpenNoAnim(std::function<void()> action);
  virtual void Btn_Open(std::function<void()> action);
  virtual void Btn_Close(std::function<void()> action);
  // For the scene's arrows and doors: refuses with the top text "535" once all its keys are done.
  virtual void Btn_Open();
  virtual void Btn_Close();
  virtual void SetActiveTrue();
  virtual void Open();
  virtual void Close();

  void Btn_OpenPanelByName(const std::string& panelName);
  void ShowTopTip(const std::string& str);
  void ShowBlack();
  void HideBlack();

  // [0] opens through the dark, [1] closes through the black fade.
  std::array<bool, 2> m_IsDrakOpenClose{false, false};
  std::vector<std::string> m_Precondition;
  bool IsOpen = false;
  engine::Ref<engine::Canvas> m_Touch;

  bool DarkOpen() const { return m_IsDrakOpenClose[0]; }
  bool DarkClose() const { return m_IsDrakOpenClose[1]; }
};

class MPanelBase : public PanelBase {
 public:
  void Init() override;
  // The first-visit presentation; both touch blockers stay on until ChatEnd.
  void Open() override;
  void Close() override;
  virtual void Complete();
  // The end of the opening: the panel is done and touch comes back.
  virtual void ChatEnd();
  virtual void NoShowName();
  virtual void AddOperation(const std::string& OperationName);

  void OpenStartChat();
  void StartPostprocess();
  void ShowChat(const std::string& ID);
  void ShowTopTipOnce(const std::string& ID);
  void PlaySound(const std::string& m_SoundID);
  void DeleteItem(const std::string& ItemName);
  // Plays the dialogue unless it was watched ("WatchChat" + id done).
  void ShowChatOnce(const std::string& ID);

  // The saved value of the panel's key ("1": its opening is done).
  std::string m_Value() const;
  void Setm_Value(const std::string& value);

  std::string m_OperationName;
  std::vector<engine::Ref<engine::GameObject>> m_ObjActiveTrue;
  std::vector<engine::Ref<engine::GameObject>> m_ObjActiveFalse;
  std::vector<std::string> m_OpenChatID;
  bool isSaveChat = true;
  bool isSaveExitScene = true;
  std::string m_MapNameID;
  std::string m_MapImgAnim;
  bool IsShowName = true;
  engine::Ref<ComponentPostprocessBase> m_Postpro;
  int chat_index = 0;

 private:
  bool OpeningChatPending() const;
};

class PanelMgr : public Singleton<PanelMgr> {
 public:
  void OnSingletonInit() override {}

  void OpenPanel(PanelBase* panelBase, std::function<void()> action = nullptr);
  PanelBase* OpenPanelByName(const std::string& name);
  void OpenPanelNoAnim(PanelBase* PanelBase, std::function<void()> action = nullptr);
  void OpenPanelByNameNoAnim(const std::string& name);
  PanelBase* GetPanelByName(const std::string& name);
  bool PanelIsOpen(const std::string& name);
  void OpenPreviousPanel();
  void ClosePanel();
  void ClosePanel(PanelBase* PanelBase, std::function<void()> action = nullptr);
  void Close(PanelBase* panelBase);
  void ClosePanelNoAnim(PanelBase* PanelBase);
  void CloseAllPanel();

  // The open chapter root.
  MissionBase* m_MissionNow() const;

  std::vector<engine::Ref<PanelBase>> m_PanelStacks;
  float delayTime = 0.5f;
  std::string m_PreviousPanelName;
  std::vector<engine::Ref<PanelBase>> closeList;

 private:
  friend SingletonCreator;
  PanelMgr() = default;
  bool InStack(PanelBase* panel) const;
  void RemoveFromStack(PanelBase* panel);
  // Closes at once, or through the black fade when the panel says so; then `action`.
  void CloseWithFade(PanelBase* panel, std::function<void()> action);
};
