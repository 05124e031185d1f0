// Waiting on the screen and reading it: the window and panel open, what blocks a step and its
// answer, the frames a step waits, whether a text or an object can be read where it shows.
#include "game/chapter_play.h"

#include <vector>

#include "engine/ui/event_system.h"
#include "engine/ui/test_driver.h"
#include "game/chapter_play_parts.h"
#include "gamedata/language_manager.h"
#include "menus/window_tips.h"
#include "phone/phone_chats_window.h"
#include "phone/phone_clue_window.h"
#include "phone/window_chat.h"
#include "phone/window_phone.h"
#include "scenes/mission_base.h"
#include "scenes/mission_manager.h"
#include "scenes/window_main.h"
#include "ui/guide.h"
#include "ui/panel_base.h"
#include "ui/ui_root.h"
#include "ui/window_manager.h"

// The runner's shared pieces (chapter_play_parts.h).
using namespace chapter_play;

bool ChapterPlay::WindowOpen(int window) const {
  WindowManager* wm = WindowManager::Instance();
  WindowBase* w = wm ? wm->FindWindow(static_cast<WindowName>(window)) : nullptr;
  return w && w->gameObject()->activeInHierarchy();
}

std::string ChapterPlay::CurrentPanel() const {
  MissionBase* now = Now();
  PanelBase* panel = now ? now->m_CurrentPanel.Get() : nullptr;
  return panel && panel->IsOpen ? panel->name() : "";
}

bool ChapterPlay::AnswerWhatBlocks() {
  UIRoot* root = UIRoot::Instance();
  if (!root) return false;
  engine::UiTestDriver finger(world_, frame_);
  // An open phone is closed first: a hole's tap would reach whatever of it lies beneath.
  Window_Phone* phone = Window_Phone::Instance();
  if (phone && phone->IsOpen && phone->gameObject()->FindPath("Screen/Close")) {
    say_("  the phone: closed");
    return finger.TapOn(phone->gameObject()->FindPath("Screen/Close"));
  }
  Guide* mask = root->m_Guide.Get();
  // Holes pass the tap to what lies beneath: wait until the opening's cover has lifted.
  engine::Image* cover = root->m_Transition.Get();
  const bool covered = cover && cover->gameObject()->activeInHierarchy();
  if (mask && mask->gameObject()->activeInHierarchy() && !covered) {
    auto* rect = engine::RectTransform::Of(mask->gameObject());
    const engine::Vector3 world = rect->TransformPoint({mask->m_TargetPos.x, mask->m_TargetPos.y, 0});
    const engine::Vector2 screen = engine::RectTransformUtility::WorldToScreenPoint(nullptr, world);
    say_("  tutorial: " + std::string(mask->m_GuideType == 1 ? "drag" : "tap") + " in the hole of " +
         mask->m_OperationName);
    // The lit circle is what a person sees and touches; the mask hands the tap on from there.
    const bool done = mask->m_GuideType == 1 ? finger.Drag(screen, {screen.x, screen.y - 150}, 6) : finger.Tap(screen);
    if (!done) say_("  " + finger.lastFault());
    return done;
  }
  // A dialogue that a scene's chat component started leaves isOpen as it was: the window tells.
  if (Window_Chat::isOpen || WindowOpen(static_cast<int>(WindowName::Window_Chat))) {
    WindowManager* wm = WindowManager::Instance();
    WindowBase* chat = wm ? wm->FindWindow(WindowName::Window_Chat) : nullptr;
    if (chat) {
      // Under a cover (a fade, a clue's card) the finger waits for it to lift.
      const auto aim = finger.AimAt(chat->gameObject()->FindChild("ContentClick"));
      if (aim) return finger.Tap(aim.point);
      why_ = "the dialogue cannot be tapped: " + aim.fault;
    }
  }
  Window_Main* main = Window_Main::GetWindow();
  if (main && main->IsOpenItemHint()) {
    const bool closed = CloseItemPanel();
    say_(std::string("  the item's panel: closed by a tap beside it") + (closed ? "" : " (still open: " + why_ + ")"));
    return closed;
  }
  if (Window_Tips::isOpen) {
    say_("  the hint book: closed");
    return finger.TapOn("Btn_TipsClose");
  }
  return false;
}

