/*
 * Reads messenger threads in a chat panel. A thread is a chain of paragraphs, each a list of line
 * ids, and a stored position per paragraph tells how far it was read. Init and AddChatItem file
 * threads under contacts; OpenChat takes one of CurrentAtten's, so that must be set first, and
 * ChatGo redraws what was read and starts LoopCheck. That coroutine reveals the other party's
 * lines until an owner's line, a choice or the end; Btn_NextChat and Btn_Branch answer the first
 * two and start it again. They share CurrentParagraph, m_ChatTexts and ChatIndex, the index of the
 * last line shown.
 */
#include "phone/phone_chats_window.h"

#include <algorithm>

#include "engine/templates/template.h"
#include "engine/tween/shortcuts.h"
#include "foundation/asset_bundle_manager.h"
#include "foundation/delay_call_action.h"
#include "foundation/log.h"
#include "foundation/number_text.h"
#include "foundation/text_count.h"
#include "gamedata/config_chat_data.h"
#include "gamedata/data_mgr.h"
#include "gamedata/extension.h"
#include "gamedata/game_data_manager.h"
#include "gamedata/language_manager.h"
#include "phone/chat_bubble.h"
#include "phone/phone_chats.h"
#include "phone/window_phone.h"
#include "scenes/scene_links.h"
#include "scenes/window_main.h"
#include "ui/sound_manager.h"
#include "ui/ui_root.h"

namespace {
// Three lines give 2 and an empty paragraph gives -1, so a paragraph without lines already counts
// as shown to its end when ChatIndex is -1.
int LastIndex(const Config_ChatDataInfo& p) { return static_cast<int>(p.ChatIDS.size()) - 1; }
// The stored position is the index of the last line read, not a count: 1 means that two lines were
// read.
int Position(const std::string& id) { return GameDataManager::GetArcPhoneChatsLastData(id); }
void SetUITouch(bool value) { UIRoot::SetTouch(UIRoot::TouchLayer::UI, value); }
void RefreshPhoneLight() {
  if (Window_Main* bag = Window_Main::GetWindow()) bag->CheckNew();
}
Config_ChatDataInfo* RowOrWarn(const std::string& id) {
  Config_ChatDataInfo* row = GameDataManager::GetChatData(id);
  if (!row) Log::Fault(FaultKind::Content, "PhoneChatsWindow", "no chat paragraph " + id);
  return row;
}
}  // namespace

int PhoneChatsWindow::ChosenBranch(const Config_ChatDataInfo& p) {
  if (p.NextID.size() < 2) return 0;
  const int v = DataMgr::GetInt("Branch_" + p.ID, 0);
  if (v == 0) return 0;
  if (v < 0 || v > 2) {
    Log::Fault(FaultKind::Input, "PhoneChatsWindow", "Branch_" + p.ID + " = " + std::to_string(v) + " is no choice");
    return 0;
  }
  return v;
}

std::string PhoneChatsWindow::NextParagraph(const Config_ChatDataInfo& p) {
  if (p.NextID.size() >= 2) {
    // This case has at least two entries and ChosenBranch gives 0, 1 or 2, so v - 1 is 0 or 1 and
    // stays inside NextID.
    const int v = ChosenBranch(p);
    return v > 0 ? p.NextID[v - 1] : std::string();
  }
  return p.NextID.empty() ? std::string() : p.NextID[0];
}

int PhoneChatsWindow::InfluenceOf(const Config_ChatDataInfo& p, int index) {
  if (index < 0 || index >= static_cast<int>(p.InfluenceFactor.size())) {
    Log::Fault(FaultKind::Content, "PhoneChatsWindow", p.ID + " has no InfluenceFactor " + std::to_string(index));
    return 0;
  }
  const std::string& text = p.InfluenceFactor[index];
  // Leading white space and a "+" are taken, trailing white space is not.
  const auto value = Quorvan::Core::NumberText::Read<int32_t>(
      text, Quorvan::Core::NumberRule::LeadingSpaces | Quorvan::Core::NumberRule::PlusSign);
  // An unreadable entry is worth 0 instead of cancelling the choice: Btn_Branch stores whatever
  // comes back and goes on.
  if (!value) {
    Log::Fault(FaultKind::Content, "PhoneChatsWindow",
               p.ID + " has an InfluenceFactor that is not an integer: " + text);
    return 0;
  }
  return *value;
}

