#pragma once

#include "core/ObjectPoolItem.h"
#include "platform/Behaviour.h"

#include <string_view>
#include <vector>

class GameObject;

/// Makes every repeated object of the game scene up front and hands the copies out by template
/// name, so that play only shows and hides objects and never creates them.
class ObjectPooler final : public Behaviour {
 public:
  static inline ObjectPooler* instance = nullptr;
  std::vector<ObjectPoolItem> itemsToPool;
  std::vector<GameObject*> pooledObjects;

  ~ObjectPooler() override;
  void OnCreate() override;
  /// Pre-fill: runs before any asker's first enable, since askers come later in the scene.
  void OnStart() override;

  /// An inactive copy of the template named tag, or null when none is free and the template may
  /// not grow. The copy stays free until the caller activates it.
  GameObject* GetPooledObject(std::string_view tag);

 private:
  GameObject* MakeCopy(const ObjectPoolItem& item);
};
