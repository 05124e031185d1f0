#include "gamedata/language_manager.h"

LanguageManager* LanguageManager::Instance() {
  static LanguageManager instance;
  return &instance;
}

void LanguageManager::Init() {}
