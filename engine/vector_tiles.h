#pragma once
// How the tile kernels cut their vectors and rows into register tiles, shared by the code paths.

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

namespace engine {

// The size of the next tile of at most `most` out of `left` items: all of them when they fit,
// else the tiles are evened out so that no tile is left with only one or two items.
inline std::size_t NextTileSize(std::size_t left, std::size_t most) {
  return left <= most ? left : std::min(most, (left + 1) / 2);
}

// A table of Make<1>() .. Make<N>() (entry size - 1), for picking a tile kernel instantiated for
// one size at run time.
template <std::size_t N, class Make, std::size_t... I>
constexpr auto TileTableOf(Make make, std::index_sequence<I...>) {
  return std::array{make.template operator()<I + 1>()...};
}
template <std::size_t N, class Make>
constexpr auto TileTable(Make make) {
  return TileTableOf<N>(make, std::make_index_sequence<N>{});
}

}  // namespace engine
