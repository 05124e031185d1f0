// The main window's template and operations set in a chapter template: every field reaches
// its class, nothing is reported.
#include "engine/templates/template.h"
#include "foundation/asset_bundle_manager.h"
#include "phone/phone_chats_window.h"
#include "phone/phone_clue_window.h"
#include "phone/phone_mail_window.h"
#include "puzzles/lock_base.h"
#include "scenes/bag_compound.h"
#include "scenes/operation_group.h"
#include "scenes/window_item_hint.h"
#include "tests/scenes/scene_fixture.h"

namespace {

using scenes_testing::SceneFixture;

// The components refer to each other by child name. The drawer names Group, which stands after it
// in the list, and Group names the drawer back, so loading has to cope with a reference to an
// object further on and with a circle. A child that is renamed here must be renamed in each ref
// that leads to it.
constexpr const char* kChapterRoot = R"({"name": "OpsRoot", "rect": {"size": [640, 1136]},
  "components": [],
  "children": [
    {"name": "Lamp", "components": [{"type": "OperationBase", "m_OperationName": "M1_Lamp"}]},
    {"name": "Lock", "components": [{"type": "LockBase", "m_OpreationName": "M1_Lock"}]},
    {"name": "Shade", "components": [{"type": "Image"}]},
    {"name": "Drawer", "components": [
      {"type": "OperationBase", "m_OperationName": "M1_Drawer", "m_DeleteOperationName": "M1_Lamp",
       "isTweenFirstRun": true, "m_BeforChat": "1_001", "m_EndChat": "1_005",
       "m_SelectItem": {"m_ItemName": "M1_SpareKey", "m_IsUseDelete": true, "m_FailedTopTextId": "t1"},
       "m_GetItemNames": ["M1_Note"], "m_DeleteItemNames": ["M1_Oil"],
       "m_DeleteItems": [{"m_ItemName": "M1_Teacup",
                          "m_OperationCompletes": [{"ref": "Lamp", "type": "OperationBase"}],
                          "m_LockCompletes": [{"ref": "Lock", "type": "LockBase"}],
                          "m_KeyCompletes": ["M1_Key"]}],
       "m_HideImages": [{"ref": "Shade", "type": "Image"}],
       "m_ObjActiveTrue": [{"ref": "Shade"}],
       "m_AnimBeforAction": {"m_ObjActiveFalse": [{"ref": "Shade"}]},
       "m_AfterInit": [{"ref": "Lamp", "type": "GameBase"}],
       "m_CompleteCall": {"m_CallBackEvent": [{"target": {"ref": "Group", "type": "OperationGroup"},
                                               "method": "On_Complete"}]}}]},
    {"name": "Group", "components": [
      {"type": "OperationGroup", "m_OperationName": "M1_Group",
       "m_OperationBase": [{"ref": "Lamp", "type": "OperationBase"}, {"ref": "Drawer", "type": "OperationBase"}],
       "m_LockBase": [{"ref": "Lock", "type": "LockBase"}], "m_DeleteItemNames": ["M1_Lamp"]}]}]})";

class TemplatesTest : public SceneFixture {
 public:
  // Adds to the fixture's own list instead of replacing it, so those templates stay loadable
  // beside OpsRoot. The name given here is the one the second test asks the chapter1_prefabs
  // bundle for.
  std::vector<std::pair<std::string, std::string>> ChapterTemplates() override {
    auto templates = SceneFixture::ChapterTemplates();
    templates.emplace_back("OpsRoot", kChapterRoot);
    return templates;
  }
};

TEST_F(TemplatesTest, TheMainWindowTemplateLoadsWithoutAReport) {
  auto tmpl = AssetBundleManager::Instance()->LoadAsset<engine::Template>("prefabs", "Window_Main");
  ASSERT_NE(tmpl, nullptr);
  // The capture starts before the copy is made, because a field that finds no place is reported
  // while Instantiate runs. Both counts are read before the test goes on to use the window.
  engine::LogCapture log;
  engine::GameObject* copy = engine::Instantiate(tmpl, Layer(Depth::Down));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
  auto* window = copy->GetComponent<Window_Main>();
  ASSERT_NE(window, nullptr);
  // The members have different handle types, so each is reduced to a bool to fit one list. A
  // failure here says that some reference is unset but not which one. A new reference in the
  // window's template is covered only once it is added to this list.
  for (bool set : {static_cast<bool>(window->m_CSBg), static_cast<bool>(window->m_CSIcon),
                   static_cast<bool>(window->m_ScroolRect), static_cast<bool>(window->m_VerticalTrans),
                   static_cast<bool>(window->m_BagItemPrefab), static_cast<bool>(window->m_WindowItemHint),
                   static_cast<bool>(window->m_Phone), static_cast<bool>(window->m_PhoneTrans),
                   static_cast<bool>(window->m_GoldNum), static_cast<bool>(window->_bagCompound),
                   static_cast<bool>(window->m_PhoneRectTrans), static_cast<bool>(window->RedLight),
                   static_cast<bool>(window->m_PhoneAnimator), static_cast<bool>(window->m_TipsLightAnim),
                   static_cast<bool>(window->m_ClickEffectTrans), static_cast<bool>(window->m_MapBtn)})
    EXPECT_TRUE(set);
  EXPECT_EQ(window->m_Phone.As<Window_Phone>()->gameObject()->parent(), window->m_PhoneTrans->gameObject())
      << "the phone slides with its rectangle";
  EXPECT_NE(window->m_Phone.As<Window_Phone>()->m_PhoneClueWindow, nullptr);
  EXPECT_NE(window->m_Phone.As<Window_Phone>()->m_PhoneMailWindow, nullptr);
  EXPECT_NE(window->m_Phone.As<Window_Phone>()->m_PhoneChatsWindow, nullptr);
  // Removed at once, without waiting for a frame to pass, so the second main window does not stay
  // on the layer after the test.
  engine::DestroyImmediate(copy);
}

