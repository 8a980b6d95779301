/*
 * Turns the live object hierarchy into JSON by a recursive walk from the engine's roots, and
 * writes JSON values to disk with failures returned as text.
 */
#include "app/SceneDump.h"

#include <fstream>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Layers.h"
#include "platform/SpriteRenderer.h"
#include "platform/Time.h"

namespace {

void Visit(const Engine& engine, const GameObject& g, nlohmann::ordered_json& out) {
  nlohmann::ordered_json o;
  const Vec3 p = g.transform.position();
  o["path"] = g.Path();
  o["name"] = g.name;
  o["tag"] = g.tag;
  o["active"] = g.activeInHierarchy();
  o["x"] = p.x;
  o["y"] = p.y;
  o["layer"] = engine.layers.RenderLayerName(g.layer());
  const SpriteRenderer* s = g.GetComponent<SpriteRenderer>();
  if (s && s->sprite) {
    o["sprite"] = s->sprite->name;
    o["sortingLayer"] = engine.layers.SortingLayerName(s->sortingLayer);
    o["order"] = s->sortingOrder;
  } else {
    // Explicit nulls keep the same keys in every entry, whether or not the object shows a sprite.
    o["sprite"] = nullptr;
    o["sortingLayer"] = nullptr;
    o["order"] = nullptr;
  }
  out.push_back(std::move(o));
  // The parent was appended first and children go into the same flat array, so nesting shows only
  // in the path.
  for (const GameObject* c : g.children()) Visit(engine, *c, out);
}

}  // namespace

nlohmann::ordered_json DumpScene(const Engine& engine) {
  nlohmann::ordered_json j;
  j["frame"] = engine.time.frameCount;
  j["objects"] = nlohmann::ordered_json::array();
  for (const GameObject* root : engine.Roots()) Visit(engine, *root, j["objects"]);
  return j;
}

bool WriteJsonFile(const std::string& path, const nlohmann::ordered_json& j, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  out << j.dump(1) << '\n';
  // Output is buffered, so a full disk may show only at the flush; closing before the test catches
  // that too.
  out.close();
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}
