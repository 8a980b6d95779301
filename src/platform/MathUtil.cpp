/*
 * Eases a value toward a target over repeated calls, with the caller keeping the velocity between
 * them.
 */
#include "platform/MathUtil.h"

#include <algorithm>

namespace Mathf {

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  // A zero step leaves velocity untouched and keeps the division by deltaTime further down valid.
  if (deltaTime <= 0.0f) return current;
  // Critically damped spring, integrated with a Pade approximation of exp(-omega * dt).
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float originalTarget = target;
  // Limiting the distance is what limits the speed: with maxSpeed 10 and smoothTime 0.5 the spring
  // sees at most 5 units.
  const float maxChange = maxSpeed * smoothTime;
  const float change = std::clamp(current - target, -maxChange, maxChange);
  target = current - change;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // Never overshoot the real target.
  if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
    output = originalTarget;
    velocity = (output - originalTarget) / deltaTime;
  }
  return output;
}

}  // namespace Mathf
