/*
 * Wraps text to a pixel width and runs a queue of modal pop-ups drawn over the game. Show appends
 * to the queue and Paint draws the front entry, recording where its buttons lie. Click looks up
 * those recorded boxes, so it can hit a button only after a Paint, and hands the index to Press,
 * which removes the entry and calls its answer. serial_ rises when Show or Press changes the
 * queue, which tells Paint that its wrapped lines are stale.
 */
#include "engine/desktop/popups.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace engine::desktop {

namespace {
// Byte length of the UTF-8 sequence starting with `c` (1 for stray bytes).
size_t SeqLen(unsigned char c) {
  if (c >= 0xF0 && c < 0xF8) return 4;
  // Bytes from 0xF8 up also land here and count as one, as do the continuation bytes that reach
  // the last return.
  if (c >= 0xE0) return c < 0xF0 ? 3 : 1;
  if (c >= 0xC0) return 2;
  return 1;
}

// Punctuation that closes what comes before it; a line never starts with it.
bool ClosesBefore(std::string_view ch) {
  static constexpr std::string_view kClosing[] = {"，", "。", "、", "？", "！", "；", "：", "）",
                                                  "」", "』", "》", "〉", "】", "…",  "”",  "’",
                                                  ",",  ".",  "?",  "!",  ";",  ":",  ")"};
  return std::find(std::begin(kClosing), std::end(kClosing), ch) != std::end(kClosing);
}

// Where the last UTF-8 character of `s` starts.
size_t LastCharStart(const std::string& s) {
  size_t at = s.size();
  // The index drops before each test, so it ends on the lead byte itself: for "a，", four bytes
  // long, it goes 3, 2, 1 and stops. An empty string gives 0.
  while (at > 0 && (static_cast<unsigned char>(s[--at]) & 0xC0) == 0x80) {
  }
  return at;
}

Color Rgba(int r, int g, int b, int a) { return Color{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
}  // namespace

std::vector<std::string> WrapText(const std::string& utf8, int width,
                                  const std::function<int(const std::string&)>& measure) {
  std::vector<std::string> out;
  size_t start = 0;
  // The bound includes the end, so text ending in a newline yields a last empty line, and empty
  // text yields one empty line.
  while (start <= utf8.size()) {
    const size_t nl = utf8.find('\n', start);
    const std::string para = utf8.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    std::string line;
    size_t lastSpace = std::string::npos;
    for (size_t i = 0; i < para.size();) {
      // A sequence cut short by the end of the paragraph is clipped to the bytes that are there.
      const size_t n = std::min(SeqLen(static_cast<unsigned char>(para[i])), para.size() - i);
      std::string next = line + para.substr(i, n);
      // An empty line takes its character however wide it is; without that, a width below one
      // character would loop forever.
      if (!line.empty() && measure(next) > width) {
        // The space that overflows becomes the break itself and is shown on neither line.
        if (para[i] == ' ') {
          out.push_back(line);
          line.clear();
          lastSpace = std::string::npos;
          i += n;
          continue;
        }
        // Breaks at the last space and carries the unfinished word over. With room for nine equal
        // characters, "the cat sat" overflows at the second "a": "the cat" is pushed and "s"
        // starts the next line.
        if (lastSpace != std::string::npos) {
          out.push_back(line.substr(0, lastSpace));
          line = line.substr(lastSpace + 1);
        } else {
          // Closing punctuation takes the character before it along to the new line.
          const size_t last = LastCharStart(line);
          // With room for two characters, "你好，" overflows at the comma: "你" is pushed and i steps
          // back three bytes, so the next line reads "好，". A line of a single character is pushed
          // whole, since carrying it along would leave an empty line and repeat without end.
          if (last > 0 && ClosesBefore(std::string_view(para).substr(i, n))) {
            out.push_back(line.substr(0, last));
            i -= line.size() - last;
          } else {
            out.push_back(line);
          }
          line.clear();
        }
        // The old index pointed into the line just pushed and means nothing in the new one.
        lastSpace = std::string::npos;
        continue;  // the character is placed again on the new line
      }
      if (para[i] == ' ') lastSpace = line.size();
      line = std::move(next);
      i += n;
    }
    out.push_back(line);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return out;
}

void PopupLayer::Show(Popup popup) {
  // Press accepts only the index of an existing button, so it could never remove a pop-up that had
  // none.
  if (popup.buttons.empty()) popup.buttons.push_back("OK");
  queue_.push_back(std::move(popup));
  ++serial_;
}

bool PopupLayer::Press(int index) {
  if (queue_.empty() || index < 0 || index >= static_cast<int>(queue_.front().buttons.size())) return false;
  // The pop-up leaves the queue and its boxes are cleared before the answer runs, so the answer
  // sees the queue without it and no click can hit its old buttons.
  Popup p = std::move(queue_.front());
  queue_.pop_front();
  buttons_.clear();
  ++serial_;
  // The answer may show the next pop-up.
  if (p.answer) p.answer(index);
  return true;
}

std::vector<PopupLayer::ShownButton> PopupLayer::ShownButtons() const {
  std::vector<ShownButton> out;
  if (queue_.empty()) return out;
  const Popup& p = queue_.front();
  // Empty until Paint has laid out the front pop-up, because Press clears the boxes.
  for (size_t i = 0; i < buttons_.size() && i < p.buttons.size(); ++i)
    out.push_back({p.buttons[i], buttons_[i].x, buttons_[i].y, buttons_[i].w, buttons_[i].h});
  return out;
}

bool PopupLayer::Click(int x, int y) {
  if (queue_.empty()) return false;
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (buttons_[i].Contains(x, y)) {
      // Press clears buttons_, so the loop must not go on after it.
      Press(static_cast<int>(i));
      return true;
    }
  return true;  // modal: the game under it sees nothing
}

void PopupLayer::Paint(UiRenderer& ui, int width, int height) {
  // A 1280 by 720 window gives 20; a shorter side under 432 stays at 12. Nearly all measures below
  // are multiples of this.
  const int unit = std::max(12, std::min(width, height) / 36);  // text size in pixels
  // Drawn before the dimming, so an open pop-up darkens the banner too.
  if (!banner_.empty()) {
    const int w = ui.MeasureLabel(banner_, unit) + unit * 2;
    ui.OverlayFill((width - w) / 2, height - unit * 4, w, unit * 2, Rgba(20, 20, 24, 220));
    ui.OverlayLabel(banner_, (width - w) / 2 + unit, height - unit * 4 + unit / 3, unit, Color::white());
  }
  if (queue_.empty()) return;
  const Popup& p = queue_.front();
  ui.OverlayFill(0, 0, width, height, Rgba(0, 0, 0, 140));
  const int boxW = std::min(width - unit * 2, unit * 26);
  const int inner = boxW - unit * 2;
  if (wrappedSerial_ != serial_ || wrappedWidth_ != width) {
    // Broken into lines once per pop-up and width, not on every frame.
    wrappedSerial_ = serial_;
    wrappedWidth_ = width;
    titleLines_ = p.title.empty() ? std::vector<std::string>{} : WrapText(p.title, inner, [&](const std::string& s) {
      return ui.MeasureLabel(s, unit, FontStyle::Bold);
    });
    lines_ = WrapText(p.message, inner, [&](const std::string& s) { return ui.MeasureLabel(s, unit); });
  }
  const int lineH = unit * 3 / 2;
  const int buttonH = unit * 2 + unit / 2;
  const int n = static_cast<int>(p.buttons.size());
  // Buttons side by side when they fit, else one under the other.
  int widest = 0;
  for (const auto& b : p.buttons) widest = std::max(widest, ui.MeasureLabel(b, unit) + unit * 2);
  // With a unit of 20 and inner at 480, two buttons of 100 need 220 and share a row.
  const bool row = n * widest + (n - 1) * unit <= inner;
  const int buttonsH = row ? buttonH : n * buttonH + (n - 1) * (unit / 2);
  // Must add up to the same steps as y takes below. At unit 20, one title line, two message lines
  // and a button row make 20 + 30 + 10 + 60 + 20 + 50 + 20 = 210.
  const int boxH = unit + static_cast<int>(titleLines_.size()) * lineH + (titleLines_.empty() ? 0 : unit / 2) +
                   static_cast<int>(lines_.size()) * lineH + unit + buttonsH + unit;
  // A box taller than the window starts at the top edge, so its title stays visible.
  const int bx = (width - boxW) / 2, by = std::max(0, (height - boxH) / 2);
  panel_ = {bx, by, boxW, boxH};
  ui.OverlayFill(bx, by, boxW, boxH, Rgba(246, 244, 238, 255));
  int y = by + unit;
  for (const auto& l : titleLines_) {
    const int w = ui.MeasureLabel(l, unit, FontStyle::Bold);
    ui.OverlayLabel(l, bx + (boxW - w) / 2, y, unit, Color{0.1f, 0.1f, 0.12f, 1}, FontStyle::Bold);
    y += lineH;
  }
  if (!titleLines_.empty()) y += unit / 2;
  for (const auto& l : lines_) {
    ui.OverlayLabel(l, bx + unit, y, unit, Color{0.2f, 0.2f, 0.22f, 1});
    y += lineH;
  }
  y += unit;
  // Rebuilt on each paint in the order of p.buttons, so a box's position is the index Press
  // expects.
  buttons_.clear();
  for (int i = 0; i < n; ++i) {
    Box b;
    if (row) {
      // Equal shares of the row, 230 each for two buttons at inner 480; the row test ensures this
      // is no less than the widest.
      const int w = (inner - (n - 1) * unit) / n;
      b = {bx + unit + i * (w + unit), y, w, buttonH};
    } else {
      b = {bx + unit, y + i * (buttonH + unit / 2), inner, buttonH};
    }
    buttons_.push_back(b);
    // The last button is blue and the others are grey.
    ui.OverlayFill(b.x, b.y, b.w, b.h, i == n - 1 ? Rgba(52, 110, 200, 255) : Rgba(120, 124, 132, 255));
    const int w = ui.MeasureLabel(p.buttons[i], unit);
    // Centres the label by taking its height as 4/3 of the unit: at 20, (50 - 26) / 2 puts it 12
    // below the button's top.
    ui.OverlayLabel(p.buttons[i], b.x + (b.w - w) / 2, b.y + (b.h - unit * 4 / 3) / 2, unit, Color::white());
  }
}

}  // namespace engine::desktop
