#pragma once
// The chapter's hint book. Its pages are the chapter's hint rows; a page is retired once every
// done flag of its condition is set, and the book opens at the first page not retired. A
// page's hint is covered until bought through the common dialog's gold rule, then revealed
// with a fade and a typed text, and stays bought. With no page left (or none at all) the
// book opens empty, saying so.
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "foundation/static_state.h"
#include "gamedata/config_tip_data.h"
#include "ui/window_base.h"

class Window_Tips : public WindowBase {
 public:
  static Window_Tips* OpenWindow();
  // True exactly between Open and Close.
  static inline bool isOpen = false;
  static void ResetStatics() { isOpen = false; }
  QUORVAN_STATIC_STATE(Window_Tips, ResetStatics);

  void Init(WindowName Name) override;
  void Open() override;
  void Close() override;

  // Reloads the bought ids of the current chapter (after the developer menu granted them all).
  void RefreAlreadyTips();
  void Btn_NextPage();
  void Btn_PrePage();
  void Btn_GetHint();
  // Retired: every done flag of the condition is set (an empty condition never is).
  bool TipsCheck(const std::string& condition) const;
  bool IsAlreadyBuy(const std::string& id) const;
  void ShowHint(const std::string& id);
  void ShowHintNow(const std::string& id);
  void HideHint();
  void RefreLanguage();
  void SaveTipData(const std::string& id);
  // True when a page is shown and the gold covers its price.
  bool BuyCheck(const TipsInfo* info) const;

  int m_CurrentLoadChapterTips = -1;
  int m_CurrentIndex = 0;
  int m_CurrentPageIndex = 0;
  engine::Ref<engine::Image> m_ClueImg;
  engine::Ref<engine::Text> m_ClueText;
  engine::Ref<engine::GameObject> m_GetHintBtn;
  engine::Ref<engine::Text> m_BtnFreeText;
  engine::Ref<engine::Text> m_BtnGoldText1;
  engine::Ref<engine::Text> m_BtnGoldText2;
  float m_PreWordTime = 0.05f;
  engine::Ref<engine::Image> m_Mask;
  engine::Ref<engine::Image> m_NextBtn;
  engine::Ref<engine::Image> m_PreBtn;
  engine::Ref<engine::Button> m_CloseBtn;
  engine::Ref<engine::Button> m_CloseBtn2;
  std::vector<const TipsInfo*> m_MissionTips;
  std::vector<std::string> m_AlreadyBuyTips;
  std::string abName;

 private:
  void InitTipsInfo();
  // The first page at or after `from` that is not retired; the page count when none is.
  int NextOpenPage(int from) const;
  const TipsInfo* Page(int index) const;
  bool IsLast(int index) const { return index + 1 >= static_cast<int>(m_MissionTips.size()); }
  void SetPicture(const TipsInfo* info);
  void SetArrow(engine::Image* arrow, bool shown);
  void SetUsable(engine::Component* c, bool usable);
  void SetButtonsUsable(bool usable);
  // No page to show: no picture, button or arrows, and the "no hint left" text.
  void ShowEmpty();
  engine::Tween typing_;
};

// A hint-list row; no window uses it.
class TipItem : public engine::Behaviour {
 public:
  void InitTip(std::shared_ptr<engine::Sprite> pic, const std::string& nameId);
  void InitTip(std::shared_ptr<engine::Sprite> pic, const std::string& nameId, int price);
  void RefershName();
  void UnLockTip();

  engine::Ref<engine::Image> m_Icon;
  engine::Ref<engine::Text> m_Name;
  engine::Ref<engine::Text> m_Price;
  engine::Ref<engine::GameObject> m_PriceBg;
  std::string m_NameId;
};
