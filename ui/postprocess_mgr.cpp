/*
 * Draws the camera's image through one full-screen effect at a time. Awake hooks OnRenderImage
 * into the render pipeline; the Start methods only set the current material, curve and type, which
 * the hook reads for each image. A second set of values remembers the main background's effect, so
 * a pop-up can replace or stop the current one and SwitchMainPostpro can bring the main one back.
 * The components at the end start and stop effects through the shared instance.
 */
#include "ui/postprocess_mgr.h"

#include <cmath>

#include "ui/screen_adapt.h"
#include "ui/ui_links.h"

using Type = PostprocessMgr::PostprocessType;

PostprocessMgr::PostprocessInfo::PostprocessInfo(std::shared_ptr<engine::Material> material, PostprocessType type,
                                                 engine::AnimationCurve curve)
    : m_Material(std::move(material)), m_Type(type), m_Curve(std::move(curve)) {
  // Uses the member, because the parameter was moved from above.
  SetAdjust(m_Material);
}

// The screen factor is read at the time of the call, so a material has to pass through here again
// to take up a new one.
void PostprocessMgr::SetAdjust(const std::shared_ptr<engine::Material>& material) {
  if (material) material->SetFloat("_Adjust", ScreenRule::CurrentFactor());
}

void PostprocessMgr::Awake() {
  // The first manager awake stays the shared instance; a later one does not replace it but still
  // adds its own hook.
  if (!m_Instance) m_Instance = this;
  engine::World& world = *gameObject()->world();
  engine::Ref<PostprocessMgr> self(this);
  hook_ = world.Service<engine::RenderPipeline>().AddImageHook(
      this,
      [self](const std::shared_ptr<engine::RenderTexture>& src, const std::shared_ptr<engine::RenderTexture>& dst) {
        if (PostprocessMgr* mgr = self.Get()) mgr->OnRenderImage(src, dst);
      });
}

void PostprocessMgr::OnDestroy() {
  if (hook_ >= 0)
    if (auto* pipeline = gameObject()->world()->FindService<engine::RenderPipeline>()) pipeline->RemoveImageHook(hook_);
  hook_ = -1;
  if (m_Instance == this) m_Instance = nullptr;
}

void PostprocessMgr::StartLighting(std::shared_ptr<engine::Material> _material, const engine::AnimationCurve& _curve,
                                   bool _MainBg, std::string _soundName) {
  m_CurrentTime = 0;
  m_CurrentMaterial = std::move(_material);
  m_CurrentCurve = _curve;
  m_CurrentSoundName = std::move(_soundName);
  currentType_ = Type::Lighting;
  SetAdjust(m_CurrentMaterial);
  isPause_ = false;
  isSoundplayed = false;
  if (_MainBg) {
    // Copied from the members, since the material and sound arguments were moved from above.
    m_MainBgMaterial = m_CurrentMaterial;
    m_MainBgType = Type::Lighting;
    m_MainBgCurve = m_CurrentCurve;
    m_MainSoundName = m_CurrentSoundName;
  }
}

// The main set is not touched, so SwitchMainPostpro can end this effect.
void PostprocessMgr::StartOldMoive(std::shared_ptr<engine::Material> _material, PostprocessType _type,
                                   const engine::AnimationCurve& _curve) {
  m_CurrentTime = 0;
  currentType_ = _type;
  m_CurrentMaterial = std::move(_material);
  m_CurrentCurve = _curve;
  isPause_ = false;
}

void PostprocessMgr::StartGauss(float time) {
  m_CurrentTime = 0;
  currentType_ = Type::Gauss;
  // A zero or negative time becomes 0.01, so the stored value is above zero.
  m_fadetime = time > 0 ? time : 0.01f;
  m_CurrentMaterial = m_GaussMat;
}

void PostprocessMgr::StartPostprocess(std::shared_ptr<engine::Material> _material, const engine::AnimationCurve& _curve,
                                      PostprocessType _type, bool _MainBg) {
  currentType_ = _type;
  m_CurrentMaterial = std::move(_material);
  m_CurrentCurve = _curve;
  SetAdjust(m_CurrentMaterial);
  isPause_ = false;
  // Only a main background effect restarts the clock; another one goes on from the running time.
  if (_MainBg) {
    m_CurrentTime = 0;
    m_MainBgMaterial = m_CurrentMaterial;
    m_MainBgType = _type;
    m_MainBgCurve = _curve;
  }
}

void PostprocessMgr::ChangeMainPostMaterial(std::shared_ptr<engine::Material> _material) {
  SetAdjust(_material);
  // Copied here and moved in the next line; the other order would leave the main set with no
  // material. Type and curve stay as they are.
  m_MainBgMaterial = _material;
  m_CurrentMaterial = std::move(_material);
}

// The clock is not reset. A lighting curve of 2 s taken up again at 5 s is folded back to 1 s by
// the next image.
void PostprocessMgr::SwitchMainPostpro() {
  m_CurrentMaterial = m_MainBgMaterial;
  currentType_ = m_MainBgType;
  m_CurrentCurve = m_MainBgCurve;
  m_CurrentSoundName = m_MainSoundName;
}

// Clears the current set only, so the main effect can still be restored. ClearAllPost also sets
// the main type to Close, after which SwitchMainPostpro gives a plain copy.
void PostprocessMgr::StopPostpro() {
  currentType_ = Type::Close;
  m_CurrentMaterial.reset();
  m_CurrentCurve = {};
  m_CurrentSoundName.clear();
}

