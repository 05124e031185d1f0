// A step's gesture as a finger makes it: a tap where its object shows, a drag or a stroke, the
// bag's items held, shown and combined, a lock's parts touched in turn.
#include "game/chapter_play.h"

#include <cmath>
#include <optional>
#include <vector>

#include "engine/ui/event_system.h"
#include "engine/ui/test_driver.h"
#include "game/chapter_play_parts.h"
#include "scenes/window_main.h"
#include "ui/ui_root.h"

// The runner's shared pieces (chapter_play_parts.h).
using namespace chapter_play;

namespace {
// Four strokes to and fro, a brush's width apart, over a 200-point square picture to wipe.
const std::vector<engine::Vector2> kWipe = {{-90, -75}, {90, -75}, {90, -25}, {-90, -25},
                                            {-90, 25},  {90, 25},  {90, 75},  {-90, 75}};
// Along the garden wall.
const std::vector<engine::Vector2> kTelescope = {{0, 0}, {60, 0}};
// The clock's hour hand from twelve (taken below the minute hand's tip) round to eight, let
// go over the drawn 8: points at 50 and 80 units from the dial's centre, at 90, 160 and 210
// degrees.
const std::vector<engine::Vector2> kEight = {{0, 50}, {-75.18f, 27.36f}, {-69.28f, -40.0f}};
}  // namespace

const std::vector<engine::Vector2>* ChapterPlay::Stroke(const std::string& name) {
  if (name == "wipe") return &kWipe;
  if (name == "telescope") return &kTelescope;
  if (name == "eight") return &kEight;
  return nullptr;
}

bool ChapterPlay::DoGesture(const RoadStep& step, const Outcome& then, double& settle) {
  const std::string& object = step.object;
  const std::string& with = step.with;
  auto find = [this, object] { return Resolve(object); };
  bool ok = true;
  switch (step.gesture) {
    case Gesture::Wait: settle = 0; break;
    case Gesture::Tap: ok = TapWhenShown(find, then.within); break;
    case Gesture::TapIf: ok = TapWhenShown(find, then.within, true, [&] { return AllHold(then); }); break;
    case Gesture::TapUntil: {
      const double gap = Seconds(with, 1.5);
      ok = false;
      for (double spent = 0; spent < then.within && !ok; spent += gap) {
        if (AllHold(then)) {
          ok = true;
          break;
        }
        engine::GameObject* go = find();
        engine::UiTestDriver finger(world_, frame_);
        if (const auto aim = go ? finger.AimAt(go) : engine::UiTestDriver::Aim{}) finger.Tap(aim.point);
        else why_ = go ? aim.fault : "nothing named " + object + " shows";
        Settle(gap);
      }
      ok = ok || AllHold(then);
      settle = 0;
      break;
    }
    case Gesture::Use: ok = Hold(with) && TapWhenShown(find, then.within); break;
    case Gesture::Hand:
      ok = with.empty() ? EmptyHand() : Hold(with);
      settle = 0.3;
      break;
    case Gesture::Bag: ok = TapBagItem(object); break;
    case Gesture::Parts: ok = TapLockParts(then.object, with); break;
    case Gesture::Drag: {
      const auto* stroke = Stroke(with);
      ok = stroke && WaitFor([&] { return Resolve(object) != nullptr; }, then.within) &&
           DragThrough(Resolve(object), *stroke);
      if (!stroke) why_ = "no stroke " + with;
      break;
    }
    case Gesture::DragOnto: ok = DragOnto(Resolve(object), Resolve(with)); break;
    case Gesture::Compound: ok = Compound(with); break;
    case Gesture::Thread:
      ok = ReadThread(object, with);
      settle = 0;
      break;
    case Gesture::Board:
      ok = ReasonBoard();
      settle = 0;
      break;
    case Gesture::Read: {
      auto* text = then.object ? then.object->GetComponent<engine::Text>() : nullptr;
      if (!text) {
        why_ = object + " holds no text";
        ok = false;
        break;
      }
      if (!Legible(then.object, why_)) {
        ok = false;
        break;
      }
      std::vector<std::string>& digits = answers_[with];
      digits.clear();
      for (char ch : text->VisibleText())
        if (ch >= '0' && ch <= '9') digits.emplace_back(1, ch);
      std::string shown;
      for (const std::string& d : digits) shown += d;
      say_("  read " + shown + " on " + object);
      settle = 0;
      break;
    }
    case Gesture::Marks: {
      std::vector<std::string> marks = ReadMarks(object, then.within);
      ok = !marks.empty();
      std::string shown;
      for (const std::string& m : marks) shown += " " + m;
      if (ok) say_("  read on " + object + "0..:" + shown);
      answers_[with] = std::move(marks);
      settle = 0;
      break;
    }
    case Gesture::Skip: ok = SkipTutorial(); break;
    case Gesture::Close: {
      UIRoot* root = UIRoot::Instance();
      engine::GameObject* back = root ? root->m_Back.Get() : nullptr;
      ok = TapWhenShown(back, then.within);
      break;
    }
    case Gesture::CloseBag: ok = TapWhenShown([this] { return world_.Find("BagPopClose"); }, then.within); break;
  }
  return ok;
}