void PhoneChatsWindow::Init(Window_Phone* phone) {
  // Comes before the new phone is taken, since it stops a running reveal and drops the rows and
  // records that the loop below builds again.
  ClearData();
  m_Phone = phone;
  // From here on the chat delivery at the end of the code can find this page through Instance().
  s_instance = this;
  if (NextText) Extension::SetText(NextText.Get(), "174");
  if (BackText) Extension::SetText(BackText.Get(), "155");
  if (const auto* chats = GameDataManager::GetArcPhoneChatsData())
    for (const auto& [contact, threads] : *chats) {
      std::vector<std::string> known;
      for (const auto& id : threads) {
        // Row and record get the same filtered list, so an index names the same thread in both
        // even when an id was skipped.
        if (GameDataManager::GetChatData(id)) known.push_back(id);
        else Log::Fault(FaultKind::Content, "PhoneChatsWindow", "no chat paragraph " + id + "; skipped");
      }
      if (known.empty()) continue;
      m_ChattingRecords.emplace_back(contact, known);
      AddContactRow(contact, known);
    }
  RefreSSBarNow();
  isTimeNextChat = false;
}

PhoneChats* PhoneChatsWindow::AddContactRow(const std::string& contact, const std::vector<std::string>& threads) {
  PhoneChats* row = nullptr;
  engine::GameObject* prefab = m_BigChatObj.Get();
  engine::RectTransform* container = m_ChatsContainer.Get();
  if (prefab && container) {
    engine::GameObject* go = engine::Instantiate(prefab, container, false);
    go->SetActive(true);
    row = go->GetComponent<PhoneChats>();
  }
  // The contact is entered even when no row could be made, so RowOf can return null for a known
  // contact and its callers test for that.
  m_BigChats.emplace_back(contact, engine::Ref<PhoneChats>(row));
  // Each contact takes 90 of height: three contacts make the container 270 high.
  if (container) container->SetSizeDelta({480, 90.0f * static_cast<float>(m_BigChats.size())});
  if (row) row->Init(threads, 0, true);
  return row;
}

std::vector<std::pair<std::string, std::vector<std::string>>>::iterator PhoneChatsWindow::RecordOf(
    const std::string& contact) {
  return std::find_if(m_ChattingRecords.begin(), m_ChattingRecords.end(),
                      [&](const auto& e) { return e.first == contact; });
}

PhoneChats* PhoneChatsWindow::RowOf(const std::string& contact) const {
  for (const auto& [id, row] : m_BigChats)
    if (id == contact) return row.Get();
  return nullptr;
}

void PhoneChatsWindow::AddChatItem(const std::string& ParagraphID, bool isSave) {
  const Config_ChatDataInfo* row = RowOrWarn(ParagraphID);
  if (!row) return;
  auto contact = RecordOf(row->AttenID);
  if (contact == m_ChattingRecords.end()) {
    Log::i("加入的人是谁" + row->AttenID);
    m_ChattingRecords.emplace_back(row->AttenID, std::vector<std::string>{ParagraphID});
    // The emplace_back above may move the records and invalidate `contact`, so the new entry is
    // reached through back().
    AddContactRow(row->AttenID, m_ChattingRecords.back().second);
  } else if (std::find(contact->second.begin(), contact->second.end(), ParagraphID) == contact->second.end()) {
    contact->second.push_back(ParagraphID);
    if (PhoneChats* chats = RowOf(row->AttenID))
      chats->AddSubBtn(contact->second, static_cast<int>(contact->second.size()) - 1);
  } else {
    // Leaving here also skips the saving below, so a thread delivered twice keeps its reading
    // position and is not set back to Con.
    return;  // already filed
  }
  if (isSave) {
    GameDataManager::SavePhoneChatData(row->AttenID, ParagraphID);
    GameDataManager::SavePhoneParagraphData(ParagraphID, row->Con, true);
  }
  // The preview reads the position just stored.
  if (PhoneChats* chats = RowOf(row->AttenID)) chats->RefreLanguage();
  if (m_EmptyText) m_EmptyText->gameObject()->SetActive(false);
}

// With no phone set, each line counts as the other party's, and LoopCheck then reveals it without
// waiting for Next.
bool PhoneChatsWindow::IsOwner(const std::string& lineId) const {
  const Window_Phone* phone = m_Phone.Get();
  return phone && LanguageManager::GetChatRoleID(lineId) == phone->m_PhoneOwner;
}

// Returns null when the prefab, the container or the bubble component is missing; Fill accepts
// that, so callers can pass the result straight on.
ChatBubble* PhoneChatsWindow::AddTypingBubble(bool owner, const std::string& roleId) {
  engine::GameObject* prefab = owner ? m_RightBubble.Get() : m_LeftBubble.Get();
  engine::RectTransform* container = m_ChatBubbleContainer.Get();
  if (!prefab || !container) return nullptr;
  engine::GameObject* go = engine::Instantiate(prefab, container, false);
  go->SetActive(true);
  auto* bubble = go->GetComponent<ChatBubble>();
  if (!bubble) return nullptr;
  bubble->IsLeft = !owner;
  if (engine::Image* icon = bubble->m_Icon.Get()) icon->sprite = AssetBundleManager::GetSprite("m" + roleId + "icon");
  bubble->PlayWaitAnim();
  return bubble;
}

