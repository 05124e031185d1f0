/*
 * Runs the clue board of a chapter: Init rebuilds slots and cards from the archive, taps move
 * cards in and out of two bars, and the reasoning buttons compare a bar's ids with the Compound
 * lists of the chapter's rows. A match not yet owned goes through a reveal popup, whose commit
 * adds the card or result, saves it and then looks for an end operation to complete. The filled
 * counts, the slots and each card's IsSelect describe one selection and have to change together.
 * Touch on the UI layer is blocked during icon flights and page openings, so a path that blocks it
 * must also release it.
 */
#include "phone/phone_clue_window.h"

#include <algorithm>
#include <set>

#include "engine/templates/template.h"
#include "engine/tween/shortcuts.h"
#include "foundation/asset_bundle_manager.h"
#include "foundation/delay_call_action.h"
#include "foundation/log.h"
#include "gamedata/config_inference_data.h"
#include "gamedata/config_table.h"
#include "gamedata/data_mgr.h"
#include "gamedata/extension.h"
#include "gamedata/game_data_manager.h"
#include "gamedata/language_manager.h"
#include "phone/clue_detail.h"
#include "phone/detail_window.h"
#include "phone/phone_bottom_btn.h"
#include "phone/phone_clue.h"
#include "phone/select_clue_item.h"
#include "phone/window_chat.h"
#include "phone/window_phone.h"
#include "scenes/mission_base.h"
#include "scenes/mission_manager.h"
#include "scenes/operation_base.h"
#include "scenes/scene_links.h"
#include "scenes/window_main.h"
#include "ui/floating_images.h"
#include "ui/sound_manager.h"
#include "ui/ui_root.h"

namespace {
constexpr const char* kResultShine = "真相提示";

MissionBase* ChapterRoot() {
  MissionManager* missions = MissionManager::Instance();
  return missions ? missions->m_MissionNow.Get() : nullptr;
}

// Takes the paragraph as a pointer to member, so one function serves each kind of outcome. With no
// chapter root or an empty paragraph, done still runs, at once, so a caller can hang its cleanup
// on it.
void PlayRootParagraph(std::string MissionBase::*which, bool IsSave, std::function<void()> done = nullptr) {
  MissionBase* root = ChapterRoot();
  if (!root || (root->*which).empty()) {
    if (done) done();
    return;
  }
  Window_Chat::StartChat(root->*which, std::move(done), IsSave);
}

// Copied: adding a card may rewrite the map being walked.
std::vector<std::string> StoredIds(const OrderedDict<int>* states) {
  std::vector<std::string> ids;
  if (states)
    for (const auto& [id, state] : *states) ids.push_back(id);
  return ids;
}

// 0 (unread) for an id the archive lacks.
int StateOf(const OrderedDict<int>* states, const std::string& id) {
  const int* v = states ? states->find(id) : nullptr;
  return v ? *v : 0;
}

// Gives the ids in slot order and skips empty slots; the member pointer chooses which kind of row
// is read from them.
template <class Row>
std::vector<std::string> Ids(const std::vector<engine::Ref<SelectClueItem>>& bar, Row* SelectClueItem::*member) {
  std::vector<std::string> ids;
  for (const auto& slot : bar)
    if (SelectClueItem* s = slot.Get())
      if (Row* row = s->*member) ids.push_back(row->ID);
  return ids;
}
}  // namespace

void PhoneClueWindow::BlockUITouch(bool on) { UIRoot::SetTouch(UIRoot::TouchLayer::UI, !on); }

void PhoneClueWindow::TakeTaps(engine::GameObject* panel, bool on) {
  if (!panel) return;
  auto* group = panel->GetComponent<engine::CanvasGroup>();
  if (!group) {
    // A panel without a group needs nothing to take taps, so a group is added only when taps have
    // to be turned off.
    if (on) return;
    group = panel->AddComponent<engine::CanvasGroup>();
  }
  group->blocksRaycasts = on;
}

void PhoneClueWindow::CheckMainLight() {
  if (Window_Main* bag = Window_Main::GetWindow()) bag->CheckNew();
}

std::string PhoneClueWindow::ChapterKey(const char* format) {
  std::string key = format;
  // The format must contain {0}: otherwise find gives npos and replace throws. In chapter 2,
  // "GetMission{0}AllClue" becomes "GetMission2AllClue".
  key.replace(key.find("{0}"), 3, std::to_string(DataMgr::NowChapter()));
  return key;
}

