#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// Names of render layers (what a camera draws) and sorting layers (the first key of draw
/// order), resolved once to small numbers so that a frame compares integers, not strings.
class Layers {
 public:
  static constexpr int kMaxRenderLayers = 32;

  Layers();
  /// Bit index of a render layer, registering it on first use. "Default" is 0.
  int RenderLayer(std::string_view name);
  const std::string& RenderLayerName(int id) const;
  /// Mask of several render layers, for camera culling.
  std::uint32_t Mask(std::initializer_list<std::string_view> names);

  /// Sorting layer id by name, registering it (rank 0) on first use. "Default" is 0.
  int SortingLayer(std::string_view name);
  const std::string& SortingLayerName(int id) const;
  /// Sets the draw rank of a sorting layer; layers that share a rank interleave by order.
  void SetSortingRank(std::string_view name, int rank);
  int SortingRank(int id) const { return sortingRanks_[static_cast<std::size_t>(id)]; }

 private:
  std::vector<std::string> renderNames_;
  std::vector<std::string> sortingNames_;
  std::vector<int> sortingRanks_;
};