void PhoneChatsWindow::Fill(ChatBubble* bubble, const std::string& lineId) {
  if (!bubble) return;
  const std::string text = LanguageManager::GetChatText(lineId);
  if (IsPicture(text)) bubble->InitImg(text);
  else bubble->Init(text);
}

// A line shown at once also starts as a typing bubble and is filled in the same call. With typing
// set, the caller has to call Fill later.
ChatBubble* PhoneChatsWindow::AddBubble(const std::string& lineId, bool typing) {
  ChatBubble* bubble = AddTypingBubble(IsOwner(lineId), LanguageManager::GetChatRoleID(lineId));
  if (!typing) Fill(bubble, lineId);
  return bubble;
}

void PhoneChatsWindow::ShowLinesNow(const Config_ChatDataInfo& p, int upTo) {
  const int last = std::min(upTo, LastIndex(p));
  for (int i = 0; i <= last; ++i) AddBubble(p.ChatIDS[i], false);
}

void PhoneChatsWindow::SetListHeight(float height) {
  engine::RectTransform* list = m_ChatsTrans.Get();
  if (!list) return;
  // A resize still under way would go on pulling the list towards its old height.
  engine::Tweens::Kill(engine::TweenTarget(list), false);
  engine::DOSizeDelta(list, {480, height}, 0.2f);
}

void PhoneChatsWindow::ShowNext(bool shown) {
  if (engine::Button* next = m_NextBtn.Get()) {
    next->gameObject()->SetActive(shown);
    next->SetInteractable(shown);
  }
}

void PhoneChatsWindow::ShowBranches(bool shown) {
  for (auto& ref : m_BranchBtn)
    if (engine::Button* b = ref.Get()) {
      b->gameObject()->SetActive(shown);
      // Btn_Branch leaves the buttons visible but not interactable, so showing them for the next
      // choice has to switch them on again.
      b->SetInteractable(shown);
    }
}

void PhoneChatsWindow::OpenChat(int index) {
  SoundManager::PlayBtnClick();
  auto contact = RecordOf(CurrentAtten);
  if (contact == m_ChattingRecords.end() || index < 0 || index >= static_cast<int>(contact->second.size())) {
    Log::Fault(FaultKind::Program, "PhoneChatsWindow", "no thread " + std::to_string(index) + " of " + CurrentAtten);
    return;
  }
  // The old reveal must end before its bubbles go and the shared reading state changes, or it
  // would add lines of the previous thread to this one.
  StopReveal();
  DestroyBubbles();
  // A CloseChat still sliding out compares this number after its delay; the change keeps it from
  // destroying the new bubbles and hiding the panel again.
  ++m_OpenSerial;
  CurrentBigParagraph = contact->second[index];
  CurrentParagraph = CurrentBigParagraph;
  if (engine::RectTransform* list = m_ChatsTrans.Get()) {
    engine::Tweens::Kill(engine::TweenTarget(list), false);
    list->SetSizeDelta({480, kListHeight});
  }
  ShowNext(false);
  ShowBranches(false);
  if (engine::RectTransform* panel = m_Panel.Get()) {
    panel->gameObject()->SetActive(true);
    engine::Tweens::Kill(engine::TweenTarget(panel), false);
    engine::DOLocalMove(panel, {0, 0, 0}, 0.3f).SetDelay(0.15f);
  }
  // Needs CurrentBigParagraph set and the old bubbles destroyed, because it adds the lines already
  // read to the container.
  ChatGo(Window_Phone::IsReSelect());
  m_ThreadTitle = "m" + TextCount::AsciiLower(CurrentAtten);
  if (engine::Text* top = m_TopText.Get()) Extension::SetText(top, m_ThreadTitle);
  if (engine::Button* back = m_BackButton.Get()) {
    back->onClick.RemoveAllListeners();
    engine::Ref<engine::Button> backRef(back);
    engine::Ref<PhoneChatsWindow> self(this);
    // While the panel slides in its back button has no listener: the interface holds the taps
    // meanwhile, so one on the button as it arrives is handed on to it, not lost.
    UIRoot::SetTouch(UIRoot::TouchLayer::UI, false, this);
    // The slide waits 0.15 s and takes 0.3 s, so 0.45 s is the moment the panel arrives.
    DelayStart(0.45f, [backRef, self] {
      engine::Button* b = backRef.Get();
      if (self) UIRoot::SetTouch(UIRoot::TouchLayer::UI, true, self.Get());
      if (!b) return;
      // One listener however often the thread was opened meanwhile.
      b->onClick.RemoveAllListeners();
      b->onClick.AddListener(engine::Ref<engine::Object>(b), [self] {
        if (PhoneChatsWindow* page = self.Get()) page->Btn_CloseChat();
      });
    });
  }
  RefreshPhoneLight();
}

