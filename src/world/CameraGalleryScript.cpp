/*
 * Places a camera over part of the world and cuts its viewport to the matching strip of the device
 * screen. OnStart gives one screen the full width and the others none; Actualise then sets
 * position and strip together from an edge and a width. OnFrame repeats the full-width placing
 * until a narrower strip is set.
 */
#include "world/CameraGalleryScript.h"

#include "core/Variables.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

void CameraGalleryScript::OnStart() {
  const Engine& e = Engine::Get();
  const Variables& v = *Variables::instance;
  cam = gameObject()->GetComponent<Camera>();
  const int w = e.screenWidth();
  const int h = e.screenHeight();
  cam->orthographicSize = w / h > 1 ? hauteurScreen * 0.5f
                                    : (largeurScreen * static_cast<float>(h)) / static_cast<float>(w) * 0.5f;
  vecLeger = {v.centreEcran, 0.0f, -10.0f};
  transform().SetPosition(vecLeger);
  widthMax = v.largeurEcranMax / v.largeurEcran;
  const GameObject* screen = gameObject()->parent();
  // The length test keeps substr within the name; a seventh and last character of 0 marks the
  // first screen.
  const bool premier = screen && screen->name.size() > 6 && std::string_view(screen->name).substr(6) == "0";
  rect = Rect{0.0f, 0.0f, premier ? widthMax : 0.0f, 1.0f};
  cam->viewport = rect;
}

void CameraGalleryScript::OnFrame() {
  // Exact on purpose: only a camera left at the full width by the last update refreshes itself.
  if (rect.w != widthMax) return;
  const Variables& v = *Variables::instance;
  Actualise("gauche", v.centreEcran + v.largeurEcran * 0.5f, v.largeurEcranMax);
}

void CameraGalleryScript::Actualise(std::string_view cote, float ouX, float largeur) {
  const Variables& v = *Variables::instance;
  float a = 0.0f;
  float camX = 0.0f;
  if (cote == "gauche") {
    a = ouX - largeur + 1000.0f;
    camX = ouX + largeur * -0.5f;
  } else if (cote == "droite") {
    a = ouX + 1000.0f;
    camX = ouX + largeur * 0.5f;
  } else {
    return;
  }
  vecLeger = {camX, 0.0f, -10.0f};
  transform().SetPosition(vecLeger);
  // The 1000 cancels out. With centre 0 and width 136, "droite" from 20 over 48 units starts at 88
  // / 136, about 0.65, and spans about 0.35.
  rect = Rect{(a - (v.centreEcran + v.largeurEcran * -0.5f + 1000.0f)) / v.largeurEcran, 0.0f,
              largeur / v.largeurEcran, 1.0f};
  cam->viewport = rect;
}