bool ChapterPlay::TapBagItem(const std::string& item, bool answer) {
  // The slot's button is its "Trigger" child.
  return TapWhenShown(
      [item]() -> engine::GameObject* {
        Window_Main* main = Window_Main::GetWindow();
        BagItem* slot = main ? main->GetItemByName(item) : nullptr;
        if (!slot) return nullptr;
        engine::GameObject* trigger = slot->gameObject()->FindChild("Trigger");
        return trigger ? trigger : slot->gameObject();
      },
      5, answer);
}

bool ChapterPlay::Hold(const std::string& item) {
  Window_Main* main = Window_Main::GetWindow();
  if (!main) return false;
  for (int i = 0; i < 4; ++i) {
    BagItem* selected = main->m_SelectedItem();
    const bool held = selected && selected->m_Info() && selected->m_Info()->m_ItemName == item;
    if (held && !main->IsOpenItemHint()) return true;
    // The panel of the item just taken, or opened by a second tap, lies over the scene: a tap
    // beside it closes it and leaves the item in hand.
    if (main->IsOpenItemHint()) {
      if (!CloseItemPanel()) return false;
      continue;
    }
    if (!TapBagItem(item)) return false;
    Frames(0.5);
  }
  BagItem* selected = main->m_SelectedItem();
  why_ = item + (selected && selected->m_Info() ? " not selected: " + selected->m_Info()->m_ItemName : " not selected");
  return false;
}

bool ChapterPlay::EmptyHand() {
  Window_Main* main = Window_Main::GetWindow();
  if (!main) return false;
  // A tap on the selected item opens its hint, the next closes it and lets the item go.
  for (int i = 0; i < 3; ++i) {
    BagItem* selected = main->m_SelectedItem();
    if (!main->IsSelectItem() && !main->IsOpenItemHint()) return true;
    if (!selected || !selected->m_Info() || !TapBagItem(selected->m_Info()->m_ItemName)) return false;
    Frames(0.5);
  }
  return !main->IsSelectItem() && !main->IsOpenItemHint();
}

bool ChapterPlay::CloseItemPanel() {
  Window_Main* main = Window_Main::GetWindow();
  if (!main || !main->IsOpenItemHint()) return true;
  // The shade around the panel: a finger touches it where it shows, beside the panel.
  engine::GameObject* beside = main->gameObject()->FindPath("ItemHint/Outside");
  if (!beside || !TapWhenShown(beside, 3, false)) {
    if (!beside) why_ = "the item's panel has no shade beside it";
    return false;
  }
  Frames(0.3);
  return !main->IsOpenItemHint();
}