bool PhoneClueWindow::SameSet(const std::vector<std::string>& compound, const std::vector<std::string>& selected) {
  const std::set<std::string> want(compound.begin(), compound.end());
  const std::set<std::string> have(selected.begin(), selected.end());
  // The size is compared with the selected vector, not with its set, so a repeated pick fails: for
  // compound {a, b}, the selection {a, b, b} gives 2 against 3. A repeat inside compound collapses
  // in the set and changes nothing.
  return want.size() == selected.size() && want == have;
}

// ---- building the board ----

void PhoneClueWindow::Init(Window_Phone* phone) {
  // Has to come first: the code below appends to the lists, so cards and slots of an earlier Init
  // would otherwise stay in them.
  ClearData();
  s_instance = this;
  // Set before cards are added, because each new card ends in Refre, which reads the clue maximum
  // from the phone.
  m_Phone = phone;
  m_ItemCount = m_InItemCount = 0;
  const int chapter = DataMgr::NowChapter();
  // A chapter without inferences gives an empty list, so Btn_Reasoning finds no match and takes
  // the failure path.
  m_InferenceCheckList = GameDataManager::GetCurrentAllInference().value_or(std::vector<InferenceInfo*>{});
  m_ResultCheck = GameDataManager::GetResultByChapter(chapter);
  MakeSlots(m_CompoundList, m_CompoundContainer.Get());
  MakeSlots(m_ICompoundList, m_ICompoundContainer.Get());
  for (const std::string& id : StoredIds(GameDataManager::GetArcClues())) AddClues(id, false);
  for (const std::string& id : StoredIds(GameDataManager::GetArcInference())) AddInference(id, false);
  ResetResult();
  // Chapter 3 gives the id R3001 and the flag Get_R3001. The result is only being restored here,
  // hence IsSave is false.
  const std::string resultId = "R" + std::to_string(chapter) + "001";
  if (DataMgr::IsDo("Get_" + resultId)) AddResult(resultId, false);
  RefreLanguage();
  Refre();
}

void PhoneClueWindow::MakeSlots(std::vector<engine::Ref<SelectClueItem>>& bar, engine::RectTransform* container) {
  engine::GameObject* prefab = m_SlotTemplate.Get();
  if (!prefab || !container) return;
  for (int i = 0; i < m_CompoundNum; ++i) {
    engine::GameObject* go = engine::Instantiate(prefab, container, false);
    go->SetActive(true);
    // An instance without a SelectClueItem never joins the bar, so the bar's size, not
    // m_CompoundNum, is the limit SelectCard checks.
    if (auto* slot = go->GetComponent<SelectClueItem>()) {
      slot->Clear();
      bar.emplace_back(slot);
    }
  }
}

// Each card subscribes its own Clear to UnselectAll, which lets ClearCompoundBar drop the
// selection frames without walking the card lists. The subscription checks a Ref, so a card that
// is gone is skipped.
PhoneClue* PhoneClueWindow::MakeCard(engine::GameObject* prefab, engine::RectTransform* container) {
  if (!prefab || !container) return nullptr;
  engine::GameObject* go = engine::Instantiate(prefab, container, false);
  go->SetActive(true);
  auto* card = go->GetComponent<PhoneClue>();
  if (card)
    UnselectAll.Add(engine::Ref<engine::Object>(card), [ref = engine::Ref<PhoneClue>(card)] {
      if (PhoneClue* c = ref.Get()) c->Clear();
    });
  return card;
}

ClueInfo* PhoneClueWindow::AddClues(const std::string& id, bool IsSave) {
  for (const auto& card : m_ClueList)
    if (card && card->m_Info && card->m_Info->ID == id) return card->m_Info;
  ClueInfo* clue = GameDataManager::GetClueInfo(id);
  if (!clue) {
    Log::Fault(FaultKind::Template, "PhoneClueWindow", "no clue " + id);
    return nullptr;
  }
  // The sprite has to be on the row before the card's Init, which copies it into the icon.
  clue->m_Sprite = ConfigTables::LoadChapterSprite(clue->PicName);
  if (PhoneClue* card = MakeCard(m_ClueTemplate.Get(), m_ClueContainer.Get())) {
    card->Init(clue, nullptr);
    // Any state but 1 counts as unread, and an id missing from the archive reads as 0, so a clue
    // just found is lit even before it is saved below.
    card->SetRedLight(StateOf(GameDataManager::GetArcClues(), id) != 1);
    m_ClueList.emplace_back(card);
  }
  if (IsSave) GameDataManager::SaveClue(id, 0);
  // Compares the cards on the board, the new one included: with a maximum of 12, the twelfth card
  // saves the flag. Restored cards come through here as well, so Init can save it too.
  if (static_cast<int>(m_ClueList.size()) == GameDataManager::GetCurrentMaxClues(DataMgr::NowChapter()))
    DataMgr::SaveDo(ChapterKey("GetMission{0}AllClue"));
  Refre();
  return clue;
}