void PostprocessMgr::ClearAllPost() {
  currentType_ = Type::Close;
  m_MainBgType = Type::Close;
  m_CurrentMaterial.reset();
  m_CurrentCurve = {};
  m_MainBgCurve = {};
  m_CurrentSoundName.clear();
  m_MainSoundName.clear();
}

void PostprocessMgr::OnRenderImage(const std::shared_ptr<engine::RenderTexture>& src,
                                   const std::shared_ptr<engine::RenderTexture>& dst) {
  // A pause stops the clock, not the drawing: the effect stays on at the value it had.
  if (!isPause_) m_CurrentTime += engine::Time::deltaTime();
  switch (currentType_) {
    case Type::Lighting: {
      // An empty curve or one whose last key is at 0 cannot loop: it is read at 0.
      const float length = m_CurrentCurve.lastTime();
      if (length > 0 && m_CurrentTime > length) {
        // With a length of 2, a time of 2.3 becomes 0.3, and the sound may play again in the new
        // round.
        m_CurrentTime = std::fmod(m_CurrentTime, length);
        isSoundplayed = false;
      }
      const float v = m_CurrentCurve.Evaluate(length > 0 ? m_CurrentTime : 0.0f);
      // The flag lets the sound play once per round, at the first image with a value above 0.65,
      // however long the curve stays there.
      if (v > 0.65f && !isSoundplayed) {
        UiLinks::Effect(m_CurrentSoundName);
        isSoundplayed = true;
      }
      if (m_CurrentMaterial) m_CurrentMaterial->SetFloat("_LightFactor", v);
      engine::Graphics::Blit(src, dst, m_CurrentMaterial);
      break;
    }
    case Type::OldMoive: {
      // The time is not folded back here, so the curve is run through once.
      const float v = m_CurrentCurve.Evaluate(m_CurrentTime);
      if (m_CurrentMaterial) m_CurrentMaterial->SetFloat("_GreyFac", v);
      engine::Graphics::Blit(src, dst, m_CurrentMaterial);
      break;
    }
    case Type::Gauss: {
      // Blurring at half width and height touches a quarter of the pixels: 1280 x 720 is worked on
      // as 640 x 360.
      const int w = src ? src->width() / 2 : 1;
      const int h = src ? src->height() / 2 : 1;
      const auto format = src ? src->format() : engine::RenderTextureFormat::Default;
      auto first = engine::RenderTexture::GetTemporary(w, h, 0, format);
      auto second = engine::RenderTexture::GetTemporary(w, h, 0, format);
      if (m_CurrentMaterial) m_CurrentMaterial->SetFloat("_BlurRadius", 0.005f);
      engine::Graphics::Blit(src, first);
      // Each round goes from first to second and back, so the result always ends in first, which
      // is what gets copied out.
      for (int i = 0; i < 2; ++i) {
        engine::Graphics::Blit(first, second, m_CurrentMaterial);
        engine::Graphics::Blit(second, first, m_CurrentMaterial);
      }
      engine::Graphics::Blit(first, dst);
      // Both textures are taken anew for each image, so they have to be given back each time.
      engine::RenderTexture::ReleaseTemporary(first);
      engine::RenderTexture::ReleaseTemporary(second);
      break;
    }
    case Type::Close:
    default: engine::Graphics::Blit(src, dst); break;
  }
}

// Only stores the action for the end; switching an effect on is left to the derived class.
void ComponentPostprocessBase::StartPostprocess(std::function<void()> act) { m_EndAct = std::move(act); }

void ComponentPostprocessBase::StopPostprocess() {
  if (!isEnable) return;
  // Cleared before the action runs, so the action can start the effect again. A stop while not
  // enabled does nothing and does not call the action.
  isEnable = false;
  if (PostprocessMgr* mgr = PostprocessMgr::m_Instance.Get()) mgr->StopPostpro();
  if (m_EndAct) {
    // Runs a copy, because the action may call StartPostprocess, which replaces m_EndAct while it
    // would be running.
    auto act = m_EndAct;
    act();
  }
}

void ComponentLightingPostprocess::StartPostprocess(std::function<void()> act) {
  // The new end action is stored even when the checks below return early, so a call on a running
  // effect changes its end action but does not restart it.
  ComponentPostprocessBase::StartPostprocess(std::move(act));
  if (isEnable) return;
  if (!m_PreOp.empty() && !UiLinks::Done(m_PreOp)) return;
  if (PostprocessMgr* mgr = PostprocessMgr::m_Instance.Get())
    mgr->StartLighting(m_Material, m_Curve, isMainBg, m_SoundName);
  isEnable = true;
}

QUORVAN_COMPONENT(PostprocessMgr, engine::Behaviour, FIELD(m_GaussMat), FIELD(m_fadetime));
QUORVAN_COMPONENT(ComponentPostprocessBase, engine::Behaviour, FIELD(m_PreOp), FIELD(isMainBg), FIELD(m_Material));
QUORVAN_COMPONENT(ComponentLightingPostprocess, ComponentPostprocessBase, FIELD(m_Curve), FIELD(m_SoundName),
                  FIELD(DelayTime), FIELD(LoopTime));