bool ChapterPlay::Compound(const std::string& items) {
  for (const std::string& item : Split(items, ' ')) {
    if (!TapBagItem(item)) return false;
    Settle(1);
  }
  if (!TapWhenShown([this] { return world_.Find("CompoundBtn"); }, 5)) return false;
  Settle(2);
  if (Shows(world_.Find("Take"))) TapWhenShown([this] { return world_.Find("Take"); }, 3);
  return true;
}

bool ChapterPlay::TapLockParts(engine::GameObject* container, const std::string& parts) {
  if (!container) {
    why_ = "the lock is not open";
    return false;
  }
  engine::Ref<engine::GameObject> holder(container);
  // Entry i of an answer read before, empty when there is none.
  auto entry = [this](const PartToken& token) -> std::string {
    auto it = answers_.find(token.answer);
    return it != answers_.end() && token.index >= 0 && token.index < static_cast<int>(it->second.size())
               ? it->second[static_cast<size_t>(token.index)]
               : "";
  };
  // Each tap: the part, and for a part turned to a value, what it must show once turned.
  struct Touch {
    std::string part, until;
  };
  std::vector<Touch> taps;
  for (const std::string& text : Split(parts, ' ')) {
    const std::optional<PartToken> token = ParsePartToken(text, why_);
    if (!token) return false;
    switch (token->kind) {
      case PartToken::Kind::Once: taps.push_back({token->part, ""}); break;
      case PartToken::Kind::Times:
      case PartToken::Kind::TimesRead: {
        const int n = token->kind == PartToken::Kind::Times ? token->times : Number(entry(*token), -1);
        if (n < 0) {
          why_ = "no count read for " + text;
          return false;
        }
        for (int i = 0; i < n; ++i) taps.push_back({token->part, ""});
        break;
      }
      case PartToken::Kind::UntilShows: {
        const std::string value = entry(*token);
        if (value.empty()) {
          why_ = "nothing read for " + text;
          return false;
        }
        taps.push_back({token->part, value});
        break;
      }
      case PartToken::Kind::PerEntry: {
        const std::string& prefix = token->part;
        auto it = answers_.find(token->answer);
        if (it == answers_.end() || it->second.empty()) {
          why_ = "nothing read for " + text;
          return false;
        }
        for (const std::string& value : it->second) {
          if (Number(value, -1) >= 0) {
            taps.push_back({prefix + value, ""});
            continue;
          }
          // The part that shows what was read: the key labelled with the note, the button of
          // the colour (the same picture).
          std::string match;
          for (int k = 0; match.empty(); ++k) {
            engine::GameObject* part = container->FindPath(prefix + std::to_string(k));
            if (!part) break;
            if (part->activeInHierarchy() && ShownOn(part) == value) match = prefix + std::to_string(k);
          }
          if (match.empty()) {
            why_ = "no part " + prefix + "<n> of the lock shows " + value;
            return false;
          }
          taps.push_back({match, ""});
        }
        break;
      }
    }
  }
  auto find = [holder](const std::string& part) {
    return [holder, part]() -> engine::GameObject* {
      engine::GameObject* go = holder.Get();
      engine::GameObject* p = go ? go->FindPath(part) : nullptr;
      return p && p->activeInHierarchy() ? p : nullptr;
    };
  };
  for (const Touch& t : taps) {
    if (t.until.empty()) {
      if (!TapWhenShown(find(t.part), 5)) {
        why_ = t.part + ": " + why_;
        return false;
      }
      Frames(0.4);
      continue;
    }
    // A wheel is turned until it shows its value (ten values: never more than nine turns),
    // or until what its last turn opened lies over it.
    std::string shown = ShownOn(find(t.part)());
    if (shown.empty()) {
      why_ = t.part + " cannot be read: " + why_;
      return false;
    }
    for (int turn = 0; turn < 12 && !shown.empty() && shown != t.until; ++turn) {
      if (!TapWhenShown(find(t.part), 5)) {
        why_ = t.part + ": " + why_;
        return false;
      }
      Frames(0.4);
      shown = ShownOn(find(t.part)());
    }
    if (!shown.empty() && shown != t.until) {
      why_ = t.part + " shows " + shown + ", never " + t.until;
      return false;
    }
  }
  return true;
}

