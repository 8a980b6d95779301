#pragma once

/// The stand-alone options scene: the two switches beside a quit button that leads back to the
/// game scene, as the back key does.
void BuildOptionsScene();
