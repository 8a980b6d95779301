/*
 * Gathers pointer, key, pad and background notices as they arrive and turns them into per-frame
 * state when BeginFrame runs. Mouse calls go through the pointer functions and pad buttons through
 * the key functions, so they share the queues that touches and keys use. Key edges and held state
 * are worked out in BeginFrame from those queues, while rumble requests and background changes
 * wait apart until the matching Take call collects them.
 */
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

void Input::MouseDown(float x, float y) {
  mouseHeld_ = true;
  PointerDown(kMouse, x, y, true);
}

// With the button up the move is queued as a hover, with it down as a drag.
void Input::MouseMove(float x, float y) { PointerMove(kMouse, x, y, mouseHeld_); }

void Input::MouseUp(float x, float y) {
  // A release with no press before it queues nothing.
  if (!mouseHeld_) return;
  mouseHeld_ = false;
  PointerUp(kMouse, x, y, true);
}

Input::Key Input::KeyOf(PadButton b) {
  switch (b) {
    case PadButton::A:
      return Key::PadA;
    case PadButton::B:
      return Key::PadB;
    case PadButton::X:
      return Key::PadX;
    case PadButton::Y:
      return Key::PadY;
    case PadButton::Back:
      return Key::Back;
    case PadButton::Start:
      return Key::PadStart;
    case PadButton::LeftShoulder:
      return Key::PadLeftShoulder;
    case PadButton::RightShoulder:
      return Key::PadRightShoulder;
    case PadButton::RightTrigger:
      return Key::PadRightTrigger;
    case PadButton::DpadUp:
      return Key::PadUp;
    case PadButton::DpadDown:
      return Key::PadDown;
    case PadButton::DpadLeft:
      return Key::PadLeft;
    case PadButton::DpadRight:
      return Key::PadRight;
    case PadButton::Count:
      break;
  }
  return Key::Unknown;
}

// Called before a bit is set or after one is cleared, so that zero means the first press or the
// last release among all pads.
int Input::HoldersOf(PadButton b) const {
  int n = 0;
  for (const Pad& p : pads_) n += (p.held >> static_cast<unsigned>(b)) & 1u;
  return n;
}

void Input::PadButtonDown(int pad, PadButton b) {
  if (b == PadButton::Count) return;
  Pad* slot = nullptr;
  // A slot belongs to a pad only while it holds something; with held at 0 its id is stale and the
  // slot is free for another pad.
  for (Pad& p : pads_)
    if (p.held != 0 && p.id == pad) slot = &p;
  if (!slot)
    for (Pad& p : pads_)
      if (p.held == 0) {
        slot = &p;
        slot->id = pad;
        break;
      }
  const std::uint32_t bit = 1u << static_cast<unsigned>(b);
  if (!slot || (slot->held & bit)) return;
  // Counted before the bit is set: if another pad already holds A this gives 1, and no second
  // KeyDown is queued.
  const bool first = HoldersOf(b) == 0;
  slot->held |= bit;
  if (first) KeyDown(KeyOf(b));
}

void Input::PadButtonUp(int pad, PadButton b) {
  if (b == PadButton::Count) return;
  const std::uint32_t bit = 1u << static_cast<unsigned>(b);
  for (Pad& p : pads_)
    if (p.held != 0 && p.id == pad && (p.held & bit)) {
      // The bit goes first, so the count below covers only the other pads still holding the
      // button.
      p.held &= ~bit;
      if (HoldersOf(b) == 0) KeyUp(KeyOf(b));
    }
}

void Input::PadRemoved(int pad) {
  for (Pad& p : pads_) {
    if (p.held == 0 || p.id != pad) continue;
    // Going through PadButtonUp keeps a key down while another pad still holds it.
    for (unsigned b = 0; b < static_cast<unsigned>(PadButton::Count); ++b)
      if (p.held & (1u << b)) PadButtonUp(pad, static_cast<PadButton>(b));
  }
}

void Input::Rumble(float strength, int millis) {
  if (!rumbleEnabled || !vibrationAllowed) return;
  ++rumblesAsked_;
  // A newer request replaces one not yet taken, so at most one rumble is pending.
  rumbleStrength_ = strength;
  rumbleMillis_ = millis;
}

bool Input::TakeRumble(float& strength, int& millis) {
  if (rumbleMillis_ <= 0) return false;
  strength = rumbleStrength_;
  millis = rumbleMillis_;
  rumbleMillis_ = 0;
  return true;
}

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
  // The swap reuses both buffers; the queue then holds last frame's events, which the clear below
  // removes.
  frameEvents_.swap(pointerQueue_);
  pointerQueue_.clear();
  for (std::size_t i = 0; i < held_.size(); ++i) {
    // A press and release inside one frame still shows as a press this frame.
    pressed_[i] = queuedDown_[i] && !held_[i];
    // Both edges read held_ as the last frame left it, so they must come before the updates below.
    // A tap within one frame sets pressed and released and ends not held.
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
      // Frees each slot with this id, so a pointer queued down twice leaves none behind.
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
