#pragma once
// Telescopes: drag to pan over a picture. Telescope steps a fixed distance per drag event
// inside an open box; Telescope2 follows the finger near the view and moves its mask's
// "_Center" with it.
#include <memory>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "engine/media/material.h"
#include "engine/ui/ui.h"

// Both start their drag at the finger's first pixel, as every dragged thing does.
class Telescope : public engine::Behaviour,
                  public engine::IInitializePotentialDragHandler,
                  public engine::IDragHandler {
 public:
  void Start() override;
  void OnInitializePotentialDrag(engine::PointerEventData& e) override { e.useDragThreshold = false; }
  void OnDrag(engine::PointerEventData& eventData) override;

  engine::Ref<engine::RectTransform> m_MoveTrans;
  float MaxX = 0, MinX = 0, MaxY = 0, MinY = 0;
  float m_MoveDis = 10;
};

class Telescope2 : public engine::Behaviour,
                   public engine::IInitializePotentialDragHandler,
                   public engine::IDragHandler {
 public:
  void OnEnable() override;
  void OnInitializePotentialDrag(engine::PointerEventData& e) override { e.useDragThreshold = false; }
  void OnDrag(engine::PointerEventData& eventData) override;

  engine::Ref<engine::Image> m_Mask;
  float MaxX = 0, MinX = 0, MaxY = 0, MinY = 0;
  float m_Scope = 100;
  std::shared_ptr<engine::Material> m_Material;
  engine::Ref<engine::RectTransform> m_Parent;
  engine::Ref<engine::Camera> m_Camera;
  engine::Vector2 m_NowPos;
  engine::Ref<engine::RectTransform> m_MyTrans;
};