// The visit comes before NextParagraph is asked, so a visitor may change what is stored for a
// paragraph and still have the walk go on from it.
std::string PhoneChatsWindow::WalkThread(const std::string& first,
                                         const std::function<bool(const Config_ChatDataInfo&)>& visit) {
  std::set<std::string> seen;
  std::string last;
  for (std::string id = first; !id.empty();) {
    // With A leading to B and B back to A, the visitor sees A and B once each, the second A stops
    // the walk, and B is returned.
    if (!seen.insert(id).second) {
      Log::Fault(FaultKind::Content, "PhoneChatsWindow", "the chat runs in a circle; it stops at " + last);
      break;
    }
    const Config_ChatDataInfo* p = RowOrWarn(id);
    if (!p) break;
    // Set before the visit, so a paragraph whose visitor returns false is itself the result;
    // ChatGo uses that to learn where reading stopped.
    last = id;
    if (!visit(*p)) break;
    id = NextParagraph(*p);
  }
  return last;
}

void PhoneChatsWindow::ChatGo(bool isReSelect) {
  const std::string thread = CurrentBigParagraph;
  m_Visited = {thread};
  if (isReSelect) {
    DataMgr::SaveDo("WatchAllChat" + thread, "0");
    // The walk passes a choice along its stored Branch_ value, so the paragraphs of the answer
    // taken last time have their positions reset as well. Each choosing paragraph gives back what
    // it added to the two meters.
    WalkThread(thread, [](const Config_ChatDataInfo& p) {
      GameDataManager::SavePhoneParagraphData(p.ID, 0, false);
      if (p.NextID.size() >= 2) {
        GameDataManager::SaveSensibility(p.ID, 0);
        GameDataManager::SaveSense(p.ID, 0);
      }
      return true;
    });
    GameDataManager::SavePhoneParagraphData(thread, 0, true);
    const Config_ChatDataInfo* first = RowOrWarn(thread);
    if (!first) return;
    if (!first->ChatIDS.empty()) AddBubble(first->ChatIDS[0], false);
    // Redrawn after the walk has zeroed the amounts, since the bars show the stored sums.
    RefreSSBarNow();
    EnterParagraph(thread);
    ChatIndex = 0;
    StartLoop();
    return;
  }
  int lastPosition = 0;
  const std::string stoppedAt = WalkThread(thread, [&](const Config_ChatDataInfo& p) {
    m_Visited.insert(p.ID);
    lastPosition = Position(p.ID);
    ShowLinesNow(p, lastPosition);
    if (lastPosition < LastIndex(p)) return false;
    if (p.NextID.size() == 1) Log::i("连接!");
    return true;
  });
  // Empty only when the first paragraph has no row; there is nothing to read then, and no loop is
  // started.
  if (stoppedAt.empty()) return;
  EnterParagraph(stoppedAt);
  // Clipped in case the stored position lies past the paragraph's lines: 5 in a paragraph of three
  // becomes 2.
  ChatIndex = std::min(lastPosition, static_cast<int>(m_ChatTexts.size()) - 1);
  StartLoop();
}

void PhoneChatsWindow::EnterParagraph(const std::string& id) {
  CurrentParagraph = id;
  // LoopCheck and Btn_Branch look here before following a single next paragraph, so each paragraph
  // entered has to be recorded.
  m_Visited.insert(id);
  const Config_ChatDataInfo* p = GameDataManager::GetChatData(id);
  m_ChatTexts = p ? p->ChatIDS : std::vector<std::string>{};
  // No line of it is shown yet. A caller that has drawn some already sets the index itself
  // afterwards.
  ChatIndex = -1;
}

void PhoneChatsWindow::StartLoop() {
  // Two loops at once would both advance ChatIndex and reveal lines twice.
  StopCoroutine(AutoChats);
  AutoChats = StartCoroutine(LoopCheck());
}

void PhoneChatsWindow::StopReveal() {
  // A reveal cut off must not leave the interface blocked.
  if (AutoChats.IsRunning()) SetCanUITouch(true);
  StopCoroutine(AutoChats);
  AutoChats = {};
}

void PhoneChatsWindow::OnDisable() {
  if (AutoChats.IsRunning()) SetCanUITouch(true);
}

void PhoneChatsWindow::EndThread() {
  SetListHeight(kListHeight);
  // Written before the light is refreshed and before CurrentBigParagraph, which is part of the
  // key, is cleared.
  DataMgr::SaveDo("WatchAllChat" + CurrentBigParagraph);
  RefreshPhoneLight();
  CurrentBigParagraph.clear();
  SetCanUITouch(true);
  isTimeNextChat = false;
}

