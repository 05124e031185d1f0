// The kinds of scene operation, one table of kind x (done, conditions, selection) -> effect,
// and the torch's taps reaching an item operation.
#include <functional>

#include "gamedata/game_data_manager.h"
#include "scenes/bag_compound.h"
#include "scenes/button_check.h"
#include "scenes/mission1_phone_charge.h"
#include "scenes/operation_check.h"
#include "scenes/operation_connect.h"
#include "scenes/operation_item.h"
#include "scenes/operation_multi.h"
#include "scenes/operation_sound.h"
#include "tests/scenes/scene_fixture.h"
#include "ui/ui_links.h"
#include "tests/support/case_names.h"

namespace {

using scenes_testing::SceneFixture;

// Checks what a tap does to each kind of operation, mostly through a table whose rows build a
// scene, get one click and then look at the effect. The build and check halves of a row share no
// locals: they meet through save keys, the bag, the tip text, the audio log and the chapter's
// objects. Behaviour that needs several taps, a reload or finer timing has its own test after the
// table. Clicks are handed straight to OnPointerClick, while items are selected by tapping their
// bag slot.
class OperationKindsTest : public SceneFixture {
 public:
  engine::AudioSystem& audio() { return world().Service<engine::AudioSystem>(); }
  // Counts the one-shot plays of `clip` since the audio log was last cleared, which for table rows
  // is just before the tap.
  size_t Played(const std::string& clip) { return audio().Count(engine::AudioAction::PlayOneShot, clip); }
  // Selects by a tap on the slot, as a player would, and gives the item first when the bag lacks
  // it. A row that needs an item held but not selected must call Give instead.
  void Select(const std::string& item) {
    BagItem* slot = bag->GetItemByName(item);
    if (!slot) slot = Give(item);
    Tap(slot);
  }
  // A disabled label reads as empty, so text left in it after a tip was hidden does not count as a
  // tip on show.
  std::string Top() { return root().m_TopText->enabled() ? root().m_TopText->text : ""; }
  engine::GameObject* Child(const std::string& name) { return Element(name, chapter->transform()); }
  // `key` is the operation's save key and also the name of its object under the chapter, so a
  // check can find the object again with Find.
  template <class T>
  T* Make(const std::string& key) {
    return MakeOp<T>(key);
  }
};

// One case: `build` makes the object and the state and returns what the tap reaches; after
// the tap and 1.5 s, `check` looks at the effect.
struct KindCase {
  const char* name;
  // Gets the fixture as an argument because the table lives outside any test. It runs before Init,
  // so keys it saves are already there when the operation loads.
  std::function<engine::IPointerClickHandler*(OperationKindsTest&)> build;
  // Receives a capture opened after build and Init, so it holds lines logged by the tap and the
  // time after it.
  std::function<void(OperationKindsTest&, engine::LogCapture&)> check;
};
// Lets the test framework print a row by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const KindCase& c) { return os << c.name; }

// The rows store functions only, so no scene object is made while the table is being initialised;
// each build runs inside its own test.
const KindCase kKindCases[] = {
    {"OperationItem: the right item plays its sound and completes",
     [](OperationKindsTest& t) {
       auto* op = t.Make<OperationItem>("K_Item");
       op->m_SelectItem.m_ItemName = "M1_Oil";
       op->m_soundName = "sound_149";
       // Both sounds are set here and in the wrong-item row, so each check can tell the branch
       // taken from the branch avoided.
       op->m_FailsoundName = "sound_156";
       t.Select("M1_Oil");
       return op;
     },
     [](OperationKindsTest& t, engine::LogCapture&) {
       EXPECT_TRUE(DataMgr::IsDo("K_Item"));
       EXPECT_EQ(t.Played("sound_149"), 1u);
       EXPECT_EQ(t.Played("sound_156"), 0u);
     }},
    {"OperationItem: a wrong item plays the fail sound",
     [](OperationKindsTest& t) {
       auto* op = t.Make<OperationItem>("K_Item");
       op->m_SelectItem.m_ItemName = "M1_Oil";
       op->m_SelectItem.m_FailedTopTextId = "tip_wrong";
       op->m_soundName = "sound_149";
       op->m_FailsoundName = "sound_156";
       t.Select("M1_Teacup");
       return op;
     },
     [](OperationKindsTest& t, engine::LogCapture&) {
       EXPECT_FALSE(DataMgr::IsDo("K_Item"));
       EXPECT_EQ(t.Played("sound_156"), 1u);
       EXPECT_EQ(t.Played("sound_149"), 0u);
       EXPECT_EQ(t.Top(), "tip_wrong");
     }},
    {"OperationItem: done only logs",
     [](OperationKindsTest& t) {
       auto* op = t.Make<OperationItem>("K_Item");
       op->m_soundName = "sound_149";
       // Saved before Init, so the tap meets an operation that is already done; its sound staying
       // silent shows that the completion is not run again.
       DataMgr::SaveDo("K_Item");
       return op;
     },
     [](OperationKindsTest& t, engine::LogCapture& log) {
       EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "已经完成了:K_Item"));
       EXPECT_EQ(t.Played("sound_149"), 0u);
     }},
    {"OperationItem2: a needed item missing shows its tip and stops",
     [](OperationKindsTest& t) {
       auto* op = t.Make<OperationItem2>("K_Item2");
       op->m_NeedItems = {"M1_Oil", "M1_Note"};
       op->m_FailTopTips = "tip_need";
       // Held but not selected: this kind asks what is in the bag. M1_Note is still missing, so
       // one of two needed items is not enough.
       t.Give("M1_Oil");
       return op;
     },
     [](OperationKindsTest& t, engine::LogCapture&) {
       EXPECT_FALSE(DataMgr::IsDo("K_Item2"));
       EXPECT_EQ(t.Top(), "tip_need");
     }},
    {"OperationItem2: every needed item there completes",
     [](OperationKindsTest& t) {
       auto* op = t.Make<OperationItem2>("K_Item2");
       op->m_NeedItems = {"M1_Oil"};
       op->m_FailTopTips = "tip_need";
       // Give rather than Select: completing here shows that no selection is needed.
       t.Give("M1_Oil");
       return op;
     },
     [](OperationKindsTest&, engine::LogCapture&) { EXPECT_TRUE(DataMgr::IsDo("K_Item2")); }},
    {"OperationItemKai: a needed item missing gives no feedback at all",
     [](OperationKindsTest& t) {
       auto* op = t.Make<OperationItemKai>("K_Kai");
       op->m_NeedItemName = {"M1_Note"};
       op->m_SelectItem.m_ItemName = "M1_Oil";
       // This tip would show if the selection test were reached with nothing selected. An empty
       // top text therefore proves that the needed-items test comes first and stops without a
       // word.
       op->m_SelectItem.m_NoSelectItemTextID = "tip_none";
       return op;
     },
     [](OperationKindsTest& t, engine::LogCapture&) {
       EXPECT_FALSE(DataMgr::IsDo("K_Kai"));
       EXPECT_EQ(t.Top(), "");
     }},
    {"OperationItemTip: the special item shows the special tip",
     [](OperationKindsTest& t) {
       auto* op = t.Make<OperationItemTip>("K_Tip");
       op->SpecialItem = "M1_Teacup";
       op->SpecialTip = "tip_special";
       op->m_SelectItem.m_ItemName = "M1_Oil";
       // M1_Teacup is not the M1_Oil that the operation wants, so the use fails; the tip shown
       // comes from SpecialTip, not from the ordinary wrong-item text.
       t.Select("M1_Teacup");
       return op;
     },
     [](OperationKindsTest& t, engine::LogCapture&) {
       EXPECT_FALSE(DataMgr::IsDo("K_Tip"));
       EXPECT_EQ(t.Top(), "tip_special");
     }},
    {"OperationItemNoPop: a Normal item arrives without its hint",
     [](OperationKindsTest& t) {
       auto* op = t.Make<OperationItemNoPop>("K_NoPop");
       op->m_GetItemNames = {"M1_SpareKey"};
       return op;
     },
     [](OperationKindsTest& t, engine::LogCapture&) {
       EXPECT_TRUE(DataMgr::IsDo("K_NoPop"));
       EXPECT_TRUE(t.bag->HasItem("M1_SpareKey"));
       EXPECT_FALSE(t.bag->IsOpenItemHint());
       // The new item must not become the selected one either.
       EXPECT_EQ(t.bag->m_SelectedItem(), nullptr);
     }},
    {"OperationCheck: own key at 1 but a reject operation done plays the fail chat",
     [](OperationKindsTest& t) {
       auto* reject = t.Make<OperationBase>("K_Reject");
       DataMgr::SaveDo("K_Reject");
       auto* op = t.Make<OperationCheck>("K_Check");
       op->m_RejectOp = {reject};
       op->m_FailChat = "1_001";
       // The operation's own key is saved as well, so the tap could have ended at the "already
       // done" line. The chat playing, with that line absent from the log, shows that the reject
       // test comes before the done test.
       DataMgr::SaveDo("K_Check");
       return op;
     },
     [](OperationKindsTest&, engine::LogCapture& log) {
       EXPECT_TRUE(Window_Chat::isOpen);
       EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "已经完成了:K_Check"));
     }},
    {"OperationCheck: a precondition key undone plays the fail chat",
     [](OperationKindsTest& t) {
       auto* op = t.Make<OperationCheck>("K_Check");
       // K_Before is never saved in this row, so the condition fails.
       op->m_PreOpStr = {"K_Before"};
       op->m_FailChat = "1_001";
       return op;
     },
     [](OperationKindsTest&, engine::LogCapture&) {
       EXPECT_TRUE(Window_Chat::isOpen);
       EXPECT_FALSE(DataMgr::IsDo("K_Check"));
     }},
    {"OperationCheck: isClose closes the pop-up even when the item test fails",
     [](OperationKindsTest& t) {
       auto* pop = t.Child("Pop")->AddComponent<PopBase>();
       pop->Init(std::vector<std::string>{});
       // A pop-up has to be up before the tap, or the closing could not be seen; the expectation
       // below confirms it before the operation is even made.
       PopMgr::Instance()->OpenPop(pop, "");
       EXPECT_FALSE(PopMgr::Instance()->ISInMainBg());
       auto* op = t.Make<OperationCheck>("K_Check");
       op->m_SelectItem.m_ItemName = "M1_Oil";
       op->isClose = true;
       t.Select("M1_Teacup");
       return op;
     },
     [](OperationKindsTest& t, engine::LogCapture&) {
       EXPECT_FALSE(DataMgr::IsDo("K_Check"));
       EXPECT_TRUE(PopMgr::Instance()->ISInMainBg()) << "closed";
       // Exactly one, because the audio log was cleared after the build: the sound belongs to the
       // tap's closing of the pop-up.
       EXPECT_EQ(t.Played("button"), 1u) << "the close button's sound";
     }},
    {"OperationCheck2: conditions failing with no selection show the tip",
     [](OperationKindsTest& t) {
       auto* op = t.Make<OperationCheck2>("K_Check2");
       op->m_PreOpStr = {"K_Before"};
       op->m_FailChat = "1_001";
       // Chat and tip are both set in this row and the next, so what differs is the selection:
       // none gives the tip, M1_Oil selected gives the chat.
       op->m_FailTips = "tip_check2";
       return op;
     },
     [](OperationKindsTest& t, engine::LogCapture&) {
       EXPECT_FALSE(Window_Chat::isOpen);
       EXPECT_EQ(t.Top(), "tip_check2");
     }},
    {"OperationCheck2: conditions failing with an item selected play the chat",
     [](OperationKindsTest& t) {
       auto* op = t.Make<OperationCheck2>("K_Check2");
       op->m_PreOpStr = {"K_Before"};
       op->m_FailChat = "1_001";
       op->m_FailTips = "tip_check2";
       t.Select("M1_Oil");
       return op;
     },
     [](OperationKindsTest&, engine::LogCapture&) { EXPECT_TRUE(Window_Chat::isOpen); }},
    {"OperationCheck3: conditions failing without a chat show its tip",
     [](OperationKindsTest& t) {
       auto* op = t.Make<OperationCheck3>("K_Check3");
       // m_FailChat is left unset, which is what sends the failure to the tip.
       op->m_PreOpStr = {"K_Before"};
       op->m_FailTip = "tip_check3";
       return op;
     },
     [](OperationKindsTest& t, engine::LogCapture&) { EXPECT_EQ(t.Top(), "tip_check3"); }},
    {"OperationItemGroup: item B selected completes the use requiring B",
     [](OperationKindsTest& t) {
       auto* a = t.Make<OperationBase>("K_UseA");
       a->m_SelectItem.m_ItemName = "M1_Oil";
       auto* b = t.Make<OperationBase>("K_UseB");
       b->m_SelectItem.m_ItemName = "M1_Teacup";
       auto* group = t.Make<OperationItemGroup>("K_Group");
       group->m_Operations = {a, b};
       group->m_SelectItemName = "M1_Note";
       group->m_SelectItemTipID = "tip_special";
       // M1_Oil is in the bag too, so K_UseA could be met by possession alone. It must stay
       // undone, because the group matches uses against the selected item. With K_UseA pending,
       // the group's own key stays unwritten.
       t.Give("M1_Oil");
       t.Select("M1_Teacup");
       return group;
     },
     [](OperationKindsTest&, engine::LogCapture&) {
       EXPECT_TRUE(DataMgr::IsDo("K_UseB"));
       EXPECT_FALSE(DataMgr::IsDo("K_UseA"));
       EXPECT_FALSE(DataMgr::IsDo("K_Group"));
     }},
    {"OperationItemGroup: item C selected shows the first pending use's wrong-item tip",
     [](OperationKindsTest& t) {
       auto* a = t.Make<OperationBase>("K_UseA");
       a->m_SelectItem.m_ItemName = "M1_Oil";
       a->m_SelectItem.m_FailedTopTextId = "tip_wrongA";
       auto* b = t.Make<OperationBase>("K_UseB");
       b->m_SelectItem.m_ItemName = "M1_Teacup";
       b->m_SelectItem.m_FailedTopTextId = "tip_wrongB";
       auto* group = t.Make<OperationItemGroup>("K_Group");
       group->m_Operations = {a, b};
       t.Select("M1_Lamp");
       t.bag->_bagCompound->Btn_Close();
       // The last selection is the one that counts: M1_SpareKey fits neither K_UseA nor K_UseB.
       // Both uses are pending with different tips, so tip_wrongA shows that list order decides.
       t.Select("M1_SpareKey");
       return group;
     },
     [](OperationKindsTest& t, engine::LogCapture&) {
       EXPECT_FALSE(DataMgr::IsDo("K_UseA"));
       EXPECT_FALSE(DataMgr::IsDo("K_UseB"));
       EXPECT_EQ(t.Top(), "tip_wrongA");
     }},
    {"OperationItemGroup: the special item's tip wins over a fitting use",
     [](OperationKindsTest& t) {
       auto* b = t.Make<OperationBase>("K_UseB");
       b->m_SelectItem.m_ItemName = "M1_Teacup";
       auto* group = t.Make<OperationItemGroup>("K_Group");
       group->m_Operations = {b};
       // The same item is both the special one and the one K_UseB needs, so the row shows which
       // test runs first.
       group->m_SelectItemName = "M1_Teacup";
       group->m_SelectItemTipID = "tip_special";
       t.Select("M1_Teacup");
       return group;
     },
     [](OperationKindsTest& t, engine::LogCapture&) {
       EXPECT_FALSE(DataMgr::IsDo("K_UseB"));
       EXPECT_EQ(t.Top(), "tip_special");
     }},
    {"OperationItemGroup: the last use done completes the group",
     [](OperationKindsTest& t) {
       auto* a = t.Make<OperationBase>("K_UseA");
       // One use is done beforehand, so the tap that completes K_UseB leaves nothing pending and
       // the group writes K_Group as well.
       DataMgr::SaveDo("K_UseA");
       auto* b = t.Make<OperationBase>("K_UseB");
       b->m_SelectItem.m_ItemName = "M1_Teacup";
       auto* group = t.Make<OperationItemGroup>("K_Group");
       group->m_Operations = {a, b};
       t.Select("M1_Teacup");
       return group;
     },
     [](OperationKindsTest&, engine::LogCapture&) {
       EXPECT_TRUE(DataMgr::IsDo("K_UseB"));
       EXPECT_TRUE(DataMgr::IsDo("K_Group"));
     }},
    {"OperationMultiSelect: any listed item serves and the one used leaves the bag",
     [](OperationKindsTest& t) {
       auto* op = t.Make<OperationMultiSelect>("K_Multi");
       op->m_SelectItemNames = {"M1_Oil", "M1_Teacup"};
       op->m_SelectItem.m_IsUseDelete = true;
       // Both listed items are held but M1_Teacup is the one selected, so the deletion must take
       // that one and leave M1_Oil.
       t.Give("M1_Oil");
       t.Select("M1_Teacup");
       return op;
     },
     [](OperationKindsTest& t, engine::LogCapture&) {
       EXPECT_TRUE(DataMgr::IsDo("K_Multi"));
       EXPECT_FALSE(t.bag->HasItem("M1_Teacup"));
       EXPECT_TRUE(t.bag->HasItem("M1_Oil"));
       // Looked up by name, since the pointer from the build is out of reach here. The operation
       // wrote the item used into m_SelectItem, which names what is to be deleted.
       auto* op = t.chapter->transform()->Find("K_Multi")->gameObject()->GetComponent<OperationMultiSelect>();
       EXPECT_EQ(op->m_SelectItem.m_ItemName, "M1_Teacup") << "the choice stays on the record";
     }},
    {"OperationSound: a passing tap plays its sound",
     [](OperationKindsTest& t) {
       auto* op = t.Make<OperationSound>("K_Sound");
       op->m_SoundName = "sound_149";
       return op;
     },
     [](OperationKindsTest& t, engine::LogCapture&) {
       EXPECT_TRUE(DataMgr::IsDo("K_Sound"));
       EXPECT_EQ(t.Played("sound_149"), 1u);
     }},
    {"Mission1PhoneCharge: NeedOp undone completes only itself and releases touch",
     [](OperationKindsTest& t) {
       auto* chained = t.Make<OperationBase>("K_Charging");
       auto* op = t.Make<Mission1PhoneCharge>("K_Charger");
       op->CompleteOp = chained;
       // K_PhoneIn is not saved here, so CompleteOp must stay untouched. Touch must still be
       // released, although no second pipeline runs to do it.
       op->NeedOp = "K_PhoneIn";
       return op;
     },
     [](OperationKindsTest& t, engine::LogCapture&) {
       EXPECT_TRUE(DataMgr::IsDo("K_Charger"));
       EXPECT_FALSE(DataMgr::IsDo("K_Charging"));
       EXPECT_FALSE(t.GameBlocked());
     }},
    {"Mission1PhoneCharge: NeedOp done chains the second operation",
     [](OperationKindsTest& t) {
       auto* chained = t.Make<OperationBase>("K_Charging");
       auto* op = t.Make<Mission1PhoneCharge>("K_Charger");
       op->CompleteOp = chained;
       op->NeedOp = "K_PhoneIn";
       // With the needed key in place, one tap writes both keys, K_Charger and then the chained
       // K_Charging.
       DataMgr::SaveDo("K_PhoneIn");
       return op;
     },
     [](OperationKindsTest& t, engine::LogCapture&) {
       EXPECT_TRUE(DataMgr::IsDo("K_Charger"));
       EXPECT_TRUE(DataMgr::IsDo("K_Charging"));
       EXPECT_FALSE(t.GameBlocked()) << "released by the chained pipeline";
     }},
};

