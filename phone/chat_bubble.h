#pragma once
// One line of the messenger's chat panel: a text bubble that wraps at a maximum width, a
// picture bubble that opens its picture in the phone's popup, or the three typing dots.
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/ui/ui.h"

namespace engine {
class Sprite;
}

class ChatBubble : public engine::Behaviour {
 public:
  // The typing dots: ".", "..", "..." one step every 2/3 s until the bubble is filled.
  void PlayWaitAnim();
  // A text line; the bubble wraps at m_MaxWidth, else takes the text's own width.
  void Init(const std::string& text);
  // A picture line: the sprite of that name from "textures", no wider than m_MaxWidth.
  void InitImg(const std::string& name);
  // The tap on the picture.
  void Btn_ShowImg();
  bool IsWaiting() const { return m_C.IsRunning(); }

  // The size a picture of that size is shown at in a bubble at most `maxWidth` wide.
  static engine::Vector2 PictureSize(float width, float height, float maxWidth);

  engine::Ref<engine::LayoutElement> m_Content;
  engine::Ref<engine::Image> m_Icon;
  float m_MaxWidth = 360;
  engine::Ref<engine::ContentSizeFitter> m_BubbleBg;
  engine::Ref<engine::Text> m_Text;
  engine::Ref<engine::Image> m_Img;
  std::shared_ptr<engine::Sprite> m_Spr;
  engine::RoutineHandle m_C;
  bool IsLeft = true;

 private:
  void StopWait();
  // The typing dots drawn large on a bubble of their own size, or the line's own text.
  void ShowDots(bool dots);
  engine::RectTransform* BgRect() const;
  engine::Routine WaitAnim();
  engine::Routine SetHeightAtEndOfFrame(bool picture);
  engine::RoutineHandle m_Height;
  int m_LineSize = 0;
  engine::TextAnchor m_LineAlignment = engine::TextAnchor::UpperLeft;
};
