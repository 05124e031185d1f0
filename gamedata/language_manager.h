#pragma once
// Text lookup by id in the current language.
class LanguageManager {
 public:
  static LanguageManager* Instance();
  void Init();
};
