#pragma once

// The game's object tags. Triggers tell what touched them by these; the scene dump shows them.
namespace Tags {
inline constexpr const char* kSol = "Sol";
inline constexpr const char* kPasSol = "PasSol";
inline constexpr const char* kContactSol = "ContactSol";
inline constexpr const char* kEnnemi = "Ennemi";
inline constexpr const char* kPasEnnemi = "PasEnnemi";
inline constexpr const char* kPerso = "Perso";
inline constexpr const char* kProjectile = "Projectile";
inline constexpr const char* kBoom = "Boom";
inline constexpr const char* kBlood = "Blood";
inline constexpr const char* kRainbow = "Rainbow";
}  // namespace Tags
