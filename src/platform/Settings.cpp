#include "platform/Settings.h"

#include <nlohmann/json.hpp>

#include <fstream>

struct Settings::Values {
  nlohmann::json json = nlohmann::json::object();
};

Settings::Settings() : values_(std::make_unique<Values>()) {}

Settings::~Settings() = default;

void Settings::Set(const std::string& key, std::string_view value) {
  values_->json[key] = std::string(value);
}
void Settings::Set(const std::string& key, double value) { values_->json[key] = value; }
void Settings::Set(const std::string& key, int value) { values_->json[key] = value; }
void Settings::Set(const std::string& key, bool value) { values_->json[key] = value; }

bool Settings::Has(const std::string& key) const { return values_->json.contains(key); }

bool Settings::LoadFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) return false;
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return false;
  for (auto& [k, v] : j.items()) values_->json[k] = v;
  return true;
}

bool Settings::Override(std::string_view assignment) {
  const auto eq = assignment.find('=');
  if (eq == std::string_view::npos || eq == 0) return false;
  const std::string key(assignment.substr(0, eq));
  const std::string raw(assignment.substr(eq + 1));
  nlohmann::json v = nlohmann::json::parse(raw, nullptr, false);
  values_->json[key] = v.is_discarded() ? nlohmann::json(raw) : v;
  return true;
}

std::string Settings::GetString(const std::string& key, const std::string& fallback) const {
  auto it = values_->json.find(key);
  if (it == values_->json.end()) return fallback;
  if (it->is_string()) return it->get<std::string>();
  return it->dump();
}

int Settings::GetInt(const std::string& key, int fallback) const {
  auto it = values_->json.find(key);
  if (it == values_->json.end() || !it->is_number()) return fallback;
  return it->get<int>();
}

float Settings::GetFloat(const std::string& key, float fallback) const {
  auto it = values_->json.find(key);
  if (it == values_->json.end() || !it->is_number()) return fallback;
  return it->get<float>();
}

bool Settings::GetBool(const std::string& key, bool fallback) const {
  auto it = values_->json.find(key);
  if (it == values_->json.end()) return fallback;
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_number()) return it->get<double>() != 0.0;
  return fallback;
}
