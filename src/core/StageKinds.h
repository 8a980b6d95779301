#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

// The kinds the stage table names. Behaviours compare the enums; the game's own words for them
// (accents included) live only here, for sprite keys, dumps and reports.

/// How the character moves; the enemies take the same words for theirs.
enum class Mouvement : unsigned char { Classique, Surf, Ailes };
/// The weapon carried; its definition is in DefinitionArme.h, in this order.
enum class ArmeType : unsigned char { Gun, Pompe, Laser, Mitrailleuse, Os, BouleFeu };
/// The kind of shot; it is also the death type of what it kills.
enum class ArmeCategorie : unsigned char { Bullet, Pompe, Laser, Projectile };
/// What a pooled projectile is drawn and flown as.
enum class ProjectileGenre : unsigned char { Aucun, Bullet, Biberon, Shuriken, Os, BouleFeu };
enum class ImpactType : unsigned char { Bullet, Aucun, Laser, Fumee, LaserSquid };
/// The platform layout pattern.
enum class SolType : unsigned char { PlatColle, AleatoireColle, BasColleSurf, AleatoireSaut, QueBasColle };
/// The platform art variant.
enum class SolDeco : unsigned char { SolNormal, SolNormalFront, PasDeSol, SolLimite, SolLimiteFront };
/// What lies below the platforms.
enum class BasType : unsigned char { Trou, EauSurf, Lave };
/// How an enemy died; the run report counts kills by these words, in this order.
enum class MortType : unsigned char { Bullet, Projectile, Pompe, Laser, PersoEcrase, Boss, Autre };
/// The stage's own decorations and special controller, if it has one.
enum class Special : unsigned char { Aucun, Continue, Cave, Woods, Squid };

template <class E>
struct NomsDe;

template <>
struct NomsDe<Mouvement> {
  static constexpr std::array<std::string_view, 3> noms = {"classique", "surf", "ailes"};
};
template <>
struct NomsDe<ArmeType> {
  static constexpr std::array<std::string_view, 6> noms = {"gun",          "pompe", "laser",
                                                           "mitrailleuse", "os",    "bouleFeu"};
};
template <>
struct NomsDe<ArmeCategorie> {
  static constexpr std::array<std::string_view, 4> noms = {"bullet", "pompe", "laser", "projectile"};
};
template <>
struct NomsDe<ProjectileGenre> {
  static constexpr std::array<std::string_view, 6> noms = {"",         "bullet", "biberon",
                                                           "shuriken", "os",     "bouleFeu"};
};
template <>
struct NomsDe<ImpactType> {
  static constexpr std::array<std::string_view, 5> noms = {"bullet", "aucun", "laser", "fumee", "laserSquid"};
};
template <>
struct NomsDe<SolType> {
  static constexpr std::array<std::string_view, 5> noms = {"platCollé", "aléatoireCollé", "basColléSurf",
                                                           "aléatoireSaut", "queBasCollé"};
};
template <>
struct NomsDe<SolDeco> {
  static constexpr std::array<std::string_view, 5> noms = {"solNormal", "solNormalFront", "pasDeSol",
                                                           "solLimite", "solLimiteFront"};
};
template <>
struct NomsDe<BasType> {
  static constexpr std::array<std::string_view, 3> noms = {"trou", "eauSurf", "lave"};
};
template <>
struct NomsDe<MortType> {
  static constexpr std::array<std::string_view, 7> noms = {"bullet",      "projectile", "pompe", "laser",
                                                           "PersoEcrase", "boss",       "autre"};
};

template <class E>
constexpr std::string_view ToString(E e) {
  return NomsDe<E>::noms[static_cast<std::size_t>(e)];
}

/// The kind a word names, exactly (accents and case count); none for a word of no kind.
template <class E>
constexpr std::optional<E> FromString(std::string_view nom) {
  for (std::size_t i = 0; i < NomsDe<E>::noms.size(); ++i)
    if (NomsDe<E>::noms[i] == nom) return static_cast<E>(i);
  return std::nullopt;
}

/// The death type a shot of this category gives.
constexpr MortType MortDe(ArmeCategorie c) {
  switch (c) {
    case ArmeCategorie::Bullet:
      return MortType::Bullet;
    case ArmeCategorie::Pompe:
      return MortType::Pompe;
    case ArmeCategorie::Laser:
      return MortType::Laser;
    case ArmeCategorie::Projectile:
      return MortType::Projectile;
  }
  return MortType::Autre;
}