// An inference already on the board returns early, without being saved again or refreshing the
// counts.
void PhoneClueWindow::AddInference(const std::string& id, bool IsSave) {
  for (const auto& card : m_InferenceList)
    if (card && card->m_IInfo && card->m_IInfo->ID == id) return;
  InferenceInfo* row = GameDataManager::GetInferenceInfo(id);
  if (!row) {
    Log::Fault(FaultKind::Template, "PhoneClueWindow", "no inference " + id);
    return;
  }
  row->m_Sprite = ConfigTables::LoadChapterSprite(row->PicName);
  if (PhoneClue* card = MakeCard(m_InferenceTemplate.Get(), m_InferenceContainer.Get())) {
    card->Init(nullptr, row);
    card->SetRedLight(StateOf(GameDataManager::GetArcInference(), id) != 1);
    m_InferenceList.emplace_back(card);
  }
  if (IsSave) GameDataManager::SaveInference(id, 0);
  Refre();
  CheckMainLight();
}

void PhoneClueWindow::AddResult(const std::string& id, bool IsSave) {
  ResultInfo* row = GameDataManager::GetResultInfo(id);
  if (!row) {
    Log::Fault(FaultKind::Template, "PhoneClueWindow", "no result " + id);
    return;
  }
  if (m_ResultTitle) m_ResultTitle->gameObject()->SetActive(false);
  if (engine::Text* caption = m_ResultCaption.Get()) {
    caption->gameObject()->SetActive(true);
    caption->text = LanguageManager::GetText1(row->ID);
  }
  // From here on the result counts as shown: Btn_OpenResultDetail and RefreLanguage both work from
  // m_Result.
  m_Result = row;
  row->m_Sprite = AssetBundleManager::GetSprite(row->PicName);
  if (engine::Image* img = m_ResultImg.Get()) {
    img->sprite = row->m_Sprite;
    img->color = engine::Color{1, 1, 1, 1};
  }
  if (engine::Button* btn = m_ResultBtn.Get()) {
    // This can run on a button that already has its listener, and a second one would open the
    // detail twice for one tap.
    btn->onClick.RemoveAllListeners();
    btn->onClick.AddListener(engine::Ref<engine::Object>(this), [this] { Btn_OpenResultDetail(); });
  }
  if (IsSave) GameDataManager::SaveResult(id, 0);
}

void PhoneClueWindow::ResetResult() {
  if (m_ResultTitle) m_ResultTitle->gameObject()->SetActive(true);
  if (m_ResultCaption) m_ResultCaption->gameObject()->SetActive(false);
  m_Result = nullptr;
  if (engine::Image* img = m_ResultImg.Get()) {
    img->sprite = nullptr;
    // The empty picture is made transparent rather than inactive; AddResult sets the alpha back to
    // 1.
    img->color = engine::Color{1, 1, 1, 0};
  }
  if (engine::Button* btn = m_ResultBtn.Get()) btn->onClick.RemoveAllListeners();
}

// The red lights are recomputed from the archive rather than from what the cards show, so a light
// turned off by hand comes back while its state is not 1. The section lights are on when at least
// one card of their list is lit.
bool PhoneClueWindow::CheckNew() {
  const auto* clueStates = GameDataManager::GetArcClues();
  const auto* inferenceStates = GameDataManager::GetArcInference();
  bool clueLit = false, inferenceLit = false;
  for (const auto& card : m_ClueList) {
    if (!card || !card->m_Info) continue;
    const bool lit = StateOf(clueStates, card->m_Info->ID) != 1;
    card->SetRedLight(lit);
    clueLit = clueLit || lit;
  }
  for (const auto& card : m_InferenceList) {
    if (!card || !card->m_IInfo) continue;
    const bool lit = StateOf(inferenceStates, card->m_IInfo->ID) != 1;
    card->SetRedLight(lit);
    inferenceLit = inferenceLit || lit;
  }
  if (m_ClueRedLight) m_ClueRedLight->gameObject()->SetActive(clueLit);
  if (m_InferenceLight) m_InferenceLight->gameObject()->SetActive(inferenceLit);
  // Without a result row the id is built by the same pattern as in Init, for example R3001 for
  // chapter 3.
  const std::string resultId = m_ResultCheck ? m_ResultCheck->ID : "R" + std::to_string(DataMgr::NowChapter()) + "001";
  const bool resultUnread = GameDataManager::HaveResult(resultId) && !GameDataManager::ResultIsDo(resultId);
  if (engine::Animator* shine = m_ResultShiny.Get()) {
    // The state is made on demand, along with a controller if there is none, so that the Play
    // calls below have a state to find.
    if (!shine->HasState(0, kResultShine)) {
      if (!shine->controller) shine->controller = engine::AnimatorController::Create("ResultTips");
      shine->controller->AddState(kResultShine, engine::AnimationClip::Create(kResultShine, 1.0f, true));
    }
    if (resultUnread) {
      shine->SetSpeed(1);
      shine->Play(kResultShine, 0, 0);
    } else {
      // Once the result is read, the state is entered with 1 instead of 0 and then held by speed
      // 0. The unread branch therefore has to set the speed back to 1.
      shine->Play(kResultShine, 0, 1);
      shine->SetSpeed(0);
    }
  }
  return clueLit || inferenceLit || resultUnread;
}

