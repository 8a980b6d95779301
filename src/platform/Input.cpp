#include "platform/Input.h"

void Input::PointerDown(int id, float x, float y, bool touch) {
  pointerQueue_.push_back({PointerEvent::Kind::Down, id, x, y, touch});
}
void Input::PointerMove(int id, float x, float y, bool touch) {
  pointerQueue_.push_back({PointerEvent::Kind::Move, id, x, y, touch});
}
void Input::PointerUp(int id, float x, float y, bool touch) {
  pointerQueue_.push_back({PointerEvent::Kind::Up, id, x, y, touch});
}

void Input::KeyDown(Key k) { queuedDown_[Index(k)] = true; }
void Input::KeyUp(Key k) { queuedUp_[Index(k)] = true; }

void Input::SetBackground(bool background) {
  if (backgroundCount_ < 8) backgroundChanges_[backgroundCount_++] = background ? 1 : -1;
}

bool Input::TakeBackgroundChange(bool& background) {
  if (backgroundCount_ == 0) return false;
  background = backgroundChanges_[0] > 0;
  for (int i = 1; i < backgroundCount_; ++i) backgroundChanges_[i - 1] = backgroundChanges_[i];
  --backgroundCount_;
  return true;
}

void Input::Consume() {
  pressed_.fill(false);
  released_.fill(false);
  frameEvents_.clear();
}

void Input::DropQueued() {
  pointerQueue_.clear();
  queuedDown_.fill(false);
  queuedUp_.fill(false);
  backgroundCount_ = 0;
}

void Input::BeginFrame() {
  if (onBeginFrame) onBeginFrame(*this);
  frameEvents_.swap(pointerQueue_);
  pointerQueue_.clear();
  for (std::size_t i = 0; i < held_.size(); ++i) {
    // A press and release inside one frame still shows as a press this frame.
    pressed_[i] = queuedDown_[i] && !held_[i];
    released_[i] = queuedUp_[i] && (held_[i] || queuedDown_[i]);
    if (queuedDown_[i]) held_[i] = true;
    if (queuedUp_[i]) held_[i] = false;
    queuedDown_[i] = queuedUp_[i] = false;
  }
  for (const PointerEvent& e : frameEvents_) {
    if (e.kind == PointerEvent::Kind::Down) {
      for (Held& h : downPointers_)
        if (!h.down) {
          h = {e.pointerId, true};
          break;
        }
    } else if (e.kind == PointerEvent::Kind::Up) {
      for (Held& h : downPointers_)
        if (h.down && h.id == e.pointerId) h.down = false;
    }
  }
}

int Input::pointersDown() const {
  int n = 0;
  for (const Held& h : downPointers_) n += h.down ? 1 : 0;
  return n;
}
