/*
 * Converts the accessibility choices between the object, a JSON file, the settings and key=value
 * text, using the same three keys throughout. Both ways of reading start from a default object and
 * overwrite only the values they recognise, so one bad entry leaves the others intact.
 */
#include "core/Accessibilite.h"

#include "platform/Settings.h"
#include "platform/Storage.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <optional>

namespace {

// A file this small holds three choices; anything larger is not ours.
constexpr std::size_t kTailleMax = 4096;

// Inverse of Nom, so both must change together. The match is exact: "Full" gives nothing, and the
// caller's default stays.
std::optional<Accessibilite::Secousse> SecousseDe(std::string_view nom) {
  if (nom == "full") return Accessibilite::Secousse::Pleine;
  if (nom == "reduced") return Accessibilite::Secousse::Reduite;
  if (nom == "off") return Accessibilite::Secousse::Aucune;
  return std::nullopt;
}

}  // namespace

float Accessibilite::FacteurSecousse() const {
  switch (secousse) {
    case Secousse::Reduite:
      return 0.5f;
    case Secousse::Aucune:
      return 0.0f;
    case Secousse::Pleine:
      break;
  }
  return 1.0f;
}

std::string_view Accessibilite::Nom(Secousse s) {
  switch (s) {
    case Secousse::Reduite:
      return "reduced";
    case Secousse::Aucune:
      return "off";
    case Secousse::Pleine:
      break;
  }
  return "full";
}

Accessibilite Accessibilite::Load(const Storage& storage) {
  Accessibilite a;
  const std::optional<std::string> text = storage.Read(kFichier);
  if (!text || text->size() > kTailleMax) return a;
  // With exceptions off, malformed text gives a discarded value, which the object test below also
  // turns away.
  const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  if (!j.is_object()) return a;
  // Types are checked before get, which would throw on a mismatch. With cameraShake "off" and
  // vibration 1, the shake becomes Aucune while vibration stays true.
  if (auto it = j.find(kCleSecousse); it != j.end() && it->is_string())
    if (auto s = SecousseDe(it->get<std::string>())) a.secousse = *s;
  if (auto it = j.find(kCleCotes); it != j.end() && it->is_boolean()) a.cotesInverses = it->get<bool>();
  if (auto it = j.find(kCleVibration); it != j.end() && it->is_boolean()) a.vibration = it->get<bool>();
  return a;
}

bool Accessibilite::Save(Storage& storage) const {
  // The ordered variant writes the keys in insertion order; the plain one would sort them.
  nlohmann::ordered_json j;
  j[kCleSecousse] = std::string(Nom(secousse));
  j[kCleCotes] = cotesInverses;
  j[kCleVibration] = vibration;
  // A change in the options must not hold the frame on the disk's syncs.
  return storage.QueueReplace(
      kFichier, j.dump(2) + "\n",
      [](const Storage::Failure& failure) {
        std::fprintf(stderr, "accessibility settings: cannot write them: %s\n",
                     std::string(failure.error).c_str());
      },
      true);
}

void Accessibilite::ApplyTo(Settings& settings) const {
  settings.Set(kCleSecousse, Nom(secousse));
  settings.Set(kCleCotes, cotesInverses);
  settings.Set(kCleVibration, vibration);
}

Accessibilite Accessibilite::FromSettings(const Settings& settings) {
  Accessibilite a;
  // These fallbacks repeat the member initialisers, so a changed default must be changed in both
  // places.
  if (auto s = SecousseDe(settings.GetString(kCleSecousse, "full"))) a.secousse = *s;
  a.cotesInverses = settings.GetBool(kCleCotes, false);
  a.vibration = settings.GetBool(kCleVibration, true);
  return a;
}

std::vector<std::string> Accessibilite::Assignments() const {
  return {std::string(kCleSecousse) + "=" + std::string(Nom(secousse)),
          std::string(kCleCotes) + "=" + (cotesInverses ? "true" : "false"),
          std::string(kCleVibration) + "=" + (vibration ? "true" : "false")};
}
