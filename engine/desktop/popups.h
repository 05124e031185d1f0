#pragma once
// The window's own pop-ups: questions the phone's system would ask (alerts, permission
// dialogs, web pages), one at a time over the game, each with its buttons; and a loading
// banner. While a pop-up shows, it takes the pointer. The layer is the window renderer's
// overlay: drawn over the game as part of each frame, and again only where it changes.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/desktop/renderer.h"

namespace engine::desktop {

struct Popup {
  std::string title;
  std::string message;
  std::vector<std::string> buttons;        // at least one; "OK" when none are given
  std::function<void(int button)> answer;  // the index of the button pressed
  // A full-screen page of the phone over the game (an advert): the game stands still under it,
  // as it does when the phone puts another screen in front of it.
  bool holdsGame = false;
};

class PopupLayer : public UiOverlay {
 public:
  void Show(Popup popup);
  void SetBanner(std::string text) { banner_ = std::move(text); }
  const std::string& banner() const { return banner_; }

  bool active() const { return !queue_.empty(); }
  size_t pending() const { return queue_.size(); }
  const Popup* front() const { return queue_.empty() ? nullptr : &queue_.front(); }
  // True while the front pop-up holds the game still: the frames of the game wait for it.
  bool holdsGame() const { return !queue_.empty() && queue_.front().holdsGame; }
  // Answers the front pop-up with button `index`; false when there is none or no such button.
  bool Press(int index);
  // A press at window pixels (y down); true when the layer took it.
  bool Click(int x, int y);
  // The front pop-up's buttons as last drawn (window pixels, y down).
  struct ShownButton {
    std::string label;
    int x, y, w, h;
  };
  std::vector<ShownButton> ShownButtons() const;
  void Paint(UiRenderer& ui, int width, int height) override;

 private:
  struct Box {
    int x, y, w, h;
    bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
  };
  std::deque<Popup> queue_;
  std::vector<Box> buttons_;  // of the front pop-up, as last drawn
  Box panel_{0, 0, 0, 0};
  std::string banner_;
  // The front pop-up's text broken into lines, for the window width it was broken for.
  uint64_t serial_ = 0;  // new whenever the front pop-up may have changed
  uint64_t wrappedSerial_ = 0;
  int wrappedWidth_ = -1;
  std::vector<std::string> titleLines_, lines_;
};

// Splits UTF-8 text into lines no wider than `width` pixels, at spaces where it can and
// between any two characters otherwise (Chinese has no spaces).
std::vector<std::string> WrapText(const std::string& utf8, int width,
                                  const std::function<int(const std::string&)>& measure);

}  // namespace engine::desktop
