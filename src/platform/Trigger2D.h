#pragma once

#include "platform/Component.h"
#include "platform/MathUtil.h"

class b2Body;
class b2Fixture;
class Body2D;

/// A trigger area. It rides the Body2D of its own object when there is one; otherwise it is a
/// body-less area that follows its transform. Two body-less areas never meet.
class Trigger2D : public Component {
 public:
  ~Trigger2D() override;
  /// Centre of the shape relative to the object, in its unscaled local units.
  Vec2 offset() const { return offset_; }
  void SetOffset(Vec2 o);
  bool hasBody() const { return rider_ != nullptr; }
  /// Areas of one non-zero group never meet each other (a spray of drops among itself).
  int group = 0;
  b2Fixture* fixture() const { return fixture_; }
  /// Rebuilds the Box2D shape from the current settings, the object's scale and its body.
  void Rebuild();

 protected:
  Trigger2D() : Component(Kind::Trigger) {}
  void OnLive() override;
  void OnDead() override;
  /// Fills the shape's points in body space; false when they cannot form a valid shape.
  virtual bool ShapePoints(Vec2* out, int& count, Vec2 scale, bool mirror) const = 0;

 private:
  friend class Physics2D;
  void CreateFixture();
  void DestroyFixture();

  Vec2 offset_{};
  b2Body* ownBody_ = nullptr;  // the carrier body of a body-less area
  b2Fixture* fixture_ = nullptr;
  Body2D* rider_ = nullptr;
  Vec2 builtScale_{1.0f, 1.0f};
  bool builtMirror_ = false;
  Vec2 lastPoints_[8]{};
  int lastCount_ = 0;
};