engine::Routine PhoneChatsWindow::LoopCheck() {
  // The interface stays blocked while lines are revealed. Each way out of the loop below turns it
  // on again, directly or through EndThread, and a new exit has to do the same.
  SetCanUITouch(false);
  for (;;) {
    const Config_ChatDataInfo* p = RowOrWarn(CurrentParagraph);
    if (!p) {
      SetCanUITouch(true);
      isTimeNextChat = false;
      break;
    }
    // The shown index rather than the stored position, so that a continued paragraph of
    // one line is revealed live too.
    if (ChatIndex < LastIndex(*p)) {
      const std::string& line = m_ChatTexts[ChatIndex + 1];
      // An owner's line is not shown here: the loop leaves typing dots in CurrentBubble and ends.
      // Btn_NextChat fills that bubble and starts the loop again when it is needed.
      if (IsOwner(line)) {
        if (NextText) Extension::SetText(NextText.Get(), "Intro_" + line);
        isTimeNextChat = true;
        SetCanUITouch(true);
        CurrentBubble = AddTypingBubble(true, m_Phone ? m_Phone->m_PhoneOwner : std::string());
        ShowNext(true);
        ShowBranches(false);
        SetListHeight(kListHeightNext);
        break;
      }
      isTimeNextChat = false;
      // With the default m_IntervalTime of 1.0 a line takes 0.3 + 1.01 + 0.09, or 1.4 seconds, of
      // which 1.01 show the typing dots.
      co_await engine::WaitSeconds(0.3);
      ChatIndex += 1;
      const std::string shown = m_ChatTexts[ChatIndex];
      engine::Ref<ChatBubble> bubble(AddBubble(shown, true));
      ScrollToBottom();
      co_await engine::WaitSeconds(m_IntervalTime + 0.01);
      Fill(bubble.Get(), shown);
      SoundManager::PlayBtnClick();
      ScrollToBottom();
      // Stored only once the text is visible, so a reveal cut off during the dots shows this line
      // again when the thread is next opened.
      GameDataManager::SavePhoneParagraphData(CurrentParagraph, ChatIndex, true);
      co_await engine::WaitSeconds(0.09);
      continue;
    }
    DataMgr::SaveDo("WatchChat" + CurrentParagraph);
    if (p->NextID.size() == 1) {
      const std::string next = p->NextID[0];
      // The live counterpart of WalkThread's circle check. EndThread still marks the thread as
      // read, otherwise GetUncompleteChat would keep returning it.
      if (m_Visited.count(next)) {
        Log::Fault(FaultKind::Content, "PhoneChatsWindow",
                   "the chat runs in a circle; it stops at " + CurrentParagraph);
        EndThread();
        break;
      }
      if (!RowOrWarn(next)) {
        EndThread();
        break;
      }
      EnterParagraph(next);
      continue;
    }
    if (p->NextID.size() >= 2) {
      // Two answers are offered at most; further entries of NextID get no button.
      for (int i = 0; i < 2 && i < static_cast<int>(m_BranchBtn.size()); ++i) {
        engine::Button* b = m_BranchBtn[i].Get();
        if (!b) continue;
        // The same buttons serve each choice, so a listener left from an earlier one would call
        // Btn_Branch twice for one tap.
        b->onClick.RemoveAllListeners();
        engine::Ref<PhoneChatsWindow> self(this);
        b->onClick.AddListener(engine::Ref<engine::Object>(this), [self, i] {
          if (PhoneChatsWindow* page = self.Get()) page->Btn_Branch(i);
        });
        // The caption is the first line of the answer's paragraph, the same line Btn_Branch then
        // adds to the chat as a bubble.
        const Config_ChatDataInfo* answer = GameDataManager::GetChatData(p->NextID[i]);
        if (engine::Text* caption = b->gameObject()->GetComponentInChildren<engine::Text>(true))
          caption->text = answer && !answer->ChatIDS.empty() ? LanguageManager::GetChatText(answer->ChatIDS[0]) : "";
      }
      ShowBranches(true);
      ShowNext(false);
      SetListHeight(kListHeightBranch);
      SetCanUITouch(true);
      isTimeNextChat = false;
      break;
    }
    EndThread();
    break;
  }
  ScrollToBottom();
}

