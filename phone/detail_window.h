#pragma once
// The phone's popup that reveals a new inference or the chapter's result (closing it commits
// the find) and shows the pictures of chats.
#include <functional>
#include <memory>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "foundation/singleton.h"

struct InferenceInfo;
struct ResultInfo;
namespace engine {
class Sprite;
}

class DetailWindow : public engine::Behaviour {
 public:
  static DetailWindow* Instance() { return s_instance.Get(); }
  // Becomes the instance.
  void Init();
  // The reveal popups; `action` runs once when the popup closes.
  void Init(InferenceInfo* info, std::function<void()> action);
  void Init(ResultInfo* info, std::function<void()> action);
  // A chat picture, scaled down to fit the picture view.
  void Init(std::shared_ptr<engine::Sprite> sprite);
  // Hides the popup, then runs the pending action once.
  void Close();

  // The picture's box and the frame's size for a picture in a view of maxW x maxH.
  struct Fit {
    engine::Vector2 picture, frame;
  };
  static Fit FitPicture(float width, float height, float maxW, float maxH);

  bool HasPendingAction() const { return static_cast<bool>(m_Action); }

  float Win1Width = 400, Win1Height = 400;
  float Win2Width = 440, Win2Height = 600;
  float WinImgMaxWidth = 500, WinImgMaxHeight = 500;
  engine::Ref<engine::RectTransform> Bg;
  engine::Ref<engine::Text> m_Title;
  engine::Ref<engine::GameObject> m_ClueObj;
  engine::Ref<engine::Image> m_ClueIcon;
  engine::Ref<engine::Text> m_ClueMainText;
  engine::Ref<engine::Image> m_Img;
  engine::Ref<engine::GameObject> CloseBtn1;
  engine::Ref<engine::GameObject> CloseBtn2;
  // Drawn behind the frame and what stands around it (title, words, close button), sized to
  // hold them all, so that they read on the popup rather than over the page beneath.
  engine::Ref<engine::RectTransform> m_Panel;

 private:
  void ShowFrame(float width, float height, float inset, const std::shared_ptr<engine::Sprite>& sprite);
  // The title above a frame of that size, the caption and the close buttons below it, and the
  // panel behind them all.
  void PlaceAround(float width, float height, bool withText);
  std::function<void()> m_Action;
  static inline StaticRef<DetailWindow> s_instance;
};