void PhoneClueWindow::CheckEndEvent(std::function<void()> act) {
  Window_Phone* phone = m_Phone.Get();
  if (phone) {
    auto& list = phone->m_NoCloseEndOp;
    for (auto it = list.begin(); it != list.end(); ++it) {
      OperationBase* op = it->EndOp.Get();
      // An operation is ready when it still exists, its value is not above 0 and the step named by
      // PreOpName is done. At most one is completed per call.
      if (!op || op->m_Value() > 0 || !DataMgr::IsDo(it->PreOpName)) continue;
      // Erased before the completion starts, so a later call can't choose the same entry. The
      // iterator is invalid from here on; only op is used.
      list.erase(it);
      op->CompleteTween(std::move(act));
      return;
    }
  }
  if (act) act();
}

// ---- selecting ----

void PhoneClueWindow::SelectCard(PhoneClue* card) {
  if (!card) return;
  // A second tap on a selected card takes it out. Touch stays blocked for 0.1 seconds after that;
  // with no runner to release it later, it is released at once.
  if (card->IsSelect) {
    BlockUITouch(true);
    RemoveCompound(card);
    card->Clear();
    if (auto* runner = Q_SDK::DelayCallAction::Instance()) runner->DelayStart(0.1f, [] { BlockUITouch(false); });
    else BlockUITouch(false);
    return;
  }
  const bool clue = card->m_Info != nullptr;
  // Each kind of card has its own count and bar, so a full clue bar doesn't stop an inference from
  // being selected.
  const int filled = clue ? m_ItemCount : m_InItemCount;
  const int size = static_cast<int>((clue ? m_CompoundList : m_ICompoundList).size());
  if (filled >= size) return;  // a full bar ignores the tap
  AddCompound(card);
  card->IsSelect = true;
  if (card->m_SelectImg) card->m_SelectImg->SetActive(true);
}

engine::Image* PhoneClueWindow::TakeFloatingImage() { return TakePooledImage(m_FloatingImageStack, gameObject()); }

// Expects that SelectCard has checked for room. The slot is filled and counted right away, while
// its icon is shown only when the flying image lands.
void PhoneClueWindow::AddCompound(PhoneClue* card) {
  const bool clue = card->m_Info != nullptr;
  auto& bar = clue ? m_CompoundList : m_ICompoundList;
  SelectClueItem* slot = nullptr;
  for (const auto& s : bar)
    if (s && s->Empty()) {
      slot = s.Get();
      break;
    }
  if (!slot) return;
  (clue ? m_ItemCount : m_InItemCount) += 1;
  slot->Fill(card);
  BlockUITouch(true);
  engine::Ref<PhoneClueWindow> self(this);
  engine::Ref<SelectClueItem> slotRef(slot);
  engine::Ref<PhoneClue> cardRef(card);
  // The flight may start a frame later, so it holds Refs and checks them again. If the board, slot
  // or card is gone by then, all it does is release the touch blocked above.
  auto fly = [self, slotRef, cardRef] {
    PhoneClueWindow* board = self.Get();
    SelectClueItem* s = slotRef.Get();
    PhoneClue* c = cardRef.Get();
    if (!board || !s || !c) {
      BlockUITouch(false);
      return;
    }
    engine::Image* image = board->TakeFloatingImage();
    image->sprite = c->m_Icon ? c->m_Icon->sprite : nullptr;
    image->gameObject()->SetActive(true);
    auto* rect = engine::RectTransform::Of(image->gameObject());
    rect->SetPosition((c->m_Icon ? c->m_Icon->gameObject() : c->gameObject())->transform()->position());
    engine::Transform* target =
        s->m_IconTrans ? static_cast<engine::Transform*>(s->m_IconTrans.Get()) : s->gameObject()->transform();
    engine::Ref<engine::Image> imageRef(image);
    engine::DOMove(rect, target->position(), 0.25f).OnComplete([self, slotRef, imageRef] {
      // The slot may have been emptied during the flight, and then it must not show an icon.
      if (SelectClueItem* arrived = slotRef.Get())
        if (!arrived->Empty()) arrived->ShowIcon(true);
      if (engine::Image* img = imageRef.Get()) {
        img->gameObject()->SetActive(false);
        // The hidden image goes back on the stack, from which a later flight can take it.
        if (PhoneClueWindow* b = self.Get()) b->m_FloatingImageStack.emplace_back(img);
      }
      BlockUITouch(false);
    });
  };
  // Without a CoroutineManager the flight starts in this call; dropping it would leave touch
  // blocked.
  if (CoroutineManager* frames = CoroutineManager::Instance()) frames->DelayStart(1, fly);
  else fly();
}