void PhoneChatsWindow::Btn_NextChat() {
  // True only while an owner's line waits to be sent, so a tap at any other moment does nothing.
  if (!isTimeNextChat) return;
  const Config_ChatDataInfo* p = RowOrWarn(CurrentParagraph);
  if (!p) return;
  // Only the lines the paragraph has: the last one has index count - 1.
  if (ChatIndex >= LastIndex(*p)) {
    Log::i("没话了");
    DataMgr::SaveDo("WatchChat" + CurrentParagraph);
    RefreshPhoneLight();
    return;
  }
  ChatIndex += 1;
  const std::string line = m_ChatTexts[ChatIndex];
  ChatBubble* bubble = CurrentBubble.Get();
  // Used when no typing bubble is waiting, so the line is shown in any case.
  if (!bubble) bubble = AddTypingBubble(true, LanguageManager::GetChatRoleID(line));
  Fill(bubble, line);
  ScrollToBottom();
  // Forgotten once filled, or the next owner's line would be written into this same bubble.
  CurrentBubble = nullptr;
  GameDataManager::SavePhoneParagraphData(CurrentParagraph, ChatIndex, true);
  SoundManager::PlayBtnClick();
  if (ChatIndex < LastIndex(*p)) {
    // Two owner's lines in a row: the page keeps waiting for Next and does not start the loop, and
    // the dots of the second line follow after 0.3 s.
    if (IsOwner(m_ChatTexts[ChatIndex + 1])) {
      SetCanUITouch(false);
      engine::Ref<PhoneChatsWindow> self(this);
      const int serial = m_OpenSerial;
      // Not owned by the page: the interface is unblocked whatever became of it.
      if (auto* runner = Q_SDK::DelayCallAction::Instance())
        runner->DelayStart(0.3f, [self, serial] {
          PhoneChatsWindow* page = self.Get();
          // Both tests are needed: opening another thread changes the serial, while CloseChat
          // leaves it as it is and only clears isTimeNextChat.
          if (page && page->m_OpenSerial == serial && page->isTimeNextChat) {
            page->CurrentBubble = page->AddTypingBubble(true, page->m_Phone ? page->m_Phone->m_PhoneOwner : "");
            page->ScrollToBottom();
          }
          SetUITouch(true);
        });
      return;
    }
    isTimeNextChat = false;
    SetListHeight(kListHeight);
  } else {
    if (p->NextID.size() < 2) SetListHeight(kListHeight);
    else ShowNext(false);
    isTimeNextChat = false;
  }
  // Goes on with the other party's next line or, after the last line, with what follows the
  // paragraph.
  StartLoop();
}

void PhoneChatsWindow::Btn_Branch(int index) {
  SoundManager::PlayBtnClick();
  const Config_ChatDataInfo* p = RowOrWarn(CurrentParagraph);
  if (!p || p->NextID.size() < 2 || index < 0 || index > 1) return;
  // A copy, because EnterParagraph below overwrites CurrentParagraph while the choice is still to
  // be stored under the old id.
  const std::string choosing = CurrentParagraph;
  // Looked up before anything is saved, so an answer without a row leaves the meters and the
  // stored choice untouched.
  const Config_ChatDataInfo* chosen = RowOrWarn(p->NextID[index]);
  if (!chosen) return;
  const int value = InfluenceOf(*p, index);
  // Answer 0 adds to sensibility and answer 1 to sense. The value is filed under the choosing
  // paragraph, which is where a replay resets it, and is saved before the bar reads the sum.
  if (index == 0) {
    GameDataManager::SaveSensibility(choosing, value);
    ChangeSensibilityBar();
  } else {
    GameDataManager::SaveSense(choosing, value);
    ChangeSenseBar();
  }
  EnterParagraph(chosen->ID);
  // The answer's first line is shown below as a bubble at once, so the loop must not reveal it a
  // second time.
  ChatIndex = 0;
  if (!m_ChatTexts.empty()) AddBubble(m_ChatTexts[0], false);
  GameDataManager::SavePhoneParagraphData(chosen->ID, 0, true);
  // Stored from 1, so that 0 can mean that no answer was chosen: the second button, index 1,
  // stores 2.
  DataMgr::SaveInt("Branch_" + choosing, index + 1);
  for (auto& ref : m_BranchBtn)
    if (engine::Button* b = ref.Get()) b->SetInteractable(false);
  ScrollToBottom();
  // An answer of a single line is already finished, so what follows it is settled here. One that
  // leads to another choice falls through, and the loop started at the end offers the new answers.
  if (m_ChatTexts.size() <= 1) {
    if (chosen->NextID.size() == 1) {
      DataMgr::SaveDo("WatchChat" + chosen->ID);
      if (m_Visited.count(chosen->NextID[0]) || !RowOrWarn(chosen->NextID[0])) {
        Log::Fault(FaultKind::Content, "PhoneChatsWindow", "the chat stops at " + chosen->ID);
        EndThread();
        return;
      }
      EnterParagraph(chosen->NextID[0]);
    } else if (chosen->NextID.empty()) {
      SetListHeight(kListHeight);
      if (engine::Button* next = m_NextBtn.Get()) next->SetInteractable(false);
      DataMgr::SaveDo("WatchAllChat" + CurrentBigParagraph);
      CurrentParagraph.clear();
      RefreshPhoneLight();
      return;
    }
  }
  // The line after the answer, when its paragraph has one.
  if (ChatIndex + 1 < static_cast<int>(m_ChatTexts.size())) {
    if (IsOwner(m_ChatTexts[ChatIndex + 1])) {
      SetListHeight(kListHeightNext);
      ShowBranches(false);
      ShowNext(true);
    } else {
      SetListHeight(kListHeight);
    }
  }
  StartLoop();
}

