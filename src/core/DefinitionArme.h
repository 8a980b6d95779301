#pragma once

#include "core/StageKinds.h"

#include <array>
#include <cstddef>

/// What a weapon is, whichever stage carries it.
struct DefinitionArme {
  /// What the fire button does: one shot per press with a minimum interval, shots while held,
  /// or the beam while held.
  enum class Tir : unsigned char { AuCoup, Continu, Rayon };
  /// The sound of one shot; the beam plays its own while it lasts.
  enum class Son : unsigned char { Aucun, Gun, Mitrailleuse, Pompe, Rocket, Projectile };

  ArmeCategorie categorie = ArmeCategorie::Bullet;
  /// The pooled projectile a shot launches; none for the blast and the beam.
  ProjectileGenre projectile = ProjectileGenre::Aucun;
  /// Frames of the projectile's animation (0: not animated).
  int tailleAnimProjectile = 0;
  /// Where its shots hit; a stage may colour its own.
  ImpactType impact = ImpactType::Bullet;
  Tir tir = Tir::AuCoup;
  /// Minimum interval between two shots, in scaled seconds.
  float tempsEntreShoot = 0.0f;
  /// How far down one shot kicks every camera.
  float forceShake = 0.0f;
  /// First frame of the shooting animation, in scaled seconds; each next one lasts twice as long.
  float tempsShootAnim = 0.02f;
  /// The projectile kills and flies on.
  bool traverse = false;
  /// The death type of an enemy its projectile hits.
  MortType mortProjectile = MortType::Bullet;
  Son son = Son::Aucun;
};

inline constexpr std::array<DefinitionArme, 6> kDefinitionsArmes = {{
    // gun
    {.categorie = ArmeCategorie::Bullet,
     .projectile = ProjectileGenre::Bullet,
     .impact = ImpactType::Bullet,
     .tempsEntreShoot = 0.15f,
     .forceShake = 0.9f,
     .mortProjectile = MortType::Bullet,
     .son = DefinitionArme::Son::Gun},
    // pompe
    {.categorie = ArmeCategorie::Pompe,
     .impact = ImpactType::Aucun,
     .tempsEntreShoot = 0.4f,
     .forceShake = 1.4f,
     .tempsShootAnim = 0.1f,
     .mortProjectile = MortType::Pompe,
     .son = DefinitionArme::Son::Pompe},
    // laser
    {.categorie = ArmeCategorie::Laser,
     .impact = ImpactType::Laser,
     .tir = DefinitionArme::Tir::Rayon,
     .tempsEntreShoot = 0.025f,
     .mortProjectile = MortType::Laser},
    // mitrailleuse
    {.categorie = ArmeCategorie::Bullet,
     .projectile = ProjectileGenre::Bullet,
     .impact = ImpactType::Bullet,
     .tir = DefinitionArme::Tir::Continu,
     .tempsEntreShoot = 0.15f,
     .forceShake = 0.9f,
     .mortProjectile = MortType::Bullet,
     .son = DefinitionArme::Son::Mitrailleuse},
    // os
    {.categorie = ArmeCategorie::Projectile,
     .projectile = ProjectileGenre::Os,
     .tailleAnimProjectile = 3,
     .impact = ImpactType::Fumee,
     .tempsEntreShoot = 0.2f,
     .mortProjectile = MortType::Projectile,
     .son = DefinitionArme::Son::Projectile},
    // bouleFeu: the fireball burns through what it hits, as the beam does.
    {.categorie = ArmeCategorie::Projectile,
     .projectile = ProjectileGenre::BouleFeu,
     .tailleAnimProjectile = 2,
     .impact = ImpactType::Fumee,
     .tempsEntreShoot = 0.35f,
     .tempsShootAnim = 0.05f,
     .traverse = true,
     .mortProjectile = MortType::Laser,
     .son = DefinitionArme::Son::Rocket},
}};

static_assert(kDefinitionsArmes.size() == NomsDe<ArmeType>::noms.size(), "one definition per weapon type");

constexpr const DefinitionArme& DefinitionDe(ArmeType type) {
  return kDefinitionsArmes[static_cast<std::size_t>(type)];
}
