// Chapter 1's scene panels: post materials by progress, the toilet's sequences and repeats,
// the compartment's entry zoom, the gazebo's second touch layer, the art classroom's
// operations and the plate under a room's title.
#include <memory>

#include "engine/media/audio_clip.h"
#include "phone/window_chat.h"
#include "scenes/chapter1/m1_panels.h"
#include "scenes/chapter1/m1_pops.h"
#include "scenes/scene_title.h"
#include "tests/scenes/chapter1_fixture.h"
#include "ui/postprocess_mgr.h"
#include "ui/window_manager.h"
#include "tests/support/case_names.h"

namespace {

using scenes_testing::Chapter1Fixture;

// Gathers what the panel tests share: panels, sounds and materials built by hand under the
// chapter's transform, so a test sets only the fields its rule reads. Chapter1Fixture supplies the
// clock (Advance, Step), the recorded audio and the block checks.
class Chapter1PanelsTest : public Chapter1Fixture {
 public:
  // The panel's object and its operation carry the same name. The returned pointer is borrowed:
  // the component belongs to its game object, so tests never delete it.
  template <class P>
  P* MakePanel(const std::string& name) {
    auto* p = Element(name, chapter->transform(), {640, 1136})->AddComponent<P>();
    p->m_OperationName = name;
    return p;
  }
  static std::shared_ptr<engine::Material> Mat(const std::string& name) {
    return engine::Material::Create(name, "UI/Default");
  }
  // playOnAwake is off so that adding the source can't count as a play; the first play counted is
  // then one the panel asked for. The clip takes the object's name, which is the string to pass to
  // Plays.
  engine::AudioSource* Source(const std::string& name) {
    auto* src = Element(name, chapter->transform())->AddComponent<engine::AudioSource>();
    src->playOnAwake = false;
    src->clip = engine::AudioClip::Create(name, 0.2f);
    return src;
  }
  size_t Plays(const std::string& clip) { return audio().Count(engine::AudioAction::Play, clip); }
  Window_Chat* Chat() { return WindowManager::Instance()->GetWindow<Window_Chat>(WindowName::Window_Chat); }
  // Writes the seen flag directly, without showing the paragraph: Watch("1_005") sets
  // WatchChat1_005, the same key the tests read back through GetOpreationData.
  static void Watch(const std::string& id) { GameDataManager::SaveOperationData("WatchChat" + id); }
  // The game's post-processing, made when the fixture has none.
  PostprocessMgr* Post() {
    if (!PostprocessMgr::m_Instance.Get()) Element("Post", chapter->transform())->AddComponent<PostprocessMgr>();
    return PostprocessMgr::m_Instance.Get();
  }
};

// ---- post material by progress -------------------------------------------------------------

struct ProgressCase {
  const char* name;
  std::vector<std::string> done;  // of A, B, C
  // Length of m_Mat, varied apart from the three keys so that a run of done keys can go past the
  // last material.
  size_t mats;
  int expected;  // index of the material used, -1 for the starting one
};
std::ostream& operator<<(std::ostream& os, const ProgressCase& c) { return os << c.name; }

// Each case runs on two panel classes in one body, so a change to the rule in only one of them
// fails here.
class PostByProgress : public Chapter1PanelsTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(PostByProgress, PhysicochemicalRoomAndArtClassroomFollowTheKeysFromTheFirst) {
  const ProgressCase& c = GetParam();
  // The keys are saved before either panel completes, since Complete is the moment the progress is
  // read.
  for (const auto& key : c.done) DataMgr::SaveDo(key);
  std::vector<std::shared_ptr<engine::Material>> mats;
  for (size_t i = 0; i < c.mats; ++i) mats.push_back(Mat("m" + std::to_string(i)));
  auto start = Mat("start");
  PostprocessMgr* post = Post();
  ASSERT_NE(post, nullptr);
  // Taken before the panels run, because a case that picks no material must leave exactly this one
  // in place.
  const auto mainBefore = post->m_MainBgMaterial;

