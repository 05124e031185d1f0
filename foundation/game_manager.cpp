/*
 * Makes the object that woke last the one Instance() returns.
 */
#include "foundation/game_manager.h"

void GameManager::Awake() { s_instance = this; }

QUORVAN_COMPONENT(GameManager, engine::Behaviour);
