#pragma once

#include <string>

#include <nlohmann/json.hpp>

class Engine;

/// The hierarchy as JSON, one entry per object, depth first in child order.
nlohmann::ordered_json DumpScene(const Engine& engine);
bool WriteJsonFile(const std::string& path, const nlohmann::ordered_json& j, std::string& error);