// The parameter is added in a derived class, so the plain tests further down run on
// OperationKindsTest without one.
class KindTable : public OperationKindsTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(KindTable, TapEffect) {
  const KindCase& c = GetParam();
  engine::IPointerClickHandler* target = c.build(*this);
  // A cast across from the click interface: a target that is not an OperationBase is tapped
  // without Init.
  if (auto* op = dynamic_cast<OperationBase*>(target)) op->Init();
  // Cleared after the build, so sounds from selecting items or opening a pop-up there are not
  // counted as the tap's.
  audio().ClearLog();
  Log::SetForceOpenLog(true);
  engine::LogCapture log;
  engine::PointerEventData e;
  target->OnPointerClick(e);
  // Long enough for the delayed pipelines in these rows to finish before the check looks.
  Advance(1.5);
  c.check(*this, log);
}

INSTANTIATE_TEST_SUITE_P(Kinds, KindTable, ::testing::ValuesIn(kKindCases), testing_support::NamedCases{});

// ---- the ones with their own timing or state ----

TEST_F(OperationKindsTest, TheMultipleItemsSetLoadedHalfDoneReplaysTheDoneUsesAtLoad) {
  auto* set = Element("K_Set", chapter->transform())->AddComponent<OperationMultipleItems>();
  set->m_OperationName = "K_Set";
  OperationInfo first;
  first.m_OperationName = "K_SetA";
  first.m_NeedSelectItemName = "M1_Oil";
  first.m_EndChat = "1_001";
  first.m_FailedTopTextId = "tip_set";
  OperationInfo second;
  second.m_OperationName = "K_SetB";
  second.m_NeedSelectItemName = "M1_Teacup";
  second.m_GetItemNames = {"M1_Note"};
  second.m_DeleteItemNames = {"M1_Teacup"};
  // The uses are copied into the set, so the listener below is added to the set's own element and
  // not to `first`.
  set->m_OperationItems = {first, second};
  int events = 0;
  set->m_OperationItems[0].m_CompleteCall.m_CallBackEvent.AddListener([&] { ++events; });
  auto* hay = Element("Hay", chapter->transform())->AddComponent<engine::Image>();
  // Starts off, so that finding it on at the end shows the finished set switched it.
  hay->raycastTarget = false;
  set->m_SetHay = hay;
  DataMgr::SaveDo("K_SetA");
  // K_SetA is done and K_SetB is not: Init replays the chat and event of the first, but may not
  // write K_Set yet.
  set->Init();
  EXPECT_TRUE(Window_Chat::isOpen) << "the done use's end chat replays";
  EXPECT_EQ(events, 1);
  EXPECT_FALSE(DataMgr::IsDo("K_Set"));
  WindowManager::Instance()->FindWindow(WindowName::Window_Chat)->Close();

  engine::PointerEventData e;
  // Nothing is selected. The tip is that of the first use in the list even though that use is
  // already done; the second use has no tip of its own.
  set->OnPointerClick(e);
  EXPECT_EQ(root().m_TopText->text, "tip_set") << "no item: the first use's tip";
  Select("M1_Teacup");
  // M1_Teacup fits K_SetB. Its item is given, the teacup is taken, and as K_SetA was done at load,
  // the set's own key follows in the same call.
  set->OnPointerClick(e);
  EXPECT_TRUE(DataMgr::IsDo("K_SetB"));
  EXPECT_TRUE(DataMgr::IsDo("K_Set")) << "every use done";
  EXPECT_TRUE(bag->HasItem("M1_Note"));
  EXPECT_FALSE(bag->HasItem("M1_Teacup"));
  EXPECT_TRUE(hay->raycastTarget);
}