void PhoneClueWindow::RemoveCompound(PhoneClue* card) {
  const bool clue = card->m_Info != nullptr;
  auto& bar = clue ? m_CompoundList : m_ICompoundList;
  const std::string id = card->Id();
  for (const auto& s : bar) {
    if (!s || s->Empty()) continue;
    // Relies on a filled slot holding one of the two rows: if m_Info is null, m_InInfo is read
    // unchecked.
    const std::string held = s->m_Info ? s->m_Info->ID : s->m_InInfo->ID;
    if (held != id) continue;
    s->Clear();
    (clue ? m_ItemCount : m_InItemCount) -= 1;
    break;
  }
  // Compaction: empty slots go to the end, filled ones keep their order at the front.
  for (int i = static_cast<int>(bar.size()) - 1; i >= 0; --i) {
    // Walking from the back keeps the indexes valid, as a moved slot lands behind the ones still
    // to visit. With [a, empty, c], index 1 is moved and the bar becomes [a, c, empty], so
    // AddCompound fills the place after c next.
    if (!bar[i] || !bar[i]->Empty()) continue;
    // Copied before the erase, which would invalidate a reference into the vector.
    engine::Ref<SelectClueItem> empty = bar[i];
    bar.erase(bar.begin() + i);
    bar.push_back(empty);
    // The object moves within its container too, so the child order follows the vector.
    empty->gameObject()->transform()->SetAsLastSibling();
  }
}

// Empties both bars, whichever one the caller was working with, and resets the counts along with
// the slots. SelectCard would otherwise take an empty bar for a full one.
void PhoneClueWindow::ClearCompoundBar() {
  m_ItemCount = m_InItemCount = 0;
  for (auto* bar : {&m_CompoundList, &m_ICompoundList})
    for (const auto& s : *bar)
      if (s) s->Clear();
  UnselectAll.Invoke();
}

// ---- reasoning ----

void PhoneClueWindow::ReasoningFail(bool IsSave) {
  ClearCompoundBar();
  // The failure paragraph says all there is to say: its callback is empty.
  PlayRootParagraph(&MissionBase::m_ReasoningFail, IsSave, [] {});
}

// Compares the selected clues with each inference of the chapter, and the first row in list order
// with the same set wins. No match plays the failure paragraph, an inference already owned plays
// the repeat paragraph, and a new one opens the reveal.
void PhoneClueWindow::Btn_Reasoning() {
  if (m_ItemCount < 2) {
    if (Window_Phone* phone = m_Phone.Get()) phone->ShowFloatText(LanguageManager::GetText1("171"));
    return;
  }
  const std::vector<std::string> selected = Ids(m_CompoundList, &SelectClueItem::m_Info);
  InferenceInfo* match = nullptr;
  for (InferenceInfo* row : m_InferenceCheckList)
    if (row && SameSet(row->Compound, selected)) {
      match = row;
      break;
    }
  if (!match) {
    ReasoningFail(false);
    return;
  }
  if (GameDataManager::HaveInference(match->ID)) {
    ClearCompoundBar();
    PlayRootParagraph(&MissionBase::m_ReasoningRepet, true, [] {});
    return;
  }
  OpenPopWin(match);
  // The bar can be emptied while the popup is still open, because the commit carries its own copy
  // of the id and reads no slot.
  ClearCompoundBar();
}

