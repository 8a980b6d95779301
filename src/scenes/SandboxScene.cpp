/*
 * Assembles a test scene in one pass: two worlds on separate layers, objects on a layer both
 * cameras draw, a logic object and an interface canvas. Helpers create objects with their layer,
 * position and component, and the builder wires the pieces by plain pointers: cameras, divider,
 * bodies and star into the logic scripts, labels into the zone counters. Creation order follows
 * those links, so the cameras and divider exist before the boundary script, and the labels reach
 * the counters once the canvas is there.
 */
#include "scenes/SandboxScene.h"

#include "platform/Body2D.h"
#include "platform/BoxTrigger.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Layers.h"
#include "platform/PointerHandler.h"
#include "platform/PolygonTrigger.h"
#include "platform/SpriteAtlas.h"
#include "platform/SpriteRenderer.h"
#include "platform/Time.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"
#include "scenes/SandboxBlinker.h"
#include "scenes/SandboxBoundary.h"
#include "scenes/SandboxMovers.h"
#include "scenes/SandboxPauseButton.h"
#include "scenes/SandboxZoneCounter.h"

namespace {

// Half the visible height in world units; cameras and canvas both use it, so 76.5 units span the
// screen height in either.
constexpr float kHalfHeight = 38.25f;

// The layer name serves twice: as the object's layer, which camera masks select, and as the
// sprite's sorting layer, which ranks drawing. The position is relative to parent.
SpriteRenderer* AddSprite(GameObject* parent, const char* name, const char* sprite, const char* layer,
                          int order, float x, float y) {
  Engine& e = Engine::Get();
  GameObject* g = GameObject::Create(name, parent);
  g->SetLayer(layer);
  g->transform.localPosition = {x, y, 0.0f};
  auto* s = g->AddComponent<SpriteRenderer>(&e.atlas.Get(sprite));
  s->SetSortingLayer(layer);
  s->sortingOrder = order;
  return s;
}

// One world: a background pair and a row of ground tiles on its own layer.
void BuildWorld(int n) {
  // These strings must outlive the AddSprite calls, which take raw character pointers.
  const std::string layer = "Screen" + std::to_string(n);
  const std::string back = "sandbox-back" + std::to_string(n);
  const std::string ground = "sandbox-ground" + std::to_string(n);
  GameObject* root = GameObject::Create("World" + std::to_string(n));
  root->SetLayer(layer);
  AddSprite(root, "BackLeft", back.c_str(), layer.c_str(), 0, -34.0f, 0.0f);
  AddSprite(root, "BackRight", back.c_str(), layer.c_str(), 0, 34.0f, 0.0f);
  // Eight tiles 20 apart, centred on x 0: i = 0 gives -70 and i = 7 gives 70.
  for (int i = 0; i < 8; ++i)
    AddSprite(root, "Ground", ground.c_str(), layer.c_str(), 10, -70.0f + 20.0f * static_cast<float>(i),
              -22.0f);
}

UiText* AddText(GameObject* canvas, const char* name, float x, float y, float size, UiText::Align align) {
  GameObject* g = GameObject::Create(name, canvas);
  g->SetLayer("UI");
  g->transform.localPosition = {x, y, 0.0f};
  auto* t = g->AddComponent<UiText>("", size);
  t->align = align;
  t->outline = true;
  return t;
}

}  // namespace