// Mend: a use that would give an item the table lacks is not applied at all.
TEST_F(OperationKindsTest, AMultipleItemsUseWithAnUnknownItemToGetIsNotApplied) {
  auto* set = Element("K_Set", chapter->transform())->AddComponent<OperationMultipleItems>();
  set->m_OperationName = "K_Set";
  OperationInfo use;
  use.m_OperationName = "K_SetA";
  use.m_NeedSelectItemName = "M1_Oil";
  // The known item stands first: if items were given one by one, M1_Note would already be in the
  // bag when the unknown name was met. The checks below want the bag and the key unchanged.
  use.m_GetItemNames = {"M1_Note", "Item9_Unknown"};
  use.m_DeleteItemNames = {"M1_Oil"};
  set->m_OperationItems = {use};
  set->Init();
  Select("M1_Oil");
  engine::LogCapture log;
  engine::PointerEventData e;
  set->OnPointerClick(e);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "没有对应要获得的道具:Item9_Unknown"));
  EXPECT_FALSE(DataMgr::IsDo("K_SetA"));
  EXPECT_FALSE(bag->HasItem("M1_Note"));
  EXPECT_TRUE(bag->HasItem("M1_Oil"));
}

TEST_F(OperationKindsTest, TheCheckButtonAnswersByWhatWasSeenAndFiresAtOnce) {
  struct Row {
    bool isSave;
    bool seen;
    bool chatOpen;
    const char* top;
  };
  // The tip replaces the chat in just one combination, m_IsSave on and the chat already seen. With
  // m_IsSave off the seen key is ignored and the chat plays again.
  for (const Row& row : {Row{true, true, false, "tip_next"}, Row{false, true, true, ""}, Row{true, false, true, ""},
                         Row{false, false, true, ""}}) {
    SCOPED_TRACE(std::string("isSave ") + (row.isSave ? "on" : "off") + ", seen " + (row.seen ? "yes" : "no"));
    Window_Chat::isOpen = false;
    root().m_TopText->text = "";
    // Writes "0" rather than leaving the key out, which also clears what an earlier row saved; a
    // key at "0" counts as not done.
    DataMgr::SaveDo("WatchChat1_001", row.seen ? "1" : "0");
    auto* check = Element("Check", chapter->transform())->AddComponent<ButtonCheck>();
    check->m_FirstChatId = "1_001";
    check->m_NextTopTipId = "tip_next";
    check->m_IsSave = row.isSave;
    int fired = 0;
    check->MyEvent.AddListener([&] { ++fired; });
    engine::PointerEventData e;
    check->OnPointerClick(e);
    EXPECT_EQ(fired, 1) << "at once, before the chat ends";
    EXPECT_EQ(Window_Chat::isOpen, row.chatOpen);
    EXPECT_EQ(root().m_TopText->text, row.top);
    if (Window_Chat::isOpen) WindowManager::Instance()->FindWindow(WindowName::Window_Chat)->Close();
    // Read after the chat has closed. For example, the third row starts unseen with m_IsSave on
    // and ends saved, while the fourth starts unseen with it off and stays unsaved.
    EXPECT_EQ(DataMgr::IsDo("WatchChat1_001"), row.seen || row.isSave) << "saved only with m_IsSave";
    engine::DestroyImmediate(check->gameObject());
  }

  auto* failing = Element("Check", chapter->transform())->AddComponent<ButtonCheck>();
  // K_NotDone is not saved, so the button must show its false tip and hold back the event that
  // fired in each row above.
  failing->m_Precondition = {"K_NotDone"};
  failing->m_FalseTopTipId = "tip_false";
  int fired = 0;
  failing->MyEvent.AddListener([&] { ++fired; });
  engine::PointerEventData e;
  failing->OnPointerClick(e);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(root().m_TopText->text, "tip_false");
}

