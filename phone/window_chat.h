#pragma once
// The dialogue window: plays one paragraph of the chat table and, when it closes at the
// paragraph's end, records it as watched and runs the pending end callback once.
#include <functional>
#include <memory>
#include <string>

#include "ui/window_base.h"

class Config_ChatData;

class Window_Chat : public WindowBase {
 public:
  // Null when the chat table lacks the paragraph (the callback then runs at once).
  static Window_Chat* StartChat(const std::string& ParagraphId, std::function<void()> FinishedCallBack, bool IsSave);
  // Whether the chat table has the paragraph.
  static bool HasParagraph(const std::string& ParagraphId);

  void Init(WindowName Name) override;
  // The paragraph has ended.
  void Close() override;
  // A tap past the paragraph's last line ends it.
  void Btn_Next();

  static inline bool isOpen = false;
  // The chat table the window reads; loaded on first use.
  static inline std::shared_ptr<Config_ChatData> m_ChatData;

  const std::string& ParagraphId() const { return paragraph_; }

 private:
  std::string paragraph_;
  bool save_ = false;
  static inline std::function<void()> s_finished;
};