void PhoneChatsWindow::Btn_CloseChat() {
  SoundManager::PlayBtnClick();
  Refre();
  CloseChat();
}

void PhoneChatsWindow::LeaveChat() {
  StopReveal();
  // OpenChat looks the contact up by this id, so it has to be set again before another thread is
  // opened.
  CurrentAtten.clear();
  CurrentParagraph.clear();
  CurrentBubble = nullptr;
  isTimeNextChat = false;
  PhoneChats::CollapseOpen();
  // The header named the contact; the phone gives it back to the page.
  m_ThreadTitle.clear();
  if (Window_Phone* phone = m_Phone.Get()) phone->RefreTitle();
}

void PhoneChatsWindow::CloseChat() {
  engine::RectTransform* panel = m_Panel.Get();
  LeaveChat();
  // A panel already hidden needs no slide; leaving the chat above has been done either way.
  if (!panel || !panel->gameObject()->activeSelf()) return;
  engine::Tweens::Kill(engine::TweenTarget(panel), false);
  engine::DOLocalMove(panel, {500, 0, 0}, 0.3f);
  engine::Ref<PhoneChatsWindow> self(this);
  const int serial = m_OpenSerial;
  // As long as the slide, so the bubbles stay visible until the panel has moved out to x = 500.
  DelayStart(0.3f, [self, serial] {
    PhoneChatsWindow* page = self.Get();
    // A thread opened meanwhile keeps its bubbles.
    if (!page || page->m_OpenSerial != serial) return;
    page->DestroyBubbles();
    if (engine::RectTransform* p = page->m_Panel.Get()) p->gameObject()->SetActive(false);
  });
}

void PhoneChatsWindow::CloseChatNow() {
  LeaveChat();
  // Makes the delayed step of an earlier CloseChat do nothing, as the cleanup it would do is done
  // here at once.
  ++m_OpenSerial;
  DestroyBubbles();
  if (engine::RectTransform* panel = m_Panel.Get()) {
    // A slide still running would move the panel away from the position set next.
    engine::Tweens::Kill(engine::TweenTarget(panel), false);
    panel->SetLocalPosition({500, 0, 0});
    panel->gameObject()->SetActive(false);
  }
}

void PhoneChatsWindow::DestroyBubbles() {
  engine::RectTransform* container = m_ChatBubbleContainer.Get();
  if (!container) return;
  // Counts down, so that a child leaving the container cannot shift the ones still to be visited.
  for (int i = container->childCount() - 1; i >= 0; --i) engine::Destroy(container->GetChild(i)->gameObject());
}

void PhoneChatsWindow::ScrollToBottom() {
  engine::Ref<engine::ScrollRect> scroll = m_ChatScroll;
  DelayStart(0.1f, [scroll] {
    // 0 is the bottom end of the scroll range. The short delay sets it after the caller has
    // finished adding or filling its bubble.
    if (engine::ScrollRect* s = scroll.Get()) s->SetVerticalNormalizedPosition(0);
  });
}

// Looks at each thread, unlike CheckNew, which looks only at a contact's last. With an unfinished
// first thread and a finished second one, the first is returned here although the contact's dot
// stays dark.
std::string PhoneChatsWindow::GetUncompleteChat() const {
  for (const auto& [contact, threads] : m_ChattingRecords)
    for (const auto& id : threads) {
      Log::i("检查 : " + id);
      if (!DataMgr::IsDo("WatchAllChat" + id)) return id;
    }
  return {};
}

bool PhoneChatsWindow::CheckNew() {
  bool any = false;
  for (const auto& [contact, threads] : m_ChattingRecords) {
    const bool lit = !threads.empty() && !DataMgr::IsDo("WatchAllChat" + threads.back());
    if (PhoneChats* row = RowOf(contact)) row->SetRedLight(lit);
    // No early return once one is lit, because each remaining row still needs its dot set.
    any = any || lit;
  }
  return any;
}

void PhoneChatsWindow::Refre() {
  if (engine::Text* empty = m_EmptyText.Get()) {
    empty->gameObject()->SetActive(m_BigChats.empty());
    Extension::SetText(empty, "ChatsEmpty");
  }
  for (const auto& [contact, row] : m_BigChats)
    if (PhoneChats* r = row.Get()) {
      r->RefreLanguage();
      r->RefreMark();
    }
}

void PhoneChatsWindow::RefreLanguage() {
  // While an owner's line waits, the button names that line just as LoopCheck set it; the general
  // text would lose that prompt on a language change.
  if (NextText && isTimeNextChat && ChatIndex + 1 < static_cast<int>(m_ChatTexts.size()))
    Extension::SetText(NextText.Get(), "Intro_" + m_ChatTexts[ChatIndex + 1]);
  else if (NextText) Extension::SetText(NextText.Get(), "174");
  if (BackText) Extension::SetText(BackText.Get(), "155");
  Refre();
}

