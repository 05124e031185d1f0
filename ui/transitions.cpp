/*
 * Runs the text card and the camera cross-fade. For the card, Init() sets the texts and collects
 * their materials, a Play call stores the action and starts an animation, the animation's events
 * start text fades by index, and AnimEnd() hides the card and runs the action. For the cross-fade,
 * Transation() starts a coroutine that captures the old view, waits for m_NextSceneReady, captures
 * the new one and then moves m_Progress, while the image hook draws the blend. TransitionBase only
 * fills in its texts.
 */
#include "ui/transitions.h"

#include "ui/ui_links.h"

// ---- AnimTransition -------------------------------------------------------------------------

void AnimTransition::Init() {
  m_Mats.clear();
  for (auto& line : m_Datas) {
    engine::Text* text = line.m_Text.Get();
    if (text) text->SetText(UiLinks::Text(line.m_TextID));
    // A line without a text still adds a null, so m_Mats[i] stays the material of m_Datas[i].
    m_Mats.push_back(text ? text->material : nullptr);
  }
}

void AnimTransition::Play(const std::string& state, std::function<void()> act) {
  gameObject()->SetActive(true);
  if (auto* animator = m_Animator.Get()) animator->Play(state);
  m_Act = std::move(act);
}

void AnimTransition::PlayStartTrans(std::function<void()> act) { Play(m_StartTransName, std::move(act)); }
void AnimTransition::PlayEndTrans(std::function<void()> act) { Play(m_EndTransName, std::move(act)); }

void AnimTransition::FadeInAnimEvent(int index) { StartFade(index, true); }
void AnimTransition::FadeOutAnimEvent(int index) { StartFade(index, false); }

void AnimTransition::StartFade(int index, bool fadeIn) {
  if (index < 0 || index >= static_cast<int>(m_Datas.size())) return;
  const size_t i = static_cast<size_t>(index);
  std::shared_ptr<engine::Material> material = i < m_Mats.size() ? m_Mats[i] : nullptr;
  if (!material) return;
  StartCoroutine(Fade(std::move(material), m_Datas[i].m_Fadetime, fadeIn));
}

engine::Routine AnimTransition::Fade(std::shared_ptr<engine::Material> material, float time, bool fadeIn) {
  float elapsed = 0;
  while (elapsed < time) {
    // With time 2 and elapsed 0.5, k is 0.25: _Alpha is 0.25 fading in and 0.75 fading out. A time
    // of 0 never enters the loop, so nothing is divided by zero.
    const float k = elapsed / time;
    material->SetFloat("_Alpha", fadeIn ? k : 1 - k);
    co_await engine::EndOfFrame();
    elapsed += engine::Time::deltaTime();
  }
}

void AnimTransition::AnimEnd() {
  if (!m_Act) return;
  // Forgotten before it runs, so an action that plays the card again keeps its own.
  auto act = std::exchange(m_Act, nullptr);
  // Hidden before the action runs, since an action that plays the card again switches it back on.
  gameObject()->SetActive(false);
  act();
}

// ---- TransitionBase -------------------------------------------------------------------------

void TransitionBase::InitTransition() {
  for (size_t i = 0; i < m_Texts.size() && i < m_AnimTextIDs.size(); ++i)
    if (auto* text = m_Texts[i].Get()) text->SetText(UiLinks::Text(m_AnimTextIDs[i]));
}

// ---- TransitionManager ----------------------------------------------------------------------

void TransitionManager::Start() {
  Instance = this;
  m_Camera = GetComponent<engine::Camera>();
  const int w = engine::Screen::width(), h = engine::Screen::height();
  m_PrevRender = engine::RenderTexture::Create("PrevRender", w, h, 24);
  m_NextRender = engine::RenderTexture::Create("NextRender", w, h, 24);
  engine::Ref<TransitionManager> self(this);
  hook_ = gameObject()->world()->Service<engine::RenderPipeline>().AddImageHook(
      this,
      [self](const std::shared_ptr<engine::RenderTexture>& src, const std::shared_ptr<engine::RenderTexture>& dst) {
        if (TransitionManager* m = self.Get()) m->OnRenderImage(src, dst);
      });
}

void TransitionManager::OnDestroy() {
  if (hook_ >= 0)
    if (auto* pipeline = gameObject()->world()->FindService<engine::RenderPipeline>()) pipeline->RemoveImageHook(hook_);
  hook_ = -1;
  if (Instance == this) Instance = nullptr;
}

void TransitionManager::OnRenderImage(const std::shared_ptr<engine::RenderTexture>& src,
                                      const std::shared_ptr<engine::RenderTexture>& dst) {
  if (!m_Transation || !m_Mat) {
    engine::Graphics::Blit(src, dst);
    return;
  }
  m_Mat->SetTexture("_PrevTex", m_PrevTex);
  m_Mat->SetFloat("_Progress", m_Progress);
  m_Mat->SetMainTexture(m_NextTex);
  // src is not used here: both sides of the blend are the captured pictures, so the view stands
  // still during the fade.
  engine::Graphics::Blit(m_NextTex, dst, m_Mat);
}

void TransitionManager::Transation() {
  // Cleared first, so a true left from the last fade cannot end the wait in CrossFade(); it must
  // be set again after this call.
  m_NextSceneReady = false;
  StartCoroutine(CrossFade());
}

engine::Routine TransitionManager::CrossFade() {
  auto& pipeline = gameObject()->world()->Service<engine::RenderPipeline>();
  // One frame is drawn into m_PrevRender, and the wait for its end keeps an unfinished picture out
  // of m_PrevTex.
  pipeline.SetTargetTexture(gameObject(), m_PrevRender);
  co_await engine::EndOfFrame();
  m_PrevTex = m_PrevRender;
  pipeline.SetTargetTexture(gameObject(), nullptr);
  while (!m_NextSceneReady) co_await engine::NextFrame();
  pipeline.SetTargetTexture(gameObject(), m_NextRender);
  co_await engine::EndOfFrame();
  m_NextTex = m_NextRender;
  pipeline.SetTargetTexture(gameObject(), nullptr);
  m_Transation = true;
  // Progress grows by the seconds passed, so the fade takes about 1 s: 50 frames at 0.02 s each.
  while (m_Progress < 1) {
    m_Progress += engine::Time::deltaTime();
    co_await engine::NextFrame();
  }
  // Only the references go: m_PrevRender and m_NextRender keep the textures for the next fade.
  m_PrevTex.reset();
  m_NextTex.reset();
  m_Progress = 0;
  m_Transation = false;
}

QUORVAN_COMPONENT(AnimTransition, engine::Behaviour, FIELD(m_Datas), FIELD(m_Animator), FIELD(m_StartTransName),
                  FIELD(m_EndTransName), METHOD(Init), METHOD(FadeInAnimEvent), METHOD(FadeOutAnimEvent),
                  METHOD(AnimEnd));
QUORVAN_COMPONENT(TransitionBase, engine::Behaviour, FIELD(m_Texts), FIELD(m_AnimTextIDs), FIELD(m_ClickTextIDs),
                  FIELD(m_Animator), FIELD(m_Anim), FIELD(m_TextPos), FIELD(m_AudioSource), METHOD(InitTransition));
QUORVAN_COMPONENT(TransitionManager, engine::Behaviour, FIELD(m_Mat), METHOD(Transation));
