#pragma once
// How the tile kernels cut their vectors and rows into register tiles and fetch their rows ahead,
// shared by the code paths.

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

namespace engine {

// How far ahead of its reads a tile kernel fetches each of its rows, in points: eight cache
// lines. A tile reads several rows at once, more streams than the processor's own prefetchers keep
// far enough ahead, so a product of several vectors would otherwise wait for memory and compute in
// turn instead of at once.
inline constexpr std::size_t kPrefetchPoints = 128;
inline constexpr std::size_t kPointsPerLine = 16;

// Fetches points from..to - 1 of a row into the cache (a hint: reads nothing, changes nothing).
inline void PrefetchPoints(const float* row, std::size_t from, std::size_t to) {
  for (std::size_t p = from; p < to; p += kPointsPerLine) __builtin_prefetch(row + p);
}

// Fetches the points of `rows` that a tile reads kPrefetchPoints later than those from point i on
// (`points` of them), as far as the rows reach (n points).
inline void PrefetchAhead(const float* const* rows, std::size_t count, std::size_t i, std::size_t points,
                          std::size_t n) {
  const std::size_t from = i + kPrefetchPoints, to = std::min(from + points, n);
  for (std::size_t r = 0; r < count; ++r) PrefetchPoints(rows[r], from, to);
}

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
