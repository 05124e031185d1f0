/*
 * Runs timed visuals as coroutines that change a picture or object, sleep, then change it again.
 * Enabling a component starts its routine, for the sprite player only if m_PlayOnEnable is set.
 * References are fetched again after a wait, since the target may be gone by then, and an empty
 * one just skips its step. The sprite player can finish and then applies m_EndType; the other two
 * loop until OnDisable stops them.
 */
#include "ui/frame_effects.h"

#include "engine/tween/shortcuts.h"

// ---- PlayFrameBySprites ---------------------------------------------------------------------

void PlayFrameBySprites::OnEnable() {
  if (m_PlayOnEnable) Play();
}

void PlayFrameBySprites::Play() {
  if (!m_MyImage) m_MyImage = GetComponent<engine::Image>();
  // Started under a name because no handle is kept; Stop must use the same string.
  StartCoroutine("AnimStart", AnimStart());
}

void PlayFrameBySprites::Stop() { StopCoroutine("AnimStart"); }

void PlayFrameBySprites::End() {
  switch (m_EndType) {
    case PlayFrameEndType::Destroy: engine::Destroy(gameObject()); break;
    case PlayFrameEndType::Disable: gameObject()->SetActive(false); break;
    default: break;
  }
}

engine::Routine PlayFrameBySprites::AnimStart() {
  if (m_Delay > 0) {
    if (auto* image = m_MyImage.Get()) image->SetEnabled(false);
    co_await engine::WaitSeconds(m_Delay);
    if (auto* image = m_MyImage.Get()) image->SetEnabled(true);
  }
  // Read after the delay and not again, so the list must not shrink while it plays.
  const int count = static_cast<int>(m_SpriteList.size());
  if (count == 0 || m_RepeatTime == 0) {
    End();
    co_return;
  }
  auto show = [this](int i) {
    if (auto* image = m_MyImage.Get()) image->sprite = m_SpriteList[static_cast<size_t>(i)];
  };
  if (m_PlayType == PlayFrameType::Forward) {
    // A count of 2 plays the list twice. A negative one is put back to -1 after each pass, so it
    // cannot run down to overflow.
    for (int pass = m_RepeatTime; pass != 0; --pass) {
      for (int i = 0; i < count; ++i) {
        show(i);
        co_await engine::WaitSeconds(m_PlaySpd);
      }
      if (pass < 0) pass = -1;  // endless: never counts down to 0
    }
    End();
  } else if (m_PlayType == PlayFrameType::PingPong) {
    // A bounce is one turn at an end, not a round trip: three sprites with 2 bounces show 0, 1, 2,
    // 1, 0. Stepping past the end to 3 gives 3 - 2 = 1, so the end sprite is not shown twice
    // running.
    int index = 0, direction = 1, bounces = m_RepeatTime;
    while (bounces != 0) {
      show(index);
      index += direction;
      if (index < 0 || index >= count) {
        // A list of one sprite stays on it.
        index = count == 1 ? 0 : index - 2 * direction;
        direction = -direction;
        if (bounces > 0) --bounces;
      }
      co_await engine::WaitSeconds(m_PlaySpd);
    }
    End();
  } else {
    End();
  }
}

// ---- FlickerScreen --------------------------------------------------------------------------

void FlickerScreen::OnEnable() { m_Coro = StartCoroutine(Flicker()); }

void FlickerScreen::OnDisable() { StopCoroutine(m_Coro); }

engine::Routine FlickerScreen::Flicker() {
  co_await engine::WaitSeconds(m_WaitTime);
  for (;;) {
    if (auto* mask = m_Mask.Get()) mask->SetActive(true);
    co_await engine::WaitSeconds(m_FlickerTime);
    if (auto* mask = m_Mask.Get()) mask->SetActive(false);
    co_await engine::WaitSeconds(m_WaitTime);
  }
}

// ---- FallAnim -------------------------------------------------------------------------------

void FallAnim::OnEnable() { coro_ = StartCoroutine(Fall()); }

void FallAnim::OnDisable() { StopCoroutine(coro_); }

// With LoopTime 2 the object waits 0.6 s at the start, moves for 0.4 s and rests 1 s. The move's
// length is fixed, so LoopTime must be about 0.58 or more for it to end before the jump back.
engine::Routine FallAnim::Fall() {
  for (;;) {
    if (auto* t = m_Trans.Get()) t->SetAnchoredPosition(StartPoint);
    co_await engine::WaitSeconds(LoopTime * 0.3f);
    if (auto* t = m_Trans.Get()) engine::DOLocalMove(t, engine::Vector3(EndPoint.x, EndPoint.y, 0), 0.4f);
    co_await engine::WaitSeconds(LoopTime * 0.7f);
  }
}

QUORVAN_COMPONENT(PlayFrameBySprites, engine::Behaviour, FIELD(m_MyImage), FIELD(m_SpriteList), FIELD(m_PlayType),
                  FIELD(m_EndType), FIELD(m_PlaySpd), FIELD(m_PlayOnEnable), FIELD(m_Delay), FIELD(m_RepeatTime),
                  METHOD(Play), METHOD(Stop), METHOD(End));
QUORVAN_COMPONENT(FlickerScreen, engine::Behaviour, FIELD(m_WaitTime), FIELD(m_FlickerTime), FIELD(m_Mask));
QUORVAN_COMPONENT(FallAnim, engine::Behaviour, FIELD(m_Trans), FIELD(StartPoint), FIELD(EndPoint), FIELD(LoopTime));