bool ChapterPlay::WaitFor(const std::function<bool()>& done, double seconds) {
  const int frames = static_cast<int>(seconds / kFrame);
  for (int i = 0; i < frames; ++i) {
    if (done()) return true;
    // A handled tap has stepped a frame itself; the pause lets a typed line finish.
    if (i % 20 == 19) AnswerWhatBlocks();
    frame_();
  }
  return done();
}

void ChapterPlay::Settle(double seconds) {
  WaitFor([] { return false; }, seconds);
}

void ChapterPlay::Frames(double seconds) {
  for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) frame_();
}

bool ChapterPlay::TopTextShows(const std::string& id) const {
  UIRoot* root = UIRoot::Instance();
  LanguageManager* lang = LanguageManager::Instance();
  return root && root->m_TopText && lang && root->m_TopText->text == lang->GetText(id);
}

bool ChapterPlay::Legible(engine::GameObject* go, std::string& why) const {
  if (!go) {
    why = "nothing to read";
    return false;
  }
  engine::UiTestDriver finger(world_);
  const auto aim = finger.AimAt(go);
  if (aim) return true;
  // A text or a mark takes no taps of its own: it is read where it is drawn on the screen
  // with nothing but the picture it is written on in front of it.
  if (aim.fault.find("not on top") == std::string::npos) {
    why = aim.fault;
    return false;
  }
  const auto hits = world_.Service<engine::EventSystem>().RaycastAll(aim.point);
  const engine::GameObject* front = hits.empty() ? nullptr : hits.front().gameObject.Get();
  if (front && front != go && !go->IsChildOf(front)) {
    why = aim.fault;
    return false;
  }
  return true;
}

std::string ChapterPlay::ShownOn(engine::GameObject* go) const {
  if (!go || !go->activeInHierarchy()) return "";
  std::string why;
  // Words first: its own text, else the first of its parts that writes something.
  engine::Text* text = go->GetComponent<engine::Text>();
  if (!text || text->VisibleText().empty())
    for (engine::GameObject* child : go->children())
      if (auto* t = child->GetComponent<engine::Text>(); t && child->activeInHierarchy() && !t->VisibleText().empty()) {
        text = t;
        break;
      }
  if (text && !text->VisibleText().empty()) return Legible(text->gameObject(), why) ? text->VisibleText() : "";
  auto* image = go->GetComponent<engine::Image>();
  if (image && image->sprite && image->drawnColor().a > 0.9f && Legible(go, why)) return image->sprite->name();
  return "";
}

std::vector<std::string> ChapterPlay::ReadMarks(const std::string& prefix, double seconds) {
  // Read once every mark shows and nothing has changed for a second: a mark still being
  // written (a lamp's colour fading in, a note yet to ring) is not read half-way.
  constexpr double kStill = 1;
  std::vector<std::string> last;
  double still = 0;
  const int frames = static_cast<int>(seconds / kFrame);
  for (int i = 0; i < frames; ++i) {
    std::vector<std::string> now;
    bool all = true;
    for (int k = 0;; ++k) {
      engine::GameObject* mark = Resolve(prefix + std::to_string(k));
      if (!mark) break;
      now.push_back(ShownOn(mark));
      if (now.back().empty()) {
        all = false;
        Legible(mark, why_);
      }
    }
    if (now.empty()) why_ = "no mark " + prefix + "0 shows";
    still = all && !now.empty() && now == last ? still + kFrame : 0;
    if (still >= kStill) return now;
    last = std::move(now);
    if (i % 20 == 19) AnswerWhatBlocks();
    frame_();
  }
  if (why_.empty()) why_ = "the marks " + prefix + "0.. never all showed for a second";
  return {};
}