// Works in two halves: first the fields are compared with the template as loaded, then most of the
// drawer's texts and item names are emptied and its completion is run to see the event arrive at
// the group. The comparisons must stay ahead of the clearing.
TEST_F(TemplatesTest, AnOperationSetInAChapterTemplateGetsEveryField) {
  auto tmpl = AssetBundleManager::Instance()->LoadAsset<engine::Template>("chapter1_prefabs", "OpsRoot");
  ASSERT_NE(tmpl, nullptr);
  engine::LogCapture log;
  engine::GameObject* ops = engine::Instantiate(tmpl, chapter->transform());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
  // These four are looked up under the new copy, so the pointer comparisons below pass only when a
  // reference leads to this copy's own component.
  auto* lamp = ops->FindChild("Lamp")->GetComponent<OperationBase>();
  auto* drawer = ops->FindChild("Drawer")->GetComponent<OperationBase>();
  auto* lock = ops->FindChild("Lock")->GetComponent<LockBase>();
  auto* group = ops->FindChild("Group")->GetComponent<OperationGroup>();
  // Fatal, since the pointers are dereferenced from here on.
  ASSERT_TRUE(lamp && drawer && lock && group);
  EXPECT_EQ(drawer->m_DeleteOperationName, "M1_Lamp");
  EXPECT_TRUE(drawer->isTweenFirstRun);
  EXPECT_EQ(drawer->m_SelectItem.m_ItemName, "M1_SpareKey");
  EXPECT_TRUE(drawer->m_SelectItem.m_IsUseDelete);
  EXPECT_EQ(drawer->m_SelectItem.m_FailedTopTextId, "t1");
  // The size is asserted, not just expected, because a test that went on with an empty list would
  // index past its end on the next line.
  ASSERT_EQ(drawer->m_DeleteItems.size(), 1u);
  EXPECT_EQ(drawer->m_DeleteItems[0].m_OperationCompletes.at(0), lamp) << "remapped to the copy";
  EXPECT_EQ(drawer->m_DeleteItems[0].m_LockCompletes.at(0), lock);
  EXPECT_EQ(drawer->m_DeleteItems[0].m_KeyCompletes, std::vector<std::string>{"M1_Key"});
  EXPECT_EQ(drawer->m_AnimBeforAction.m_ObjActiveFalse.size(), 1u);
  // The template asks for a GameBase while the lamp carries an OperationBase, so this also shows
  // that a reference by base type finds the derived component.
  EXPECT_EQ(drawer->m_AfterInit.at(0).Get(), lamp);
  EXPECT_EQ(group->m_OperationBase.size(), 2u);
  EXPECT_EQ(group->m_DeleteItemNames, std::vector<std::string>{"M1_Lamp"});

  // The drawer's completion event reaches the group, which completes 0.05 s later.
  DataMgr::SaveDo("M1_Lamp");
  // With the lamp and the lock done, the drawer is the group's one member left. Completing it
  // would finish the group, but m_DeleteOperationName also sets M1_Lamp back, so the members end
  // as lamp undone, lock done, drawer done.
  DataMgr::SaveDo("M1_Lock");
  // Emptied so that the completion has no paragraph to play and no chosen item to ask for.
  // m_DeleteItems, the image and object lists and m_CompleteCall keep what the template gave them.
  drawer->m_BeforChat.clear();
  drawer->m_EndChat.clear();
  drawer->m_SelectItem.m_ItemName.clear();
  drawer->m_GetItemNames.clear();
  drawer->m_DeleteItemNames.clear();
  // The group is initialised before the drawer completes, so it is ready when the drawer's event
  // calls On_Complete.
  group->Init();
  drawer->DoCompleteTween();
  // Twice the group's 0.05 s delay, so a group that was going to complete would have done so
  // before the checks.
  Advance(0.1);
  EXPECT_EQ(drawer->m_Value(), 1);
  // Read as a string with an empty default, which tells a key written back to 0 from a key that
  // holds nothing.
  EXPECT_EQ(DataMgr::GetString("M1_Lamp", ""), "0") << "the drawer returned the lamp's key to 0";
  EXPECT_FALSE(DataMgr::IsDo("M1_Group")) << "so the group finds a member undone";
}

}  // namespace
