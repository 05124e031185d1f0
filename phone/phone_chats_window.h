#pragma once
// The messenger page of the phone: chat threads filed under their contacts and read in a
// chat panel. The other party's lines appear one by one after typing dots, the owner's wait
// for the Next button, and at a choice one of two answers steers the thread and adds to one
// of the two story meters (sensibility, sense). A thread must be read to its end before
// another may be opened.
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "foundation/singleton.h"
#include "ui/game_base.h"

class ChatBubble;
class PhoneChats;
class Window_Phone;
struct Config_ChatDataInfo;

class PhoneChatsWindow : public GameBase {
 public:
  using GameBase::Init;
  static PhoneChatsWindow* Instance() { return s_instance.Get(); }
  // Becomes the instance and rebuilds the contacts and threads from the chapter's archive.
  void Init(Window_Phone* phone);
  // Files the thread under its contact (once); with isSave, only when newly filed, the
  // archive records it with its reading position `Con`.
  void AddChatItem(const std::string& ParagraphID, bool isSave);
  // Opens thread `index` of CurrentAtten in the chat panel.
  void OpenChat(int index);
  // Shows the thread from its first paragraph: in resume mode as far as it has been read,
  // in replay mode (the chapter is replayed) from its first line, its choices undone.
  void ChatGo(bool isReSelect);
  void Btn_NextChat();
  void Btn_Branch(int index);
  void Btn_CloseChat();
  void CloseChat();
  void CloseChatNow();
  // The first unfinished thread, in order of delivery; empty when none.
  std::string GetUncompleteChat() const;
  bool isExistUncompleteChat() const { return !GetUncompleteChat().empty(); }
  // Lights the red dot of each contact whose last thread is unfinished; true when any is lit.
  bool CheckNew();
  // The header's text id while a thread is shown, empty on the contact list.
  const std::string& ThreadTitle() const { return m_ThreadTitle; }
  void Refre();
  void RefreLanguage();
  // Destroys every contact row.
  void ClearData();
  // Every line of the thread along its chosen answers, a division line, then the thread
  // resumed. Nothing in the game calls it.
  void ChatsInit(int index);
  // The bars at once, and animated after a choice.
  void RefreSSBarNow();
  void ChangeSensibilityBar();
  void ChangeSenseBar();

  // The answer chosen at a choosing paragraph (1 or 2), 0 when none; a value naming no
  // answer counts as none, with a warning.
  static int ChosenBranch(const Config_ChatDataInfo& p);
  // What follows the paragraph: its single next one or its chosen answer; empty when it
  // ends or its answer is not chosen.
  static std::string NextParagraph(const Config_ChatDataInfo& p);
  // Walks a thread from `first` along what follows each paragraph, each paragraph once (a
  // cycle stops with a warning), while `visit` returns true; the last paragraph visited.
  static std::string WalkThread(const std::string& first, const std::function<bool(const Config_ChatDataInfo&)>& visit);
  // A line whose text names a picture.
  static bool IsPicture(const std::string& text) { return text.find('_') != std::string::npos; }
  // The value earned by answer `index` (0 or 1) of a choosing paragraph; 0, with a
  // warning, when the entry is missing or no integer.
  static int InfluenceOf(const Config_ChatDataInfo& p, int index);
  // Fill of a meter's bar.
  static float BarFill(int sum) { return sum / 11.0f; }
  static constexpr float kListHeight = 560, kListHeightNext = 500, kListHeightBranch = 430;

  engine::Ref<Window_Phone> m_Phone;
  // Contact id -> thread ids, in delivery order; contacts in order of first delivery.
  std::vector<std::pair<std::string, std::vector<std::string>>> m_ChattingRecords;
  // Contact id -> its row.
  std::vector<std::pair<std::string, engine::Ref<PhoneChats>>> m_BigChats;
  std::string CurrentAtten;
  std::string CurrentBigParagraph;
  std::string CurrentParagraph;
  std::vector<std::string> m_ChatTexts;
  int ChatIndex = -1;
  float m_IntervalTime = 1.0f;
  bool isTimeNextChat = false;
  engine::RoutineHandle AutoChats;
  engine::Ref<ChatBubble> CurrentBubble;

  engine::Ref<engine::RectTransform> m_ChatsContainer;
  engine::Ref<engine::GameObject> m_BigChatObj;
  engine::Ref<engine::RectTransform> m_Panel;
  engine::Ref<engine::RectTransform> m_ChatBubbleContainer;
  engine::Ref<engine::ScrollRect> m_ChatScroll;
  engine::Ref<engine::GameObject> m_LeftBubble;
  engine::Ref<engine::GameObject> m_RightBubble;
  engine::Ref<engine::GameObject> m_DivisionLine;
  engine::Ref<engine::RectTransform> m_ChatsTrans;
  engine::Ref<engine::Button> m_NextBtn;
  engine::Ref<engine::Text> NextText;
  std::vector<engine::Ref<engine::Button>> m_BranchBtn;
  engine::Ref<engine::Button> m_BackButton;
  engine::Ref<engine::Text> BackText;
  engine::Ref<engine::Text> m_TopText;
  // Said on the contact list while no thread has come yet (text "ChatsEmpty").
  engine::Ref<engine::Text> m_EmptyText;
  engine::Ref<engine::Image> m_SensibilityBar;
  engine::Ref<engine::Image> m_SenseBar;
  engine::Ref<engine::Text> m_SensibilityText;
  engine::Ref<engine::Text> m_SenseText;

 private:
  PhoneChats* AddContactRow(const std::string& contact, const std::vector<std::string>& threads);
  PhoneChats* RowOf(const std::string& contact) const;
  std::vector<std::pair<std::string, std::vector<std::string>>>::iterator RecordOf(const std::string& contact);
  bool IsOwner(const std::string& lineId) const;
  // A bubble of the line's side with its speaker's icon: typing, or filled with the line.
  ChatBubble* AddBubble(const std::string& lineId, bool typing);
  ChatBubble* AddTypingBubble(bool owner, const std::string& roleId);
  void Fill(ChatBubble* bubble, const std::string& lineId);
  void ShowLinesNow(const Config_ChatDataInfo& p, int upTo);
  void SetListHeight(float height);
  void ShowNext(bool shown);
  void ShowBranches(bool shown);
  void EnterParagraph(const std::string& id);
  void EndThread();
  void StartLoop();
  void StopReveal();
  // What closing the panel, animated or at once, does first.
  void LeaveChat();
  void OnDisable() override;
  void ScrollToBottom();
  void DestroyBubbles();
  void SetBar(engine::Image* bar, engine::Text* text, int sum, bool animated);
  engine::Routine LoopCheck();
  // Paragraphs entered along the thread being read, so a content cycle ends the walk.
  std::set<std::string> m_Visited;
  std::string m_ThreadTitle;
  // Counts the threads opened and closed, so a delayed step of an earlier one does nothing.
  int m_OpenSerial = 0;
  static inline StaticRef<PhoneChatsWindow> s_instance;
};
