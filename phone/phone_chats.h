#pragma once
// A messenger contact row: icon, name, a preview of the last line read, a red dot, and the
// buttons of its threads, folded under the row until it is expanded.
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "foundation/singleton.h"
#include "ui/game_base.h"

class PhoneChatSub;

class PhoneChats : public GameBase {
 public:
  using GameBase::Init;
  // Shows the row of the threads' contact; isrefre adds a button for every thread, else only
  // the button of thread LastIndex.
  void Init(const std::vector<std::string>& threads, int LastIndex, bool isrefre);
  void AddSubBtn(int index);
  // The same, with the threads replaced first.
  void AddSubBtn(const std::vector<std::string>& threads, int index);
  void RefreLanguage();
  void RefreMark();
  void RefreImg();
  // The preview line, cut with an ellipsis where it runs past the row.
  static void ShowPreview(engine::Text& preview, const std::string& line);
  void Btn_ShowSubMenu();
  void Btn_OpenChat(int index);
  void HideSubMenuNow();
  void ShowSubMenuAnim(std::function<void()> action = nullptr);
  void HideSubMenuAnim(std::function<void()> action = nullptr);
  void SetRedLight(bool lit);

  // The folded and expanded places of the thread buttons and the row's expanded size.
  static float FoldedSubY(int threads) { return 60.0f * threads - 80; }
  static constexpr float kExpandedSubY = -80;
  static engine::Vector2 ExpandedSize(int threads) { return {500, 60.0f * threads + 80}; }
  // The paragraph the preview reads: the last thread, or along its chosen answers as far as
  // they have been read.
  static std::string PreviewParagraph(const std::string& lastThread);

  const std::string& Contact() const { return m_Contact; }
  static PhoneChats* OpenAtten() { return m_OpenAtten.Get(); }
  // The expanded row collapses at once and none is expanded.
  static void CollapseOpen();

  engine::Ref<engine::Image> m_Icon;
  engine::Ref<engine::Text> m_NameText;
  engine::Ref<engine::Text> m_LastText;
  engine::Ref<engine::GameObject> m_RedLight;
  engine::Ref<engine::RectTransform> m_SubContainer;
  engine::Ref<engine::GameObject> m_SubBtnObj;
  std::vector<std::string> m_Infos;
  std::vector<engine::Ref<PhoneChatSub>> m_Subs;
  int m_LastIndex = 0;
  engine::Ref<engine::RectTransform> m_RectTrans;

 private:
  int Count() const { return static_cast<int>(m_Infos.size()); }
  engine::RectTransform* Row();
  void KillTweens();
  std::string m_Contact;
  static inline StaticRef<PhoneChats> m_OpenAtten;
};

// Not used by the game.
class PhoneChatLabelPanel : public engine::Behaviour {};

// Not used by the game.
struct PhoneChatsInfo {
  std::string m_PhoneParagraphID;
  std::string m_PhoneChatsID;
  std::string m_HostID;
  std::string m_ChatObjID;
};
QUORVAN_RECORD(PhoneChatsInfo, FIELD(m_PhoneParagraphID), FIELD(m_PhoneChatsID), FIELD(m_HostID), FIELD(m_ChatObjID));
