#pragma once

#include "world/CameraScreenScript.h"

/// The camera of one of the gallery's world screens: the game's own screen camera, given no
/// weapon, so it cuts its strip at the rainbows as in play and never shakes.
using CameraGalleryScript = CameraScreenScript;
