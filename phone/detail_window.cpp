/*
 * Fills one popup either with a reveal (icon, title, perhaps a caption) or with a bare picture,
 * and lays out its parts around the frame. The reveals go through ShowFrame, while the picture is
 * sized by FitPicture. Both ways set the texts and the active close button first and then call
 * PlaceAround, which measures them. A reveal also leaves an action in m_Action, which Close takes
 * out and runs.
 */
#include "phone/detail_window.h"

#include <algorithm>
#include <utility>

#include "engine/media/sprite.h"
#include "gamedata/config_inference_data.h"
#include "gamedata/language_manager.h"

namespace {
// Around a frame of a given height: the title above it, the caption and the close button below,
// so that neither covers the picture (a result's tick sits at its foot).
constexpr float kTitleGap = 30;
constexpr float kTextGap = 40;
constexpr float kCloseGap = 46;
// Counted from the caption, not the frame: with a caption the close button stands 72 + 40 = 112
// under the frame, without one 46.
constexpr float kCloseBelowText = 72;
// The panel's margin around what it holds.
constexpr float kPanelMargin = 24;
// The panel stands in the middle of the phone's screen, raised where it would reach the board's
// reason buttons (their tops 318 units under the middle) and kept under the page's title.
constexpr float kPanelLowest = -310;
// Both limits are for the panel's edges, measured from the middle; -310 leaves 8 units above the
// button tops at -318.
constexpr float kPanelHighest = 405;

// Moves only the y and keeps the x from the layout; a part that is not set is skipped.
void PlaceAt(engine::Component* c, float y) {
  if (!c) return;
  engine::RectTransform* rect = engine::RectTransform::Of(c->gameObject());
  rect->SetAnchoredPosition({rect->anchoredPosition().x, y});
}
void PlaceAt(engine::GameObject* o, float y) {
  if (!o) return;
  engine::RectTransform* rect = engine::RectTransform::Of(o);
  rect->SetAnchoredPosition({rect->anchoredPosition().x, y});
}
}  // namespace

void DetailWindow::Init() { s_instance = this; }

// Heights are counted from the frame's centre. A frame 400 high puts the title at 200 + 30 = 230
// and the caption at -240, with the close button at -312 when there is a caption and at -246 when
// there is none.
void DetailWindow::PlaceAround(float width, float height, bool withText) {
  const float titleY = height / 2 + kTitleGap;
  const float closeY = -(height / 2 + (withText ? kCloseBelowText + kTextGap : kCloseGap));
  PlaceAt(m_Title.Get(), titleY);
  PlaceAt(m_ClueMainText.Get(), -(height / 2 + kTextGap));
  PlaceAt(CloseBtn1.Get(), closeY);
  PlaceAt(CloseBtn2.Get(), closeY);
  engine::RectTransform* panel = m_Panel.Get();
  if (!panel) return;
  float top = height / 2, bottom = -height / 2, across = width;
  // An empty title takes no room, so a bare picture gets a panel without a gap above it.
  if (m_Title && !m_Title->text.empty()) {
    top = titleY + m_Title->rectTransform()->rect().height / 2;
    // The title's real width counts, but no more than its box.
    across = std::max(across, std::min(m_Title->preferredWidth(), m_Title->rectTransform()->rect().width));
  }
  // withText may be true only when m_ClueMainText is set, as it is not tested here.
  if (withText) across = std::max(across, m_ClueMainText->rectTransform()->rect().width);
  // Only active buttons widen or lengthen the panel, so they must be switched before this method
  // is called.
  for (engine::GameObject* close : {CloseBtn1.Get(), CloseBtn2.Get()})
    if (close && close->activeSelf()) {
      const engine::Rect r = engine::RectTransform::Of(close)->rect();
      bottom = std::min(bottom, closeY - r.height / 2);
      across = std::max(across, r.width);
    }
  top += kPanelMargin;
  bottom -= kPanelMargin;
  panel->SetSizeDelta({across + 2 * kPanelMargin, top - bottom});
  panel->SetAnchoredPosition({0, (top + bottom) / 2});
  if (engine::RectTransform* frame = Bg.Get()) {
    // Centres the panel, then applies the lower and the upper limit. With edges at 280 and -400
    // centring asks for 60, the lower limit for -310 + 400 = 90 and the upper allows 405 - 280 =
    // 125, so it is raised by 90. Above a height of 715 both limits cannot hold, and the upper one
    // wins.
    const float raise = std::min(std::max(-(top + bottom) / 2, kPanelLowest - bottom), kPanelHighest - top);
    frame->SetAnchoredPosition({frame->anchoredPosition().x, raise});
  }
}

