/*
 * Plays one looping music track and one-shot effects on two separate channels, with clips fetched
 * from the asset bundles and cached on first use. Instance() puts the component on the manager
 * object, and Init() must follow it, because the audio sources exist only from then on and
 * requests are silent without them. Init() also points the sound links and the advert callbacks at
 * this object. Music requests meet in PlayMusic() and effect requests in PlayOn(), and each of the
 * two asks the sound setting in its own way.
 */
#include "ui/sound_manager.h"

#include "foundation/asset_bundle_manager.h"
#include "foundation/game_links.h"
#include "foundation/log.h"
#include "gamedata/data_mgr.h"
#include "platform/ads/ad_manager.h"
#include "ui/ui_links.h"

SoundManager* SoundManager::Instance() {
  if (!m_Instance) {
    engine::GameObject* holder = GameLinks::ManagerObject();
    if (!holder) return nullptr;
    m_Instance = holder->AddComponent<SoundManager>();
  }
  return m_Instance.Get();
}

// Call it once: every call adds another listener and three more sources to the object.
void SoundManager::Init() {
  engine::GameObject* go = gameObject();
  m_AudioListener = go->AddComponent<engine::AudioListener>();
  auto make = [go](bool loop) {
    auto* s = go->AddComponent<engine::AudioSource>();
    s->playOnAwake = false;
    s->loop = loop;
    return s;
  };
  m_ASBGM = make(true);
  m_ASEffect = make(false);
  m_ASEffect2 = make(false);
  // The links read m_Instance rather than Instance(), so a call after the component has gone is
  // ignored instead of adding a new one without sources.
  UiLinks::PlayEffect = [](const std::string& name) {
    if (SoundManager* sound = m_Instance.Get()) sound->PlayEffect(name);
  };
  UiLinks::PlayBGM = [] {
    if (SoundManager* sound = m_Instance.Get()) sound->PlayBGM();
  };
  UiLinks::PauseBGM = [] {
    if (SoundManager* sound = m_Instance.Get()) sound->PauseBGM();
  };
  AdManager::OnAdShow = [] {
    if (SoundManager* sound = m_Instance.Get()) sound->PauseBGM();
  };
  AdManager::OnAdClose = [] {
    engine::LogInfo("广告关闭了 播放背景音乐");
    if (SoundManager* sound = m_Instance.Get()) sound->PlayBGM();
  };
}

std::shared_ptr<engine::AudioClip> SoundManager::ClipByName(const std::string& name) {
  auto it = m_SoundDic.find(name);
  if (it != m_SoundDic.end()) return it->second;
  auto clip = AssetBundleManager::GetAudioClip(name);
  if (!clip) Log::Fault(FaultKind::Content, "SoundManager", "no sound \"" + name + "\" in the bundle sounds");
  // A null clip is stored too, so the fault above is logged once per name.
  m_SoundDic.emplace(name, clip);
  return clip;
}

void SoundManager::PlayBGM(SoundName name) {
  auto it = m_ACDic.find(name);
  if (it == m_ACDic.end())
    it = m_ACDic.emplace(name, AssetBundleManager::GetAudioClip(engine::EnumToString(name))).first;
  PlayMusic(it->second);
}

void SoundManager::PlayBGM(const std::string& name) { PlayMusic(ClipByName(name)); }

void SoundManager::PlayMusic(const std::shared_ptr<engine::AudioClip>& clip) {
  engine::AudioSource* bgm = m_ASBGM.Get();
  if (!bgm) return;
  if (bgm->isPlaying()) {
    // Asking for the track already playing leaves it running, not restarted.
    if (bgm->clip == clip) return;
    // Another track is playing: switch without asking the setting, the player hears music now.
    bgm->clip = clip;
    bgm->Play();
    return;
  }
  // Kept even when silent, so a later PlayBGM() starts the right track.
  bgm->clip = clip;
  if (DataMgr::IsOpenSound()) bgm->Play();
}

void SoundManager::PlayBGM() {
  if (!DataMgr::IsOpenSound()) return;
  if (engine::AudioSource* bgm = m_ASBGM.Get()) bgm->Play();
}

void SoundManager::PauseBGM() {
  if (engine::AudioSource* bgm = m_ASBGM.Get()) bgm->Pause();
}

void SoundManager::StopBGM() {
  if (engine::AudioSource* bgm = m_ASBGM.Get()) bgm->Stop();
}

void SoundManager::PlayOn(engine::AudioSource* channel, const std::string& name) {
  if (!DataMgr::IsOpenSound()) return;
  auto clip = ClipByName(name);
  if (!channel) return;
  // This one sound cuts off what its channel is still playing; other effects play over it.
  if (name == "sound_335") channel->Stop();
  if (clip) channel->PlayOneShot(clip);
}

// The value becomes its name, so SoundName::pickup plays "pickup" and its clip is cached in
// m_SoundDic, not in the music's m_ACDic.
void SoundManager::PlayEffect(SoundName name) { PlayEffect(engine::EnumToString(name)); }
void SoundManager::PlayEffect(const std::string& name) { PlayOn(m_ASEffect.Get(), name); }
void SoundManager::PlayEffect2(SoundName name) { PlayEffect2(engine::EnumToString(name)); }
void SoundManager::PlayEffect2(const std::string& name) { PlayOn(m_ASEffect2.Get(), name); }

void SoundManager::PlayBtnClick() {
  if (SoundManager* sound = Instance()) sound->PlayEffect(SoundName::button);
}

bool SoundManager::EffectIsPlay() const { return m_ASEffect && m_ASEffect->isPlaying(); }
bool SoundManager::Effect2IsPlay() const { return m_ASEffect2 && m_ASEffect2->isPlaying(); }

void SoundManager::StopEffect() {
  if (engine::AudioSource* s = m_ASEffect.Get()) s->Stop();
}

void SoundManager::StopEffect2() {
  if (engine::AudioSource* s = m_ASEffect2.Get()) s->Stop();
}

QUORVAN_COMPONENT(SoundManager, engine::Behaviour, METHOD(PauseBGM), METHOD(StopBGM), METHOD(StopEffect),
                  METHOD(StopEffect2));