// The checks run in a fixed order: the number of inferences, their end dialogues, the exact set,
// and last whether the result is already owned. The order decides which paragraph plays and
// whether it is saved.
void PhoneClueWindow::Btn_ReasoningResult() {
  if (m_InItemCount < 2) {
    if (Window_Phone* phone = m_Phone.Get()) phone->ShowFloatText(LanguageManager::GetText1("171"));
    return;
  }
  if (!m_ResultCheck) {
    Log::Fault(FaultKind::Template, "PhoneClueWindow",
               "no chapter result R" + std::to_string(DataMgr::NowChapter()) + "001");
    ReasoningFail(false);
    return;
  }
  std::vector<InferenceInfo*> selected;
  for (const auto& s : m_ICompoundList)
    if (s && s->m_InInfo) selected.push_back(s->m_InInfo);
  // As a set, so an id repeated in Compound counts once: {x, y, y} asks for two inferences, not
  // three.
  const std::set<std::string> want(m_ResultCheck->Compound.begin(), m_ResultCheck->Compound.end());
  if (selected.size() != want.size()) {
    ReasoningFail(false);
    return;
  }
  // An inference whose end dialogue is still unwatched cannot prove the result yet.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it)
    if (!(*it)->EndChat.empty() && !DataMgr::IsDo("WatchChat" + (*it)->EndChat)) {
      // Reached before the sets are compared, so even a wrong pick of the right size ends here,
      // with IsSave true, while one of its dialogues is unwatched. An inference with an empty
      // EndChat passes.
      ReasoningFail(true);
      return;
    }
  std::vector<std::string> ids;
  for (InferenceInfo* row : selected) ids.push_back(row->ID);
  if (!SameSet(m_ResultCheck->Compound, ids)) {
    ReasoningFail(false);
    return;
  }
  if (DataMgr::IsDo("Get_" + m_ResultCheck->ID)) {
    engine::Ref<PhoneClueWindow> self(this);
    // Here the bar is emptied after the paragraph, not before it as in Btn_Reasoning.
    // PlayRootParagraph also calls back when there is nothing to play, so the bar is emptied in
    // that case too.
    PlayRootParagraph(&MissionBase::m_ReasoningRepet, true, [self] {
      if (PhoneClueWindow* board = self.Get()) board->ClearCompoundBar();
    });
    return;
  }
  OpenPopWin(m_ResultCheck);
  ClearCompoundBar();
}

// The reveal popup: the find is committed when it closes (or at once without a popup).
template <class Row>
void PhoneClueWindow::ShowReveal(Row* info, std::function<void(PhoneClueWindow*, const std::string&)> commitFind) {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayEffect(SoundName::pickup);
  engine::Ref<PhoneClueWindow> self(this);
  // Holds the id by value and the board through a Ref, as it may run long after this call. If the
  // board is gone by then, nothing is added or saved.
  auto commit = [self, id = info->ID, commitFind = std::move(commitFind)] {
    if (PhoneClueWindow* board = self.Get()) commitFind(board, id);
  };
  DetailWindow* popup = DetailWindow::Instance();
  if (!popup) {
    commit();
    return;
  }
  popup->Init(info, commit);
  if (Window_Phone* phone = m_Phone.Get()) phone->PlayTween();
}

void PhoneClueWindow::OpenPopWin(InferenceInfo* info) {
  ShowReveal(info, [](PhoneClueWindow* board, const std::string& id) {
    // The card goes in first, because the count below must include it: with a maximum of 8, the
    // eighth inference saves the flag.
    board->AddInference(id, true);
    DataMgr::SaveDo("Get_" + id);
    if (static_cast<int>(board->m_InferenceList.size()) ==
        GameDataManager::GetCurrentMaxInferences(DataMgr::NowChapter()))
      DataMgr::SaveDo(ChapterKey("GetMission{0}AllInference"));
    // Comes after the flags are saved, since an end operation may be waiting for one of them
    // through PreOpName.
    board->CheckEndEvent(nullptr);
  });
}

void PhoneClueWindow::OpenPopWin(ResultInfo* info) {
  ShowReveal(info, [](PhoneClueWindow* board, const std::string& id) {
    board->AddResult(id, true);
    DataMgr::SaveDo("Get_" + id);
    board->CheckEndEvent(nullptr);
    // AddResult doesn't refresh the main window's light as AddInference does, so it is done here.
    CheckMainLight();
  });
}

// ---- panels ----