// Switches to the reveal view: the icon's group on, the chat picture off. The Init that takes a
// sprite does the reverse.
void DetailWindow::ShowFrame(float width, float height, float inset, const std::shared_ptr<engine::Sprite>& sprite) {
  if (Bg) Bg->SetSizeDelta({width, height});
  if (m_ClueObj) m_ClueObj->SetActive(true);
  if (m_Img) m_Img->gameObject()->SetActive(false);
  if (CloseBtn1) CloseBtn1->SetActive(false);
  if (CloseBtn2) CloseBtn2->SetActive(true);
  gameObject()->SetActive(true);
  if (engine::Image* icon = m_ClueIcon.Get()) {
    icon->rectTransform()->SetSizeDelta({width - inset, height - inset});
    icon->sprite = sprite;
  }
}

void DetailWindow::Init(InferenceInfo* info, std::function<void()> action) {
  ShowFrame(Win1Width, Win1Height, 8, info ? info->m_Sprite : nullptr);
  // The new inference says what it is: its own title and its finding under the picture.
  if (m_Title) m_Title->text = info ? LanguageManager::GetInferenceTitle(info->ID) : std::string();
  if (m_ClueMainText) m_ClueMainText->text = info ? LanguageManager::GetLanguageText(info) : std::string();
  // Called after the texts are set, because their sizes and emptiness shape the panel.
  PlaceAround(Win1Width, Win1Height, m_ClueMainText && !m_ClueMainText->text.empty());
  m_Action = std::move(action);
}

void DetailWindow::Init(ResultInfo* info, std::function<void()> action) {
  ShowFrame(Win2Width, Win2Height, 10, info ? info->m_Sprite : nullptr);
  if (m_Title) m_Title->text = info ? LanguageManager::GetText1(info->ID) : std::string();
  // Clears what an earlier inference may have left here.
  if (m_ClueMainText) m_ClueMainText->text.clear();
  PlaceAround(Win2Width, Win2Height, false);
  m_Action = std::move(action);
}

DetailWindow::Fit DetailWindow::FitPicture(float width, float height, float maxW, float maxH) {
  Fit fit;
  // A side of zero gets the ratio 1, which avoids the division and counts as fitting.
  const float rw = width > 0 ? maxW / width : 1;
  const float rh = height > 0 ? maxH / height : 1;
  if (rw < 1 || rh < 1) {
    // The smaller ratio decides, so both sides fit: 1000 x 800 in 500 x 500 gives 0.5 and 0.625, a
    // picture of 500 x 400 and a frame of 512 x 412.
    fit.picture = rw < rh ? engine::Vector2{maxW, rw * height} : engine::Vector2{rh * width, maxH};
    fit.frame = {fit.picture.x + 12, fit.picture.y + 12};
  } else {
    // A small picture keeps its own size inside the view's box.
    fit.picture = {maxW, maxH};
    fit.frame = {width + 12, height + 12};
  }
  return fit;
}

void DetailWindow::Init(std::shared_ptr<engine::Sprite> sprite) {
  gameObject()->SetActive(true);
  if (m_ClueObj) m_ClueObj->SetActive(false);
  engine::Image* img = m_Img.Get();
  if (img) img->gameObject()->SetActive(true);
  // Read before the sprite is moved away below; without a sprite the size is zero and the frame
  // comes out as 12 x 12.
  const engine::Rect r = sprite ? sprite->rect() : engine::Rect{};
  const Fit fit = FitPicture(r.width, r.height, WinImgMaxWidth, WinImgMaxHeight);
  if (img) {
    img->rectTransform()->SetSizeDelta(fit.picture);
    img->sprite = std::move(sprite);
  }
  if (Bg) Bg->SetSizeDelta(fit.frame);
  if (m_Title) m_Title->text.clear();
  if (m_ClueMainText) m_ClueMainText->text.clear();
  if (CloseBtn1) CloseBtn1->SetActive(false);
  if (CloseBtn2) CloseBtn2->SetActive(true);
  PlaceAround(fit.frame.x, fit.frame.y, false);
}

// A second call finds m_Action empty and only hides the parts again.
void DetailWindow::Close() {
  gameObject()->SetActive(false);
  if (m_Img) m_Img->gameObject()->SetActive(false);
  if (m_ClueObj) m_ClueObj->SetActive(false);
  // Taken out before it runs: what it commits may close this popup again.
  std::function<void()> action = std::exchange(m_Action, nullptr);
  if (action) action();
}

QUORVAN_COMPONENT(DetailWindow, engine::Behaviour, FIELD(Win1Width), FIELD(Win1Height), FIELD(Win2Width),
                  FIELD(Win2Height), FIELD(WinImgMaxWidth), FIELD(WinImgMaxHeight), FIELD(Bg), FIELD(m_Title),
                  FIELD(m_ClueObj), FIELD(m_ClueIcon), FIELD(m_ClueMainText), FIELD(m_Img), FIELD(CloseBtn1),
                  FIELD(CloseBtn2), FIELD(m_Panel), METHOD(Close));