TEST_F(OperationKindsTest, AConnectionMovesItsObjectsUnderTheParentAtTheTapAndAtLoad) {
  for (bool atLoad : {false, true}) {
    SCOPED_TRACE(atLoad ? "at load" : "tapped");
    // Each pass has its own key, so the completion saved by the tapped pass cannot make the loaded
    // one start as done.
    const std::string key = atLoad ? "K_ConnectLoaded" : "K_Connect";
    auto* op = MakeOp<OperationConnect>(key);
    auto* post = engine::RectTransform::Of(Element("Post", chapter->transform()));
    // The new parent stands away from the rope's. If the rope kept its local position of (50, 50)
    // when moved under it, it would shift sideways and fail the last check.
    post->SetAnchoredPosition({200, 0});
    engine::GameObject* rope = Element("Rope", chapter->transform());
    engine::RectTransform::Of(rope)->SetAnchoredPosition({50, 50});
    rope->SetActive(false);
    // Taken before Init, because in the loaded pass Init already moves the rope.
    const engine::Vector3 world = rope->transform()->position();
    op->m_ParentTrans = post;
    op->m_Childs = {engine::RectTransform::Of(rope)};
    if (atLoad) DataMgr::SaveDo(key);
    op->Init();
    if (!atLoad) {
      engine::PointerEventData e;
      op->OnPointerClick(e);
      Advance(0.2);
    }
    EXPECT_EQ(rope->transform()->parent(), post);
    EXPECT_TRUE(rope->activeSelf());
    EXPECT_NEAR(rope->transform()->position().x, world.x, 1e-3f) << "kept where it stands";
  }
}

