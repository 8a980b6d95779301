/*
 * Keeps an object's components, hierarchy links and active state, and passes creation and
 * destruction on to the one live engine. The state is cached per object: SetActive and SetParent
 * work out the new value from the object's own flag and its parent's cached state, and
 * PropagateActive carries a change to the components first, then down the children.
 */
#include "platform/GameObject.h"

#include <algorithm>

#include "platform/Behaviour.h"
#include "platform/Engine.h"
#include "platform/Layers.h"

GameObject* GameObject::Create(std::string name, GameObject* parent) {
  return Engine::Get().CreateObject(std::move(name), parent);
}

GameObject* GameObject::Instantiate(const Template& t, GameObject* parent) {
  return Engine::Get().Instantiate(t, parent);
}

void GameObject::Destroy(GameObject* object) { Engine::Get().Destroy(object); }

GameObject::~GameObject() {
  // Components go first, in reverse, while the object they point at is still whole.
  while (!components_.empty()) components_.pop_back();
}

void GameObject::Attach(std::unique_ptr<Component> c, int typeId) {
  c->owner_ = this;
  c->typeId_ = typeId;
  c->index_ = static_cast<int>(components_.size());
  Component* raw = c.get();
  components_.push_back(std::move(c));
  // Owner, type and index are already set here, so AddBehaviour and Refresh both see a filled-in
  // component.
  if (raw->isBehaviour()) Engine::Get().AddBehaviour(static_cast<Behaviour*>(raw));
  raw->Refresh();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  const bool effective = active && (!parent_ || parent_->activeInHierarchy_);
  if (effective != activeInHierarchy_) PropagateActive(effective);
}

void GameObject::PropagateActive(bool active) {
  activeInHierarchy_ = active;
  // Goes by index because a callback may add components, and a reallocation would invalidate
  // iterators.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    components_[i]->Refresh();
    // A callback may have switched this object again; the inner call has done the rest.
    if (activeInHierarchy_ != active) return;
  }
  for (std::size_t i = 0; i < children_.size(); ++i) {
    GameObject* child = children_[i];
    // The child's own flag is left alone, so one switched off itself stays off when its parent
    // comes back on.
    const bool want = active && child->activeSelf_;
    if (child->activeInHierarchy_ != want) child->PropagateActive(want);
  }
}

void GameObject::SetParent(GameObject* parent, bool keepWorldPosition) {
  if (parent == parent_ || parent == this) return;
  // Read before relinking, so that the old world placement can be put back under the new parent.
  const Vec3 world = transform.position();
  const float angle = transform.angle();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorldPosition) {
    transform.SetPosition(world);
    transform.SetAngle(angle);
  }
  const bool effective = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
  if (effective != activeInHierarchy_) PropagateActive(effective);
}

GameObject* GameObject::FindChild(std::string_view childName) const {
  for (GameObject* c : children_)
    if (c->name == childName) return c;
  return nullptr;
}

std::string GameObject::Path() const {
  std::string p = name;
  // Prepends each ancestor: C under B under A grows from C to B/C to A/B/C.
  for (const GameObject* g = parent_; g; g = g->parent_) p = g->name + "/" + p;
  return p;
}

void GameObject::SetLayer(std::string_view layerName) {
  layer_ = Engine::Get().layers.RenderLayer(layerName);
}
