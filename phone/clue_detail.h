#pragma once
// The clue board's detail panel: a clue's, an inference's or the result's title, picture and
// text; closing it plays the first unwatched end dialogue of what it showed.
#include <functional>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/ui/ui.h"

struct ClueInfo;
struct InferenceInfo;
struct ResultInfo;
struct LanguageInfo;

class ClueDetail : public engine::Behaviour {
 public:
  void Open(ClueInfo* info);
  void Open(InferenceInfo* info);
  void Open(ResultInfo* info);
  // Button sound, then Close.
  void Btn_Close();
  // Slides out, then clears, hides and plays the end dialogue.
  void Close();
  // At once, forgetting its rows without their end dialogue.
  void CloseNow();
  bool IsShown() const { return gameObject()->activeSelf(); }
  void RefreLanguage();

  engine::Vector2 Window1{400, 400};
  engine::Vector2 Window2{440, 600};
  engine::Ref<engine::Text> m_Title;
  engine::Ref<engine::RectTransform> m_PicFrame;
  engine::Ref<engine::Image> m_Pic;
  engine::Ref<engine::Text> m_Text;
  engine::Ref<engine::Text> m_BackText;
  ClueInfo* m_ClueInfo = nullptr;
  InferenceInfo* m_InferenceInfo = nullptr;
  ResultInfo* m_ResultInfo = nullptr;

 private:
  void Show(const LanguageInfo& row, const std::string& title, const std::shared_ptr<engine::Sprite>& sprite,
            engine::Vector2 frame, const std::string& endChat, std::function<void()> markRead);
  void Forget();
  // Whether the closed panel's end dialogue now plays.
  bool AfterClosed();
  // A slide out still under way ends at once (a row opened meanwhile takes the panel); whether
  // the end dialogue it leads to now plays.
  bool FinishClosing();

  bool closing_ = false;
};
