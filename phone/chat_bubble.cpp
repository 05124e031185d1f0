/*
 * Shows one chat bubble as typing dots, a text line or a picture, and fits its height into the
 * list. PlayWaitAnim runs the dots until Init or InitImg stops them; both then size the bubble at
 * once and leave the row height to a coroutine at the end of the frame. m_C and m_Height hold the
 * two coroutines, so that a new one replaces the old.
 */
#include "phone/chat_bubble.h"

#include "engine/media/sprite.h"
#include "foundation/asset_bundle_manager.h"
#include "foundation/log.h"
#include "phone/detail_window.h"
#include "phone/window_phone.h"

using Fit = engine::ContentSizeFitter::FitMode;

// A 400 by 300 picture with a maximum of 200 becomes 200 by 150. The width test also keeps a
// missing picture, 0 by 0, away from the division.
engine::Vector2 ChatBubble::PictureSize(float width, float height, float maxWidth) {
  if (width <= maxWidth || width <= 0) return {width, height};
  return {maxWidth, maxWidth * height / width};
}

engine::RectTransform* ChatBubble::BgRect() const {
  return m_BubbleBg ? engine::RectTransform::Of(m_BubbleBg->gameObject()) : nullptr;
}

void ChatBubble::StopWait() {
  if (m_C.IsRunning()) StopCoroutine(m_C);
  m_C = {};
}

void ChatBubble::ShowDots(bool dots) {
  engine::Text* text = m_Text.Get();
  if (!text) return;
  // The first call records the line's own look, with 0 meaning not yet recorded; it has to happen
  // before the dots change size and alignment.
  if (m_LineSize == 0) {
    m_LineSize = text->fontSize;
    m_LineAlignment = text->alignment;
  }
  auto* room = text->gameObject()->GetComponent<engine::LayoutElement>();
  if (!room && !dots) return;
  if (!room) room = text->gameObject()->AddComponent<engine::LayoutElement>();
  text->fontSize = m_LineSize;
  text->fontStyle = engine::FontStyle::Normal;
  text->alignment = m_LineAlignment;
  text->verticalOverflow = engine::VerticalWrapMode::Truncate;
  // -1 switches the layout element's values off, so the text's own size counts again.
  room->minWidth = room->minHeight = room->preferredHeight = -1;
  if (!dots) return;
  // Large dots centred on a bubble of a line's height that holds all three from the first, so
  // it reads as someone typing rather than as an empty bubble that jumps as they come.
  const std::string shown = text->text;
  // The text is swapped only to measure: one dot at line size gives the height, three large bold
  // ones the width. A line size of 30 gives dots of 48.
  text->text = ".";
  room->minHeight = room->preferredHeight = text->preferredHeight();
  text->fontSize = m_LineSize * 8 / 5;
  text->fontStyle = engine::FontStyle::Bold;
  text->alignment = engine::TextAnchor::MiddleCenter;
  text->verticalOverflow = engine::VerticalWrapMode::Overflow;
  text->text = "...";
  room->minWidth = text->preferredWidth();
  text->text = shown;
}

void ChatBubble::PlayWaitAnim() {
  if (m_BubbleBg) m_BubbleBg->horizontalFit = Fit::PreferredSize;
  StopWait();
  ShowDots(true);
  m_C = StartCoroutine(WaitAnim());
}

engine::Routine ChatBubble::WaitAnim() {
  static const char* const kDots[3] = {".", "..", "..."};
  // Has no end of its own and takes 2 s a round, so StopWait must run before another text is set,
  // or the next step overwrites it.
  for (int step = 0;; step = (step + 1) % 3) {
    if (engine::Text* text = m_Text.Get()) text->text = kDots[step];
    co_await engine::WaitSeconds(2.0 / 3.0);
  }
}

