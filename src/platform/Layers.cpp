/*
 * Gives each layer name a small id, which is its index in a list searched in order and appended to
 * on first use, so an id stays the same once given. Sorting ranks sit in a parallel vector that
 * must grow together with the names.
 */
#include "platform/Layers.h"

#include <stdexcept>

Layers::Layers() {
  renderNames_.push_back("Default");
  sortingNames_.push_back("Default");
  sortingRanks_.push_back(0);
}

int Layers::RenderLayer(std::string_view name) {
  for (std::size_t i = 0; i < renderNames_.size(); ++i)
    if (renderNames_[i] == name) return static_cast<int>(i);
  if (renderNames_.size() >= kMaxRenderLayers)
    throw std::runtime_error("too many render layers at " + std::string(name));
  renderNames_.emplace_back(name);
  return static_cast<int>(renderNames_.size() - 1);
}

const std::string& Layers::RenderLayerName(int id) const {
  return renderNames_.at(static_cast<std::size_t>(id));
}

std::uint32_t Layers::Mask(std::initializer_list<std::string_view> names) {
  std::uint32_t mask = 0;
  // Names not seen before are registered here. Ids stay below 32, so the shift fits the mask; ids
  // 0 and 2 give 1 | 4 = 5.
  for (auto n : names) mask |= 1u << RenderLayer(n);
  return mask;
}

int Layers::SortingLayer(std::string_view name) {
  for (std::size_t i = 0; i < sortingNames_.size(); ++i)
    if (sortingNames_[i] == name) return static_cast<int>(i);
  sortingNames_.emplace_back(name);
  sortingRanks_.push_back(0);
  return static_cast<int>(sortingNames_.size() - 1);
}

const std::string& Layers::SortingLayerName(int id) const {
  return sortingNames_.at(static_cast<std::size_t>(id));
}

void Layers::SetSortingRank(std::string_view name, int rank) {
  sortingRanks_[static_cast<std::size_t>(SortingLayer(name))] = rank;
}