void PhoneClueWindow::OpenDetailPanel(ClueInfo* info) {
  if (ClueDetail* detail = m_clueDetail.Get()) detail->Open(info);
}
void PhoneClueWindow::OpenDetailPanel(InferenceInfo* info) {
  if (ClueDetail* detail = m_clueDetail.Get()) detail->Open(info);
}
void PhoneClueWindow::Btn_OpenResultDetail() {
  if (ClueDetail* detail = m_clueDetail.Get())
    if (m_Result) detail->Open(m_Result);
}
// Closes the reveal popup, whereas CloseDetailPanel and CloseDetailPanelNow act on m_clueDetail.
void PhoneClueWindow::Btn_CloseDetailPanel() {
  if (DetailWindow* popup = DetailWindow::Instance()) {
    SoundManager::PlayBtnClick();
    popup->Close();
  }
}
void PhoneClueWindow::CloseDetailPanel() {
  if (ClueDetail* detail = m_clueDetail.Get()) detail->Close();
}
void PhoneClueWindow::CloseDetailPanelNow() {
  if (ClueDetail* detail = m_clueDetail.Get()) detail->CloseNow();
}

void PhoneClueWindow::OpenPage(engine::RectTransform* page) {
  if (!page) return;
  // Opened again while it slides away: the slide out, which would hide it, ends here.
  engine::Tweens::Kill(engine::TweenTarget(page), false);
  page->gameObject()->SetActive(true);
  // Undoes what ClosePage did to the panel; without this a reopened page would take no taps.
  TakeTaps(page->gameObject(), true);
  // The release hangs on this slide's OnComplete, so a change that ends the slide early has to
  // release touch as well.
  BlockUITouch(true);
  SoundManager::PlayBtnClick();
  engine::DOLocalMove(page, {0, 0, 0}, 0.15f).SetEase(engine::Ease::OutQuad).OnComplete([] { BlockUITouch(false); });
}

void PhoneClueWindow::ClosePage(engine::RectTransform* page, bool now) {
  if (!page) return;
  if (now) {
    engine::Tweens::Complete(engine::TweenTarget(page), false);
    // The closed state is written directly, so it holds whether or not a slide was running: the
    // page stands at x = 500 and is inactive.
    page->SetLocalPosition({500, 0, 0});
    page->gameObject()->SetActive(false);
    return;
  }
  // Only the sliding close refreshes the phone and selects its first trigger; the immediate one
  // leaves the phone as it is.
  if (Window_Phone* phone = m_Phone.Get()) {
    phone->Refre();
    if (!phone->m_Triggers.empty() && phone->m_Triggers[0]) phone->m_Triggers[0]->Select();
  }
  TakeTaps(page->gameObject(), false);
  engine::Ref<engine::RectTransform> ref(page);
  // The page stays active until it has slid out, 0.3 seconds later. OpenPage kills this tween so
  // that the callback can't hide a page opened again meanwhile.
  engine::DOLocalMove(page, {500, 0, 0}, 0.3f).OnComplete([ref] {
    if (engine::RectTransform* p = ref.Get()) p->gameObject()->SetActive(false);
  });
}

void PhoneClueWindow::Btn_OpenCluePanel() { OpenPage(m_CluePage.Get()); }
void PhoneClueWindow::Btn_OpenInferencePanel() { OpenPage(m_InferencePage.Get()); }
void PhoneClueWindow::Btn_CloseCluePanel() {
  SoundManager::PlayBtnClick();
  CloseCluePanel();
}
void PhoneClueWindow::Btn_CloseInferencePanel() {
  SoundManager::PlayBtnClick();
  CloseInferencePanel();
}
// Leaving the clue page also empties the inference bar, as ClearCompoundBar works on both. The
// inference page and the immediate closes keep the selection.
void PhoneClueWindow::CloseCluePanel() {
  ClearCompoundBar();
  ClosePage(m_CluePage.Get(), false);
}
void PhoneClueWindow::CloseInferencePanel() { ClosePage(m_InferencePage.Get(), false); }
void PhoneClueWindow::CloseCluePanelNow() { ClosePage(m_CluePage.Get(), true); }
void PhoneClueWindow::CloseInferencePanelNow() { ClosePage(m_InferencePage.Get(), true); }

void PhoneClueWindow::Refre() {
  if (m_InferenceCountText) m_InferenceCountText->text = std::to_string(m_InferenceList.size());
  // The phone's own maximum is used when there is a phone, otherwise it is looked up for the
  // chapter. Four cards of twelve read "4/12".
  const int max = m_Phone ? m_Phone->m_CurrentMaxClues : GameDataManager::GetCurrentMaxClues(DataMgr::NowChapter());
  if (m_ClueCountText) m_ClueCountText->text = std::to_string(m_ClueList.size()) + "/" + std::to_string(max);
}

