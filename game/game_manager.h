#pragma once
// The top-level controller: its creation starts the game. Start-up runs the consent flow
// where the channel needs it, starts the service layer, loads the start-up bundles while
// the logo plays and, once both have finished in either order, builds the game and opens
// the title window.
#include "engine/engine.h"
#include "foundation/singleton.h"

class GameManager : public MonoSingleton<GameManager> {
 public:
  // The one game manager, set when its object is created (the base's Instance is not used).
  static GameManager* Instance() { return s_instance.Get(); }

  // The engine hooks of start-up: before the first scene the log switch and the server
  // clock, after it the advert registration and the remote authentication settings.
  static void RegisterSceneHooks(engine::World& world);
  // The first scene: the game manager's object.
  static void BuildFirstScene();

  void Awake() override;
  void ShowLogo();
  void InitSDK();
  engine::Routine InitAssetBundle();
  void InitLogo();
  // The start-up gate: the second arrival (logo ended, bundles loaded) builds the game.
  void CheckInit();
  void Init();
  void ShowLogoEnd();
  void BackToStart();
  void GameTimeScale(float scale);

  int initCount = 0;
  // Times Init has run (it runs at most once).
  int initRuns() const { return initRuns_; }

 private:
  void LoadStartupBundles();
  void OnStartupBundlesFailed();

  int initRuns_ = 0;
  // When the start-up bundles were last asked for (game seconds since start), so the next try
  // comes no sooner than a second later, however soon the alert is answered.
  double lastStartupTry_ = -1;
  bool startupRetryPending_ = false;  // a press more before the try is one try
  static inline StaticRef<GameManager> s_instance;
};

// Start-up settings of the build, read from the resource "BuildSet" if it carries them.
struct StartupSettings {
  // The app's client identifier with the game store's login service.
  static std::string TapTapClientId();
};
