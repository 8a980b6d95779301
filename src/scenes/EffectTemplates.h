#pragma once

#include "platform/GameObject.h"

/// The pooled impact: four sprites, one on each world screen's layers.
Template ImpactTemplate();

/// The pooled shard: a small sprite on a body of its own.
Template EclatTemplate();

/// The pooled blood drop: a tinted sprite on a body, with the area the platforms test.
Template BloodTemplate();

/// The enemy given its death pieces: head, torso and legs on bodies of their own under the
/// death object, which must be live when the copy is made so that it has hidden itself before
/// the first death in its slot.
Template EnnemiAvecMortTemplate(Template ennemi);
