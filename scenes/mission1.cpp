/*
 * Gives the mission an effect call, registered by name, that does nothing without a SoundManager.
 */
#include "scenes/mission1.h"

#include "ui/sound_manager.h"

void Mission1::PlayEffect(const std::string& SoundName) {
  if (SoundName.empty()) return;
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayEffect(SoundName);
}

QUORVAN_COMPONENT(Mission1, MissionBase, METHOD(PlayEffect));
