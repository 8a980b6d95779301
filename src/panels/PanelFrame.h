#pragma once

#include "core/Variables.h"
#include "platform/GameObject.h"
#include "platform/MathUtil.h"

/// Where the interface panels are placed: the scale of the canvas, the centre of the playable
/// area on it and that area's edges, from the screen metrics.
struct PanelFrame {
  float s = 1.0f;
  Vec2 O;
  float L = 0.0f, R = 0.0f, B = 0.0f, T = 0.0f;
  float W = 0.0f, H = 0.0f;

  static PanelFrame Of(const GameObject* canvas) {
    const Variables& v = *Variables::instance;
    PanelFrame f;
    const Vec3 p = canvas ? canvas->transform.position() : Vec3{};
    f.s = canvas ? canvas->transform.lossyScale().x : 1.0f;
    f.W = v.largeurEcranMax;
    f.H = v.hauteurEcranMax;
    f.O = {p.x + (v.largeurEcran - f.W) * f.s * 0.5f, p.y};
    f.L = f.O.x - f.W * f.s * 0.5f;
    f.R = f.O.x + f.W * f.s * 0.5f;
    f.B = f.O.y - f.H * f.s * 0.5f;
    f.T = f.O.y + f.H * f.s * 0.5f;
    return f;
  }
};

// Panel pieces lie flat on the canvas; moving one along an axis keeps the other.
inline void Place(GameObject* g, float x, float y) { g->transform.SetPosition(Vec3{x, y, 0.0f}); }
inline void PlaceX(GameObject* g, float x) { g->transform.SetPosition(x, g->transform.position().y); }
inline void PlaceY(GameObject* g, float y) { g->transform.SetPosition(g->transform.position().x, y); }