bool ChapterPlay::DragThrough(engine::GameObject* space, const std::vector<engine::Vector2>& points) {
  if (!space || points.size() < 2) return false;
  engine::Canvas::ForceUpdateCanvases();
  // The canvas's event camera maps the interface onto the screen.
  engine::Camera* camera = nullptr;
  for (engine::GameObject* g = space; g && !camera; g = g->parent())
    if (auto* canvas = g->GetComponent<engine::Canvas>(); canvas && canvas->isActiveAndEnabled())
      camera = canvas->eventCamera();
  auto screen = [&](engine::Vector2 p) {
    return engine::RectTransformUtility::WorldToScreenPoint(camera, space->transform()->TransformPoint({p.x, p.y, 0}));
  };
  std::vector<engine::Vector2> path;
  for (engine::Vector2 p : points) path.push_back(screen(p));
  // The drag begins once the pointer is past the threshold, and the grip is taken there: the
  // pointer leads by that much, and ends as far beyond the last point.
  auto along = [](engine::Vector2 from, engine::Vector2 to) {
    const engine::Vector2 d = to - from;
    const float n = std::sqrt(d.x * d.x + d.y * d.y);
    return n > 0 ? engine::Vector2{d.x / n, d.y / n} : engine::Vector2{0, 0};
  };
  const float lead =
      static_cast<float>(engine::EventSystem::current() ? engine::EventSystem::current()->pixelDragThreshold : 10) + 1;
  std::vector<engine::Vector2> moves{path.front()};
  const engine::Vector2 first = along(path[0], path[1]);
  moves.push_back(path.front() + engine::Vector2{first.x * lead, first.y * lead});
  for (size_t i = 1; i < path.size(); ++i)
    for (int k = 1; k <= 4; ++k) moves.push_back(engine::Vector2::LerpUnclamped(path[i - 1], path[i], k / 4.0f));
  const engine::Vector2 last = along(path[path.size() - 2], path.back());
  moves.push_back(path.back() + engine::Vector2{last.x * lead, last.y * lead});
  engine::UiTestDriver finger(world_, frame_);
  if (!finger.DragThrough(space, moves)) {
    why_ = finger.lastFault();
    return false;
  }
  Frames(0.4);
  return true;
}

bool ChapterPlay::DragOnto(engine::GameObject* piece, engine::GameObject* target) {
  engine::UiTestDriver finger(world_, frame_);
  engine::Rect to;
  const auto aim = piece ? finger.AimAt(piece) : engine::UiTestDriver::Aim{};
  if (!aim || !target || !engine::UiTestDriver::ScreenRectOf(target, to)) {
    why_ = piece ? (aim ? "nothing to lay it on" : aim.fault) : "no piece";
    return false;
  }
  // Held where it was taken: the piece's centre comes onto the target's.
  engine::Rect from;
  engine::UiTestDriver::ScreenRectOf(piece, from);
  const engine::Vector2 grip = aim.point - from.center();
  std::vector<engine::Vector2> moves{aim.point};
  const engine::Vector2 end = to.center() + grip;
  const engine::Vector2 d = end - aim.point;
  const float n = std::sqrt(d.x * d.x + d.y * d.y);
  const float lead =
      static_cast<float>(engine::EventSystem::current() ? engine::EventSystem::current()->pixelDragThreshold : 10) + 1;
  const engine::Vector2 dir = n > 0 ? engine::Vector2{d.x / n, d.y / n} : engine::Vector2{0, 0};
  moves.push_back(aim.point + engine::Vector2{dir.x * lead, dir.y * lead});
  for (int k = 1; k <= 8; ++k) moves.push_back(engine::Vector2::LerpUnclamped(aim.point, end, k / 8.0f));
  moves.push_back(end + engine::Vector2{dir.x * lead, dir.y * lead});
  if (!finger.DragThrough(piece, moves)) {
    why_ = finger.lastFault();
    return false;
  }
  Frames(0.4);
  return true;
}
