/*
 * Turns changes in the object's activity and the component's own switch into paired OnLive and
 * OnDead calls; Refresh acts only when the wanted state differs from the recorded one.
 */
#include "platform/Component.h"

#include "platform/GameObject.h"

Transform& Component::transform() const { return owner_->transform; }

bool Component::isActiveAndEnabled() const { return live_; }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Refresh();
}

std::uint64_t Component::creationRank() const {
  return (owner_ ? owner_->sequence() : 0) * 64u + static_cast<std::uint64_t>(index_);
}

void Component::Refresh() {
  auto present = [this] { return owner_ && owner_->activeInHierarchy() && !owner_->pending_; };
  if (present() && !awake_) {
    awake_ = true;
    OnFirstActive();
  }
  // Asked again because OnFirstActive may have deactivated the object or disabled this component.
  const bool want = present() && enabled_;
  if (want && !live_) {
    live_ = true;
    OnLive();
  } else if (!want && live_) {
    live_ = false;
    OnDead();
  }
}