  auto* room = MakePanel<M1_8_PhysicochemicalRoomPanel>("M1_8_Room");
  room->m_Postprocess = room->gameObject()->AddComponent<ComponentLightingPostprocess>();
  room->m_Postprocess->m_Material = start;
  room->m_Mat = mats;
  room->m_PreOp = {"A", "B", "C"};
  room->Complete();
  auto* art = MakePanel<M1_9_ArtClassRoomPanel>("M1_9_Art");
  art->m_Postprocess = art->gameObject()->AddComponent<ComponentLightingPostprocess>();
  art->m_Postprocess->m_Material = start;
  art->m_Mat = mats;
  art->m_PreOp = {"A", "B", "C"};
  art->Complete();

  // The cast to size_t is made only for an index of 0 or more; -1 takes the starting material
  // instead and never reaches the vector.
  auto expected = c.expected < 0 ? start : mats[static_cast<size_t>(c.expected)];
  EXPECT_EQ(room->m_Postprocess->m_Material, expected);
  EXPECT_EQ(art->m_Postprocess->m_Material, expected);
  EXPECT_EQ(post->m_MainBgMaterial, c.expected < 0 ? mainBefore : expected) << "the main picture follows the panel's";
}

// The index is the unbroken run of done keys from A, less one. A and C give a run of 1, so m0: C
// doesn't count past the gap at B. A and B give 2, so m1. B and C without A give 0, so the start
// stays. All three give index 2, which a list of two materials doesn't have, so the start stays
// there too.
INSTANTIATE_TEST_SUITE_P(Chapter1, PostByProgress,
                         ::testing::Values(ProgressCase{"A and C done, B not", {"A", "C"}, 3, 0},
                                           ProgressCase{"three done, two materials", {"A", "B", "C"}, 2, -1},
                                           ProgressCase{"none done", {"B", "C"}, 3, -1},
                                           ProgressCase{"two done", {"A", "B"}, 3, 1},
                                           ProgressCase{"no materials", {"A"}, 0, -1}),
                         testing_support::NamedCases{});

// The key is done and a material is there for it, but m_Postprocess is left unset. Complete must
// get past the missing component without logging an error, and must not hand m0 to the main
// picture.
TEST_F(Chapter1PanelsTest, WithoutAPostEffectTheProgressRuleLeavesTheMainPictureAsItWas) {
  DataMgr::SaveDo("A");
  PostprocessMgr* post = Post();
  ASSERT_NE(post, nullptr);
  const auto mainBefore = post->m_MainBgMaterial;
  auto* room = MakePanel<M1_8_PhysicochemicalRoomPanel>("M1_8_Room");
  room->m_Mat = {Mat("m0")};
  room->m_PreOp = {"A"};
  // Opened just before Complete, so errors logged while the scene was being built aren't counted.
  engine::LogCapture log;
  room->Complete();
  EXPECT_EQ(post->m_MainBgMaterial, mainBefore);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

// ---- the toilet -------------------------------------------------------------------------------

TEST_F(Chapter1PanelsTest, ToiletOpenedAgainRepeatsItsSoundUntilItCloses) {
  auto* toilet = MakePanel<M1_6_ToiletPanel>("M1_6_Toilet");
  toilet->m_OpenChatID = {"1_005", "1_006"};
  toilet->m_WaitTime = 2;
  toilet->m_AudioSourece = Source("toilet_water");
  // With both opening paragraphs seen, Open takes the repeat path instead of starting the
  // conversation.
  Watch("1_005");
  Watch("1_006");
  toilet->Open();
  // The wait is 2 seconds: nothing at 1.9, the first play by 2.1, the second by 4.1. The interval
  // therefore comes before the first sound as well as between sounds.
  Advance(1.9);
  EXPECT_EQ(Plays("toilet_water"), 0u);
  Advance(0.2);
  EXPECT_EQ(Plays("toilet_water"), 1u);
  Advance(2);
  EXPECT_EQ(Plays("toilet_water"), 2u);
  // Deactivating the object is what ends the repeats. The 5 seconds that follow would hold two
  // more plays if the timer were still running.
  toilet->gameObject()->SetActive(false);
  Advance(5);
  EXPECT_EQ(Plays("toilet_water"), 2u);
}

TEST_F(Chapter1PanelsTest, ToiletFirstVisitPlaysTheSoundThenTheSecondParagraphUnsavedThenMarksAllSeen) {
  auto* toilet = MakePanel<M1_6_ToiletPanel>("M1_6_Toilet");
  toilet->m_OpenChatID = {"1_005", "1_006", "1_007"};
  // Turns off saving for the paragraph that ChatEnd starts; the seen flags checked at the end must
  // still be written once it closes.
  toilet->isSaveChat = false;
  toilet->m_AudioSourece = Source("toilet_water");
  // Called directly, in place of playing the opening paragraph to its end. The sound starts in the
  // same call and the interface stays blocked until the second paragraph opens, within 0.6
  // seconds.
  toilet->ChatEnd();
  EXPECT_EQ(Plays("toilet_water"), 1u);
  EXPECT_TRUE(UIBlocked());
  Advance(0.6);
  EXPECT_FALSE(UIBlocked());
  ASSERT_TRUE(Window_Chat::isOpen);
  EXPECT_EQ(Chat()->m_ParagraphId, "1_006");
  // The flags are read only after the window closes and a frame has passed. 1_007 was never shown,
  // yet it is marked with the other two.
  Chat()->Close();
  Step();
  for (const char* id : {"1_005", "1_006", "1_007"})
    EXPECT_TRUE(GameDataManager::GetOpreationData(std::string("WatchChat") + id)) << id;
  // Seen now: a later end of the opening starts nothing.
  toilet->ChatEnd();
  EXPECT_EQ(Plays("toilet_water"), 1u);
}

// With a single ID there is no second or third entry to play, so ChatEnd only marks 1_005 seen and
// must not leave the interface blocked. PlayThirdChat is called on the same short list to show
// that it checks the length before indexing.
TEST_F(Chapter1PanelsTest, ToiletWithOneParagraphPlaysNothingBeyondIt) {
  auto* toilet = MakePanel<M1_6_ToiletPanel>("M1_6_Toilet");
  toilet->m_OpenChatID = {"1_005"};
  toilet->m_AudioSourece = Source("toilet_water");
  toilet->ChatEnd();
  Advance(0.6);
  EXPECT_FALSE(Window_Chat::isOpen);
  EXPECT_TRUE(GameDataManager::GetOpreationData("WatchChat1_005"));
  EXPECT_FALSE(UIBlocked());
  toilet->PlayThirdChat();
  EXPECT_FALSE(Window_Chat::isOpen);
}

TEST_F(Chapter1PanelsTest, ToiletSecondParagraphPlaysOnceItsPreconditionIsDone) {
  auto* toilet = MakePanel<M1_6_ToiletPanel>("M1_6_Toilet");
  toilet->m_OpenChatID = {"1_005", "1_006"};
  toilet->m_AudioSourece = Source("toilet_water");
  // The extra paragraph has its own precondition and ID, apart from m_OpenChatID. Both opening
  // paragraphs are marked seen below, so Open has only this one left to start.
  toilet->m_SecondChatPre = "1_ToiletPre";
  toilet->m_SecondChatID = "1_007";
  Watch("1_005");
  Watch("1_006");
  DataMgr::SaveDo("1_ToiletPre");
  toilet->Open();
  // Here the sound comes at once on Open, with no repeat wait before it. The game block outlasts
  // the sound and is lifted only after the paragraph has closed.
  EXPECT_EQ(Plays("toilet_water"), 1u);
  EXPECT_TRUE(UIBlocked());
  EXPECT_TRUE(GameBlocked());
  Advance(0.6);
  ASSERT_TRUE(Window_Chat::isOpen);
  EXPECT_EQ(Chat()->m_ParagraphId, "1_007");
  Chat()->Close();
  Step();
  EXPECT_FALSE(GameBlocked());
  EXPECT_TRUE(GameDataManager::GetOpreationData("WatchChat1_007"));
}

// ---- the compartment --------------------------------------------------------------------------

TEST_F(Chapter1PanelsTest, CompartmentZoomsInUntilItsEntryOperationIsDoneThenOpensPlainly) {
  auto* room = MakePanel<M1_7_CompartmentPanel>("M1_7_Compartment");
  room->m_Touch = room->gameObject()->AddComponent<engine::Canvas>();
  engine::GameObject* maskGo = Element("Mask", room->gameObject()->transform());
  auto* maskImage = maskGo->AddComponent<engine::Image>();
  room->m_MaskImg = engine::RectTransform::Of(maskGo);
  // Start values for the zoom: the mask grows from 0.5 to 1 while the room goes to 2. Starting
  // away from the target makes the final check prove a movement.
  room->m_MaskImg->SetLocalScale({0.5f, 0.5f, 1});
  engine::GameObject* firstGo = Element("FirstEnter", room->gameObject()->transform());
  auto* first = firstGo->AddComponent<OperationBase>();
  first->m_OperationName = "1_CompartmentEnter";
  // Hidden first, so that finding it active later shows the entry zoom switched it on.
  firstGo->SetActive(false);
  room->m_FirstEnter = first;
  room->m_OpenChatID = {"1_005"};
  room->Init();

  room->Open();
  EXPECT_TRUE(UIBlocked());
  EXPECT_FALSE(maskImage->raycastTarget);
  // Checked in two stages: by 0.3 seconds the room's touch canvas is off, and by 2.4 seconds in
  // all the zoom is over, the entry operation is shown and input is free again.
  Advance(0.3);
  EXPECT_FALSE(room->m_Touch->enabled());
  Advance(2.1);
  EXPECT_TRUE(maskImage->raycastTarget);
  EXPECT_TRUE(firstGo->activeSelf());
  EXPECT_FALSE(UIBlocked());
  EXPECT_NEAR(room->gameObject()->transform()->localScale().x, 2.0f, 1e-3);
  EXPECT_NEAR(room->m_MaskImg->localScale().x, 1.0f, 1e-3);

  DataMgr::SaveDo("1_CompartmentEnter");
  // The first visit left the room at scale 2. Back at 1, a second zoom would show up in the last
  // check, 2.5 seconds being longer than the first one was given.
  room->gameObject()->transform()->SetLocalScale({1, 1, 1});
  room->Open();
  EXPECT_TRUE(maskImage->raycastTarget);
  Advance(2.5);
  EXPECT_NEAR(room->gameObject()->transform()->localScale().x, 1.0f, 1e-3);
}

// ---- the gazebo and the art classroom ---------------------------------------------------------

TEST_F(Chapter1PanelsTest, GazeboSecondTouchLayerOnAtOnceOffAfterAPause) {
  auto* gazebo = MakePanel<M1_5_GazeboPanel>("M1_5_Gazebo");
  gazebo->m_Touch = gazebo->gameObject()->AddComponent<engine::Canvas>();
  gazebo->m_Touch2 = Element("Touch2", gazebo->gameObject()->transform())->AddComponent<engine::Canvas>();
  // Switching off is uneven: the first canvas goes at once, while the second stays on through a
  // short pause and is off by 0.35 seconds. Switching on brings the second back in the same call.
  gazebo->SwitchTouch(false);
  EXPECT_FALSE(gazebo->m_Touch->enabled());
  EXPECT_TRUE(gazebo->m_Touch2->enabled());
  Advance(0.35);
  EXPECT_FALSE(gazebo->m_Touch2->enabled());
  gazebo->SwitchTouch(true);
  EXPECT_TRUE(gazebo->m_Touch2->enabled());
}

TEST_F(Chapter1PanelsTest, GazeboTakesItsSecondMaterialOnceItsKeyIsDone) {
  auto* gazebo = MakePanel<M1_5_GazeboPanel>("M1_5_Gazebo");
  gazebo->m_Postprocess = gazebo->gameObject()->AddComponent<ComponentLightingPostprocess>();
  auto start = Mat("start");
  PostprocessMgr* post = Post();
  ASSERT_NE(post, nullptr);
  const auto mainBefore = post->m_MainBgMaterial;
  gazebo->m_Postprocess->m_Material = start;
  gazebo->m_Material = Mat("after");
  gazebo->m_PreOp = "1_GazeboLit";
  // Opened twice around the saving of the key: the first Open must keep the starting material, the
  // second must swap it, so the key is read on each Open and not just once.
  gazebo->Open();
  EXPECT_EQ(gazebo->m_Postprocess->m_Material, start);
  DataMgr::SaveDo("1_GazeboLit");
  gazebo->Open();
  EXPECT_EQ(gazebo->m_Postprocess->m_Material, gazebo->m_Material);
}

TEST_F(Chapter1PanelsTest, ArtClassroomCompletesItsOperationsAtTheEndOfItsOpening) {
  auto* art = MakePanel<M1_9_ArtClassRoomPanel>("M1_9_Art");
  auto* a = MakeOp("1_ArtA");
  auto* b = MakeOp("1_ArtB");
  art->m_Operations = {a, b};
  // One operation is already done and the other isn't, so the pass over m_Operations meets both
  // states. Afterwards 1_ArtA must be done too and m_Value must give "1".
  DataMgr::SaveDo("1_ArtB");
  art->ChatEnd();
  Advance(1.5);
  EXPECT_TRUE(DataMgr::IsDo("1_ArtA"));
  EXPECT_EQ(art->m_Value(), "1");
}

TEST_F(Chapter1PanelsTest, ElinePanelDeliversItsThreadOnEntryOnce) {
  auto* corridor = MakePanel<M1_4_Panel>("M1_4_Corridor");
  auto* pop = Element("ElinePop", corridor->gameObject()->transform())->AddComponent<ElinePop>();
  // m_NeedOp gates the delivery and m_OpName records it. The corridor's first Open comes before
  // the needed key and must write nothing; the second, after it, must deliver.
  pop->m_NeedOp = "1_ElineNeed";
  pop->m_OpName = "1_ElineGiven";
  pop->m_PhoneChatID = "1_002";
  corridor->m_PhoneEvent = pop;
  corridor->Open();
  EXPECT_FALSE(DataMgr::IsDo("1_ElineGiven"));
  DataMgr::SaveDo("1_ElineNeed");
  corridor->Open();
  EXPECT_TRUE(DataMgr::IsDo("1_ElineGiven"));
}

}  // namespace

namespace {

// A room's title stands on its plate wherever the title goes, and the plate goes with it.
TEST_F(Chapter1PanelsTest, ATitlesPlateShowsStandsAndScalesAsItsTitleDoes) {
  // Plate and title are siblings with different sizes, so the plate has to copy the title's
  // placement; it can't inherit it from a parent.
  engine::GameObject* plateObject = Element("PlacePlate", chapter->transform(), {300, 64});
  auto* plate = plateObject->AddComponent<engine::Image>();
  auto* title = Element("Place", chapter->transform(), {360, 80})->AddComponent<engine::Text>();
  title->SetText("书房");
  title->gameObject()->AddComponent<SceneTitle>()->m_Plate = plate;
  Step();
  EXPECT_TRUE(plate->enabled());

  // A close-up's zoom leaves the title in place at its own size: the plate stays under it.
  title->rectTransform()->SetPosition({12, 34, 0});
  title->rectTransform()->SetLocalScale({0.5f, 0.5f, 1});
  Step();
  EXPECT_NEAR(plate->rectTransform()->position().x, 12, 1e-4f);
  EXPECT_NEAR(plate->rectTransform()->position().y, 34, 1e-4f);
  EXPECT_NEAR(plate->rectTransform()->localScale().x, 0.5f, 1e-6f);

  // Only the Text component is switched off, not its object. The plate has to follow the
  // component's enabled state, in both directions.
  title->SetEnabled(false);  // a scene opened over the room shows its own title alone
  Step();
  EXPECT_FALSE(plate->enabled());
  title->SetEnabled(true);
  Step();
  EXPECT_TRUE(plate->enabled());
  // The Text is still enabled here, so an empty string must hide the plate by itself.
  title->SetText("");  // no name, no plate
  Step();
  EXPECT_FALSE(plate->enabled());
}

}  // namespace