TEST_F(OperationKindsTest, CheckCompleteRunsThePipelineOnlyWhenTheConditionsHold) {
  auto* op = MakeOp<OperationCheck3>("K_Check3");
  op->m_PreOpStr = {"K_Before"};
  op->m_SelectItem.m_ItemName = "M1_Oil";  // no item test here
  op->Init();
  // K_Before is undone, so this call must do nothing. The second call differs only in that key,
  // and completes with no item selected although M1_Oil is named.
  op->CheckComplete();
  Step(2);
  EXPECT_FALSE(DataMgr::IsDo("K_Check3"));
  DataMgr::SaveDo("K_Before");
  op->CheckComplete();
  Step(2);
  EXPECT_TRUE(DataMgr::IsDo("K_Check3"));
}

TEST_F(OperationKindsTest, TheTorchHandsItsTapToAnEnabledItemOperationOnly) {
  auto* op = MakeOp<OperationItem>("K_Torch");
  op->Init();
  engine::PointerEventData e;
  // The calls below go through this link, so the test stops here if nothing has been attached to
  // it.
  ASSERT_TRUE(UiLinks::TapOperationItem);
  op->SetEnabled(false);
  EXPECT_FALSE(UiLinks::TapOperationItem(op->gameObject(), e));
  op->SetEnabled(true);
  // The chapter holds K_Torch as a child, yet the answer is false: the operation must be on the
  // very object given.
  EXPECT_FALSE(UiLinks::TapOperationItem(chapter, e)) << "no operation item there";
  EXPECT_TRUE(UiLinks::TapOperationItem(op->gameObject(), e));
  // A true answer means that the tap was passed on; the key is written by the pipeline, which
  // needs these steps to run.
  Step(2);
  EXPECT_TRUE(DataMgr::IsDo("K_Torch"));
}

}  // namespace
