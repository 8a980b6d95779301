/*
 * Keeps the pool of reusable scene objects. OnStart fills it from the templates, and
 * GetPooledObject then searches it linearly, growing it only where a template allows. A copy's own
 * active switch is the sole record of whether it is free, so there is no return call: deactivating
 * a copy gives it back.
 */
#include "core/ObjectPooler.h"

#include "core/Singleton.h"
#include "platform/GameObject.h"

#include <algorithm>

namespace {
constexpr std::string_view kCloneSuffix = "(Clone)";

// Comparing the length first makes the match exact without building a string: tag "sol" needs 10
// characters, so "solLave(Clone)" with 14 is refused.
bool IsCopyOf(const GameObject& g, std::string_view tag) {
  const std::string_view name = g.name;
  return name.size() == tag.size() + kCloneSuffix.size() && name.starts_with(tag) &&
         name.ends_with(kCloneSuffix);
}
}  // namespace

ObjectPooler::~ObjectPooler() {
  if (instance == this) instance = nullptr;
}

void ObjectPooler::OnCreate() { ClaimInstance(instance, this); }

void ObjectPooler::OnStart() {
  if (instance != this) return;
  std::size_t total = pooledObjects.size();
  // A negative amount counts as zero here; cast directly to size_t it would become a huge
  // reservation.
  for (const ObjectPoolItem& item : itemsToPool)
    total += static_cast<std::size_t>(std::max(item.amountToPool, 0));
  pooledObjects.reserve(total);
  for (const ObjectPoolItem& item : itemsToPool)
    for (int i = 0; i < item.amountToPool; ++i) MakeCopy(item);
}

GameObject* ObjectPooler::GetPooledObject(std::string_view tag) {
  // The copy's own switch, not its place in the hierarchy: a copy its owner keeps under a hidden
  // world screen is still taken.
  for (GameObject* g : pooledObjects)
    if (!g->activeSelf() && IsCopyOf(*g, tag)) return g;
  for (const ObjectPoolItem& item : itemsToPool)
    if (item.objectToPool.name == tag && item.shouldExpand) return MakeCopy(item);
  return nullptr;
}

GameObject* ObjectPooler::MakeCopy(const ObjectPoolItem& item) {
  GameObject* copy = GameObject::Instantiate(item.objectToPool);
  copy->SetActive(false);
  pooledObjects.push_back(copy);
  return copy;
}