void BuildSandboxScene() {
  Engine& e = Engine::Get();
  e.layers.SetSortingRank("Default", 0);
  // World screens and the shared layer rank together so their orders interleave.
  for (const char* l : {"Screen0", "Screen1", "ScreenAll"}) e.layers.SetSortingRank(l, 1);
  // The scale belongs to the engine, so a value set elsewhere would otherwise carry into this
  // scene.
  e.time.timeScale = 1.0f;

  GameObject* cams = GameObject::Create("Cameras");
  Camera* cam[2];
  for (int i = 0; i < 2; ++i) {
    GameObject* g = GameObject::Create("Camera" + std::to_string(i), cams);
    cam[i] = g->AddComponent<Camera>();
    cam[i]->orthographicSize = kHalfHeight;
    // Camera 0 draws Screen0 and ScreenAll, camera 1 Screen1 and ScreenAll, so shared objects
    // appear in both views and each world in one.
    cam[i]->cullingMask = e.layers.Mask({i == 0 ? "Screen0" : "Screen1", "ScreenAll"});
    cam[i]->depth = i;
  }

  BuildWorld(0);
  BuildWorld(1);

  GameObject* shared = GameObject::Create("Shared");
  shared->SetLayer("ScreenAll");
  // Crates behind and in front of the ground rows: orders 5 and 15 around the ground's 10.
  AddSprite(shared, "CrateBehind", "sandbox-box", "ScreenAll", 5, -50.0f, -24.0f);
  AddSprite(shared, "CrateFront", "sandbox-box", "ScreenAll", 15, 50.0f, -24.0f);
  // Order 100 puts the divider over the other sprites built here, whose orders stop at 50.
  SpriteRenderer* divider = AddSprite(shared, "Divider", "sandbox-divider", "ScreenAll", 100, 0.0f, 0.0f);
  SpriteRenderer* star = AddSprite(shared, "Star", "sandbox-star", "ScreenAll", 50, -58.0f, 30.0f);

  // A body-less zone with a box area, and a diamond zone with a polygon area.
  SpriteRenderer* zoneSprite = AddSprite(shared, "Zone", "sandbox-zone", "ScreenAll", 20, 0.0f, 6.0f);
  zoneSprite->gameObject()->transform.localScale = {1.4f, 1.4f, 1.0f};
  zoneSprite->gameObject()->AddComponent<BoxTrigger>(Vec2{10.0f, 10.0f});
  auto* zoneCounter = zoneSprite->gameObject()->AddComponent<SandboxZoneCounter>();
  zoneCounter->title = "box zone";

  GameObject* tri = GameObject::Create("DiamondZone", shared);
  tri->SetLayer("ScreenAll");
  tri->transform.localPosition = {28.0f, 6.0f, 0.0f};
  // Corners run counter-clockwise from the bottom, each 7 from the centre, so the area is a square
  // standing on its point without turning the object.
  const Vec2 diamond[4] = {{0.0f, -7.0f}, {7.0f, 0.0f}, {0.0f, 7.0f}, {-7.0f, 0.0f}};
  tri->AddComponent<PolygonTrigger>(diamond, 4);
  auto* triCounter = tri->AddComponent<SandboxZoneCounter>();
  triCounter->title = "diamond zone";
  SpriteRenderer* triSprite = AddSprite(tri, "Marker", "sandbox-zone", "ScreenAll", 20, 0.0f, 0.0f);
  triSprite->color = {1.0f, 0.8f, 0.3f, 0.8f};
  // The turn applies to the marker child alone; the polygon on its parent is already a diamond.
  triSprite->gameObject()->transform.localEuler.z = 45.0f;

  // Starts at y 34 straight above the box zone at y 6, so a fall along x 0 crosses it.
  SpriteRenderer* ballSprite = AddSprite(shared, "Ball", "sandbox-ball", "ScreenAll", 30, 0.0f, 34.0f);
  auto* ball = ballSprite->gameObject()->AddComponent<Body2D>(Body2D::Type::Dynamic);
  ball->SetGravityScale(0.15f);
  ballSprite->gameObject()->AddComponent<BoxTrigger>(Vec2{4.5f, 4.5f});

  // At y 6, the height of both zones, a sideways move from x -40 passes x 0 and then x 28.
  SpriteRenderer* crateSprite = AddSprite(shared, "Crate", "sandbox-box", "ScreenAll", 30, -40.0f, 6.0f);
  auto* crate = crateSprite->gameObject()->AddComponent<Body2D>(Body2D::Type::Kinematic);
  crate->SetConstraints(Body2D::FreezeRotation);
  crateSprite->gameObject()->AddComponent<BoxTrigger>(Vec2{6.0f, 6.0f});

  GameObject* logic = GameObject::Create("Logic");
  auto* boundary = logic->AddComponent<SandboxBoundary>();
  boundary->left = cam[0];
  boundary->right = cam[1];
  boundary->divider = divider->gameObject();
  boundary->viewHalfHeight = kHalfHeight;
  boundary->Apply();
  auto* movers = logic->AddComponent<SandboxMovers>();
  movers->ball = ball;
  movers->crate = crate;
  auto* blinker = logic->AddComponent<SandboxBlinker>();
  blinker->target = star;

  GameObject* canvasObject = GameObject::Create("Canvas");
  canvasObject->SetLayer("UI");
  auto* canvas = canvasObject->AddComponent<Canvas>();
  canvas->viewHeight = 2.0f * kHalfHeight;
  // The casts keep the fraction: 1920 by 1080 gives about 1.78 and a half width of 68, where
  // integer division would give 1.
  const float aspect = static_cast<float>(e.screenWidth()) / static_cast<float>(e.screenHeight());
  const float halfWidth = kHalfHeight * aspect;
  AddText(canvasObject, "Title", -halfWidth + 3.0f, kHalfHeight - 4.0f, 4.0f, UiText::Align::Left)
      ->SetText("Sandbox");
  // Until this assignment the counter has a null label, and its Show returns without writing
  // anything.
  zoneCounter->label =
      AddText(canvasObject, "BoxZoneLabel", -halfWidth + 3.0f, kHalfHeight - 9.0f, 3.0f, UiText::Align::Left);
  triCounter->label = AddText(canvasObject, "DiamondZoneLabel", -halfWidth + 3.0f, kHalfHeight - 13.0f, 3.0f,
                              UiText::Align::Left);

  GameObject* button = GameObject::Create("PauseButton", canvasObject);
  button->SetLayer("UI");
  button->transform.localPosition = {halfWidth - 7.0f, kHalfHeight - 7.0f, 0.0f};
  auto* image = button->AddComponent<UiImage>(&e.atlas.Get("sandbox-button"));
  button->AddComponent<PointerHandler>();
  auto* pause = button->AddComponent<SandboxPauseButton>();
  pause->image = image;
  pause->pauseSprite = &e.atlas.Get("sandbox-button");
  pause->playSprite = &e.atlas.Get("sandbox-button-play");
}