void ChatBubble::Init(const std::string& text) {
  StopWait();
  ShowDots(false);
  engine::Text* label = m_Text.Get();
  if (label) {
    label->gameObject()->SetActive(true);
    label->text = text;
  }
  if (m_Img) m_Img->gameObject()->SetActive(false);
  if (engine::ContentSizeFitter* fitter = m_BubbleBg.Get()) {
    engine::RectTransform* bg = BgRect();
    // Fitted to its content first, to measure. With m_MaxWidth 500, a bubble wanting 420 keeps it;
    // one wanting 620 is fixed at 500 and its text wraps, and the second rebuild applies that.
    fitter->horizontalFit = Fit::PreferredSize;
    fitter->verticalFit = Fit::PreferredSize;
    // The bubble's own width, padding included, decides whether the line wraps.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(bg);
    if (engine::LayoutUtility::GetPreferredWidth(bg) > m_MaxWidth) {
      fitter->horizontalFit = Fit::Unconstrained;
      bg->SetSizeDelta({m_MaxWidth, bg->sizeDelta().y});
    }
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(bg);
  }
  if (m_Height.IsRunning()) StopCoroutine(m_Height);
  m_Height = StartCoroutine(SetHeightAtEndOfFrame(false));
}

void ChatBubble::InitImg(const std::string& name) {
  StopWait();
  ShowDots(false);
  m_Spr = AssetBundleManager::GetSprite(name);
  if (!m_Spr) Log::Fault(FaultKind::Content, *this, "ChatBubble", "", "no picture " + name);
  if (engine::Text* label = m_Text.Get()) {
    label->text.clear();
    label->gameObject()->SetActive(false);
  }
  engine::Image* img = m_Img.Get();
  if (img) {
    img->gameObject()->SetActive(true);
    img->sprite = m_Spr;
  }
  const float w = m_Spr ? m_Spr->rect().width : 0;
  const float h = m_Spr ? m_Spr->rect().height : 0;
  if (engine::ContentSizeFitter* fitter = m_BubbleBg.Get()) {
    // The picture sizes the bubble, wide ones scaled down to the bubble's width.
    fitter->horizontalFit = Fit::Unconstrained;
    fitter->verticalFit = Fit::Unconstrained;
    BgRect()->SetSizeDelta(PictureSize(w, h, m_MaxWidth));
  }
  if (m_Height.IsRunning()) StopCoroutine(m_Height);
  m_Height = StartCoroutine(SetHeightAtEndOfFrame(true));
}

engine::Routine ChatBubble::SetHeightAtEndOfFrame(bool picture) {
  // Waits until the end of the frame before measuring. A picture 150 high gives a row of 220, a
  // text 40 high one of 100. The parent is rebuilt last so that the list takes up the new height.
  co_await engine::EndOfFrame();
  engine::LayoutElement* content = m_Content.Get();
  if (!content) co_return;
  if (picture) {
    const float h = BgRect() ? BgRect()->sizeDelta().y : 0;
    Log::i("这张图片有这么高" + std::to_string(h));
    content->preferredHeight = h + 70;
  } else if (engine::Text* label = m_Text.Get()) {
    if (engine::RectTransform* bg = BgRect()) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(bg);
    content->preferredHeight = label->preferredHeight() + 60;
  }
  if (engine::Transform* parent = gameObject()->transform()->parent())
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(engine::RectTransform::Of(parent->gameObject()));
}

void ChatBubble::Btn_ShowImg() {
  // Until InitImg has found a picture there is nothing to open.
  if (!m_Spr) return;
  if (DetailWindow* detail = DetailWindow::Instance()) detail->Init(m_Spr);
  if (Window_Phone* phone = Window_Phone::Instance()) phone->PlayTween();
}

QUORVAN_COMPONENT(ChatBubble, engine::Behaviour, FIELD(m_Content), FIELD(m_Icon), FIELD(m_MaxWidth), FIELD(m_BubbleBg),
                  FIELD(m_Text), FIELD(m_Img), FIELD(IsLeft), METHOD(Btn_ShowImg));
