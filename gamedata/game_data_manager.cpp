#include "gamedata/game_data_manager.h"

void GameDataManager::Init() { IsInit = true; }
