#pragma once

#include <cstdint>

class GameObject;
class Transform;

/// Numbers component types so that lookups compare integers instead of casting.
class ComponentTypes {
 public:
  template <class T>
  static int Of() {
    static const int id = next_++;
    return id;
  }

 private:
  static inline int next_ = 0;
};

/// Something attached to an object: a sprite, a body, a trigger area, a behaviour.
class Component {
 public:
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject* gameObject() const { return owner_; }
  Transform& transform() const;
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;
  int typeId() const { return typeId_; }
  bool isBehaviour() const { return kind_ == Kind::Behaviour; }
  bool isTrigger() const { return kind_ == Kind::Trigger; }
  /// Creation order: the owner's creation, then the component's place on it.
  std::uint64_t creationRank() const;

 protected:
  Component() = default;
  enum class Kind : std::uint8_t { Plain, Behaviour, Trigger };
  explicit Component(Kind kind) : kind_(kind) {}
  /// The engine calls these when the component starts or stops taking part in the world.
  virtual void OnLive() {}
  virtual void OnDead() {}
  /// The object became active in the hierarchy for the first time (engine components ignore it).
  virtual void OnFirstActive() {}

 private:
  friend class GameObject;
  friend class Engine;
  void Refresh();

  GameObject* owner_ = nullptr;
  int typeId_ = -1;
  int index_ = 0;
  bool enabled_ = true;
  bool live_ = false;
  bool awake_ = false;
  Kind kind_ = Kind::Plain;
};