void PhoneClueWindow::RefreLanguage() {
  if (m_ClueTitleText) Extension::SetText(m_ClueTitleText.Get(), "144");
  if (m_InferenceTitleText) Extension::SetText(m_InferenceTitleText.Get(), "145");
  for (const auto& t : m_BackTexts)
    if (t) Extension::SetText(t.Get(), "155");
  for (const auto& t : m_ReasoningTexts)
    if (t) Extension::SetText(t.Get(), "158");
  const std::string n = std::to_string(DataMgr::NowChapter());
  // The keys carry the chapter number: chapter 2 asks for "Title2" and "Intro_2".
  if (m_ChapterTitle) Extension::SetText(m_ChapterTitle.Get(), "Title" + n);
  if (m_ChapterIntro) Extension::SetText(m_ChapterIntro.Get(), "Intro_" + n);
  if (m_ResultTitle) Extension::SetText(m_ResultTitle.Get(), "165");
  // The caption follows the owned result's id, so without a result there is no text to renew.
  if (m_ResultCaption && m_Result) m_ResultCaption->text = LanguageManager::GetText1(m_Result->ID);
  if (ClueDetail* detail = m_clueDetail.Get()) detail->RefreLanguage();
  for (auto* list : {&m_ClueList, &m_InferenceList})
    for (const auto& card : *list)
      if (card) card->RefreLanguage();
}

// Objects are destroyed before the lists are cleared, since the lists are what leads to them. The
// pooled floating images are kept for later flights.
void PhoneClueWindow::ClearData() {
  for (auto* list : {&m_ClueList, &m_InferenceList})
    for (const auto& card : *list)
      if (card) engine::Destroy(card->gameObject());
  for (auto* bar : {&m_CompoundList, &m_ICompoundList})
    for (const auto& slot : *bar)
      if (slot) engine::Destroy(slot->gameObject());
  m_ClueList.clear();
  m_InferenceList.clear();
  m_CompoundList.clear();
  m_ICompoundList.clear();
  m_ItemCount = m_InItemCount = 0;
  m_InferenceCheckList.clear();
  m_ResultCheck = nullptr;
  m_Result = nullptr;
  // Drops the old cards' subscriptions; MakeCard adds one for each new card.
  UnselectAll.Clear();
}

QUORVAN_COMPONENT(PhoneClueWindow, engine::Behaviour, FIELD(m_CompoundNum), FIELD(m_CluePage), FIELD(m_InferencePage),
                  FIELD(m_ClueContainer), FIELD(m_InferenceContainer), FIELD(m_CompoundContainer),
                  FIELD(m_ICompoundContainer), FIELD(m_ClueTemplate), FIELD(m_InferenceTemplate), FIELD(m_SlotTemplate),
                  FIELD(m_ClueCountText), FIELD(m_InferenceCountText), FIELD(m_ClueRedLight), FIELD(m_InferenceLight),
                  FIELD(m_ResultBtn), FIELD(m_ResultImg), FIELD(m_ResultShiny), FIELD(m_ResultTitle),
                  FIELD(m_ResultCaption), FIELD(m_clueDetail), FIELD(m_ClueTitleText), FIELD(m_InferenceTitleText),
                  FIELD(m_ChapterTitle), FIELD(m_ChapterIntro), FIELD(m_BackTexts), FIELD(m_ReasoningTexts),
                  METHOD(Btn_OpenCluePanel), METHOD(Btn_OpenInferencePanel), METHOD(Btn_CloseCluePanel),
                  METHOD(Btn_CloseInferencePanel), METHOD(Btn_Reasoning), METHOD(Btn_ReasoningResult),
                  METHOD(Btn_CloseDetailPanel), METHOD(Btn_OpenResultDetail));

namespace {
// The main window delivers clues to this page.
[[maybe_unused]] const bool kClueSceneCalls = (
    SceneLinks::PhoneAddClue =
        [](const std::string& id, bool isSave, ClueInfo** clue) {
          // False means only that there is no page to take the clue. An id without a row still
          // returns true, with null stored in clue, so a caller that needs the row has to check
          // it.
          PhoneClueWindow* page = PhoneClueWindow::Instance();
          if (!page) return false;
          ClueInfo* added = page->AddClues(id, isSave);
          if (clue) *clue = added;
          return true;
        },
    true);
}  // namespace
