#pragma once
// The survey page of the phone, the chapter's clue board: clue and inference cards, two
// compound bars, reasoning clues into inferences and inferences into the chapter's result,
// the detail panel and the end operations completed while the phone stays open.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/signal.h"
#include "engine/engine.h"
#include "engine/media/animator.h"
#include "engine/ui/ui.h"
#include "foundation/singleton.h"

class ClueDetail;
class PhoneClue;
class SelectClueItem;
class Window_Phone;
struct ClueInfo;
struct InferenceInfo;
struct ResultInfo;

class PhoneClueWindow : public engine::Behaviour {
 public:
  static PhoneClueWindow* Instance() { return s_instance.Get(); }
  // Becomes the instance and rebuilds the board of the open chapter from its clue archive.
  void Init(Window_Phone* phone);
  // The clue's row: one already on the board changes nothing; otherwise a card is added and,
  // with IsSave, the clue recorded as new. Null, logged, when the table has no such row.
  ClueInfo* AddClues(const std::string& id, bool IsSave);
  void AddInference(const std::string& id, bool IsSave);
  void AddResult(const std::string& id, bool IsSave);
  void ResetResult();
  // Refreshes the red lights and the result's shine; true when anything is unread.
  bool CheckNew();
  // Completes the first ready end operation of the phone's open list with `act`; with none
  // ready, `act` runs at once.
  void CheckEndEvent(std::function<void()> act);

  void Btn_OpenCluePanel();
  void Btn_OpenInferencePanel();
  void Btn_CloseCluePanel();
  void Btn_CloseInferencePanel();
  void Btn_Reasoning();
  void Btn_ReasoningResult();
  void Btn_CloseDetailPanel();
  void Btn_OpenResultDetail();
  void OpenDetailPanel(ClueInfo* info);
  void OpenDetailPanel(InferenceInfo* info);

  void CloseCluePanel();
  void CloseInferencePanel();
  void CloseCluePanelNow();
  void CloseInferencePanelNow();
  void CloseDetailPanel();
  void CloseDetailPanelNow();
  void ClearCompoundBar();
  void Refre();
  void RefreLanguage();
  // Destroys every card and slot.
  void ClearData();

  // Cards into and out of their bar.
  void SelectCard(PhoneClue* card);
  void AddCompound(PhoneClue* card);
  void RemoveCompound(PhoneClue* card);
  // Whether an inference's clues are exactly the selected set (each id once, any order).
  static bool SameSet(const std::vector<std::string>& compound, const std::vector<std::string>& selected);

  int m_CompoundNum = 3;
  std::vector<engine::Ref<PhoneClue>> m_ClueList;
  std::vector<engine::Ref<PhoneClue>> m_InferenceList;
  std::vector<engine::Ref<SelectClueItem>> m_CompoundList;
  std::vector<engine::Ref<SelectClueItem>> m_ICompoundList;
  int m_ItemCount = 0;
  int m_InItemCount = 0;
  std::vector<InferenceInfo*> m_InferenceCheckList;
  ResultInfo* m_ResultCheck = nullptr;
  ResultInfo* m_Result = nullptr;
  std::vector<engine::Ref<engine::Image>> m_FloatingImageStack;
  engine::Signal<> UnselectAll;

  engine::Ref<engine::RectTransform> m_CluePage;
  engine::Ref<engine::RectTransform> m_InferencePage;
  engine::Ref<engine::RectTransform> m_ClueContainer;
  engine::Ref<engine::RectTransform> m_InferenceContainer;
  engine::Ref<engine::RectTransform> m_CompoundContainer;
  engine::Ref<engine::RectTransform> m_ICompoundContainer;
  engine::Ref<engine::GameObject> m_ClueTemplate;
  engine::Ref<engine::GameObject> m_InferenceTemplate;
  engine::Ref<engine::GameObject> m_SlotTemplate;
  engine::Ref<engine::Text> m_ClueCountText;
  engine::Ref<engine::Text> m_InferenceCountText;
  engine::Ref<engine::Image> m_ClueRedLight;
  engine::Ref<engine::Image> m_InferenceLight;
  engine::Ref<engine::Button> m_ResultBtn;
  engine::Ref<engine::Image> m_ResultImg;
  engine::Ref<engine::Animator> m_ResultShiny;
  engine::Ref<engine::Text> m_ResultTitle;
  // Under the result's picture once it is owned: the result's own title.
  engine::Ref<engine::Text> m_ResultCaption;
  engine::Ref<ClueDetail> m_clueDetail;
  // Captions.
  engine::Ref<engine::Text> m_ClueTitleText;
  engine::Ref<engine::Text> m_InferenceTitleText;
  engine::Ref<engine::Text> m_ChapterTitle;
  engine::Ref<engine::Text> m_ChapterIntro;
  std::vector<engine::Ref<engine::Text>> m_BackTexts;
  std::vector<engine::Ref<engine::Text>> m_ReasoningTexts;
  engine::Ref<Window_Phone> m_Phone;

  // The interface touch blocker of the page slides and flying icons.
  static void BlockUITouch(bool on);
  // Whether a page or panel of the board takes taps: one sliding away takes none, so a tap
  // there reaches what it uncovers instead of being swallowed by a panel already leaving.
  static void TakeTaps(engine::GameObject* panel, bool on);
  // The main window's phone light (and with it this page's lights).
  static void CheckMainLight();

 private:
  PhoneClue* MakeCard(engine::GameObject* prefab, engine::RectTransform* container);
  void MakeSlots(std::vector<engine::Ref<SelectClueItem>>& bar, engine::RectTransform* container);
  void OpenPopWin(InferenceInfo* info);
  void OpenPopWin(ResultInfo* info);
  template <class Row>
  void ShowReveal(Row* info, std::function<void(PhoneClueWindow*, const std::string&)> commitFind);
  // The bar cleared and the chapter's failure paragraph, with nothing after it.
  void ReasoningFail(bool IsSave);
  void OpenPage(engine::RectTransform* page);
  void ClosePage(engine::RectTransform* page, bool now);
  engine::Image* TakeFloatingImage();
  static std::string ChapterKey(const char* format);
  static inline StaticRef<PhoneClueWindow> s_instance;
};