void PhoneChatsWindow::ClearData() {
  // First, because it gives the interface back if a reveal was running, before the state that
  // reveal reads is emptied.
  StopReveal();
  for (const auto& [contact, row] : m_BigChats)
    if (row) engine::Destroy(row->gameObject());
  m_BigChats.clear();
  m_ChattingRecords.clear();
  if (m_EmptyText) m_EmptyText->gameObject()->SetActive(true);
  PhoneChats::CollapseOpen();
  CurrentAtten.clear();
  CurrentBigParagraph.clear();
  CurrentParagraph.clear();
  m_ChatTexts.clear();
  CurrentBubble = nullptr;
  isTimeNextChat = false;
  m_ThreadTitle.clear();
}

void PhoneChatsWindow::ChatsInit(int index) {
  auto contact = RecordOf(CurrentAtten);
  if (contact == m_ChattingRecords.end() || index < 0 || index >= static_cast<int>(contact->second.size())) return;
  WalkThread(contact->second[index], [this](const Config_ChatDataInfo& p) {
    ShowLinesNow(p, LastIndex(p));
    return true;
  });
  if (engine::GameObject* line = m_DivisionLine.Get(); line && m_ChatBubbleContainer) {
    engine::GameObject* go = engine::Instantiate(line, m_ChatBubbleContainer.Get(), false);
    go->SetActive(true);
  }
  // ChatGo reads the thread from here. It draws the part already read once more below the division
  // line and resumes from there.
  CurrentBigParagraph = contact->second[index];
  CurrentParagraph = CurrentBigParagraph;
  ChatGo(false);
}

void PhoneChatsWindow::SetBar(engine::Image* bar, engine::Text* text, int sum, bool animated) {
  if (text) text->text = std::to_string(sum);
  if (!bar) return;
  // A bar is drawn by its fill, which templates cannot switch on.
  bar->type = engine::Image::Type::Filled;
  // An animation left from an earlier choice would otherwise overwrite the new fill. The number
  // changes at once even when the bar moves slowly.
  engine::Tweens::Kill(engine::TweenTarget(bar), false);
  // A meter is full at 11: a sum of 5 fills about 0.45 of the bar.
  if (animated) engine::DOFillAmount(bar, BarFill(sum), 0.5f);
  else bar->SetFillAmount(BarFill(sum));
}

void PhoneChatsWindow::RefreSSBarNow() {
  SetBar(m_SensibilityBar.Get(), m_SensibilityText.Get(), GameDataManager::GetSumSensibility(), false);
  SetBar(m_SenseBar.Get(), m_SenseText.Get(), GameDataManager::GetSumSense(), false);
}

void PhoneChatsWindow::ChangeSensibilityBar() {
  // Reads the stored sum, so the choice's value must be saved before this is called.
  SetBar(m_SensibilityBar.Get(), m_SensibilityText.Get(), GameDataManager::GetSumSensibility(), true);
}

void PhoneChatsWindow::ChangeSenseBar() {
  SetBar(m_SenseBar.Get(), m_SenseText.Get(), GameDataManager::GetSumSense(), true);
}

QUORVAN_COMPONENT(PhoneChatsWindow, GameBase, FIELD(m_ChatsContainer), FIELD(m_BigChatObj), FIELD(m_Panel),
                  FIELD(m_ChatBubbleContainer), FIELD(m_ChatScroll), FIELD(m_LeftBubble), FIELD(m_RightBubble),
                  FIELD(m_DivisionLine), FIELD(m_ChatsTrans), FIELD(m_NextBtn), FIELD(NextText), FIELD(m_BranchBtn),
                  FIELD(m_BackButton), FIELD(BackText), FIELD(m_TopText), FIELD(m_EmptyText), FIELD(m_SensibilityBar),
                  FIELD(m_SenseBar), FIELD(m_SensibilityText), FIELD(m_SenseText), FIELD(m_IntervalTime),
                  METHOD(OpenChat), METHOD(Btn_NextChat), METHOD(Btn_Branch), METHOD(Btn_CloseChat), METHOD(ChatsInit));

namespace {
// The main window delivers chats to this page.
[[maybe_unused]] const bool kChatsSceneCalls = (
    SceneLinks::PhoneAddChat =
        [](const std::string& id, bool isSave) {
          PhoneChatsWindow* page = PhoneChatsWindow::Instance();
          // False tells the caller that no page took the chat. True means only that it was handed
          // over: AddChatItem may still drop an unknown or already filed paragraph.
          if (!page) return false;
          page->AddChatItem(id, isSave);
          return true;
        },
    true);
}  // namespace
