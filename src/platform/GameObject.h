#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Transform.h"

class GameObject;

/// A template object: its builder adds the components and children of every copy; a copy is
/// named after the template with "(Clone)" appended.
struct Template {
  std::string name;
  std::function<void(GameObject& root)> build;
};

/// An object of the scene: name, tag, active flag, a place in the hierarchy, a transform, a
/// render layer and its components. Created and destroyed through the engine.
class GameObject {
 public:
  std::string name;
  std::string tag = "Untagged";
  Transform transform{this};

  /// Makes a new object; it takes part in the world once its builder is done.
  static GameObject* Create(std::string name, GameObject* parent = nullptr);
  /// Makes a copy of a template.
  static GameObject* Instantiate(const Template& t, GameObject* parent = nullptr);
  /// Marks the object and its children for removal at the end of the frame.
  static void Destroy(GameObject* object);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  GameObject* parent() const { return parent_; }
  void SetParent(GameObject* parent, bool keepWorldPosition = false);
  int childCount() const { return static_cast<int>(children_.size()); }
  GameObject* GetChild(int index) const { return children_.at(static_cast<std::size_t>(index)); }
  const std::vector<GameObject*>& children() const { return children_; }
  /// Direct child by name, or null.
  GameObject* FindChild(std::string_view childName) const;
  /// Path of names from the root, joined by '/'.
  std::string Path() const;

  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  void SetLayer(std::string_view layerName);
  bool CompareTag(std::string_view t) const { return tag == t; }

  /// Kept when another scene is loaded (only for root objects; children come along).
  void SurviveSceneLoads() { survivesLoads_ = true; }
  bool survivesLoads() const { return survivesLoads_; }
  bool destroyed() const { return destroyed_; }
  std::uint64_t sequence() const { return sequence_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c), ComponentTypes::Of<T>());
    return raw;
  }
  /// The first component of exactly this type, or null.
  template <class T>
  T* GetComponent() const {
    const int id = ComponentTypes::Of<T>();
    for (const auto& c : components_)
      if (c->typeId() == id) return static_cast<T*>(c.get());
    return nullptr;
  }
  /// The first component of exactly this type on this object or below it, depth first.
  template <class T>
  T* GetComponentInChildren() const {
    if (T* c = GetComponent<T>()) return c;
    for (GameObject* ch : children_)
      if (T* c = ch->GetComponentInChildren<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  ~GameObject();

 private:
  friend class Engine;
  friend class Component;
  explicit GameObject(std::string n) : name(std::move(n)) {}
  void Attach(std::unique_ptr<Component> c, int typeId);
  void PropagateActive(bool active);

  std::vector<std::unique_ptr<Component>> components_;
  std::vector<GameObject*> children_;
  GameObject* parent_ = nullptr;
  std::uint64_t sequence_ = 0;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool everActive_ = false;
  bool survivesLoads_ = false;
  bool destroyed_ = false;
  bool pending_ = true;  // created inside a builder that has not finished yet
};
