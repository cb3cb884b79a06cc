/*
 * Spectral peak search in steps with no shared state: station kernels fill bins, RealSpectrum
 * takes the real FFT parts, SplinePeaks finds spline maxima, MergePeaks joins close peaks of
 * similar height and SortPeaks orders them.
 */
#include "numerics/spectral_peaks.h"

#include <libalglib/fasttransforms.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "numerics/akima_spline.h"

namespace pelvanor {

void AddStationKernel(arofdoubleM& bins, double m) {
  const long last = static_cast<long>(bins.size()) - 1;
  auto add = [&bins, last](long bin, double amount) { bins[static_cast<std::size_t>(std::clamp<long>(bin, 0, last))] += amount; };
  const long e = static_cast<long>(std::floor(m));
  // f is the lower bin's share: m = 2.25 gives e = 2, f = 0.75, so bin 2 gains 5 * 0.75 + 3 * 0.25
  // = 4.5 and bin 3 gains 3 * 0.75 + 5 * 0.25 = 3.5.
  const double f = 1 - (m - e);
  add(e, 5 * f);
  add(e - 1, 3 * f);
  add(e + 1, 3 * f);
  add(e - 2, f);
  add(e + 2, f);
  add(e + 1, 5 * (1 - f));
  add(e, 3 * (1 - f));
  add(e + 2, 3 * (1 - f));
  add(e - 1, 1 - f);
  add(e + 3, 1 - f);
}

arofdoubleM RealSpectrum(const arofdoubleM& series, int count) {
  alglib::real_1d_array a;
  a.setcontent(static_cast<alglib::ae_int_t>(series.size()), series.data());
  alglib::complex_1d_array f;
  alglib::fftr1d(a, static_cast<alglib::ae_int_t>(series.size()), f);
  arofdoubleM re(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) re[static_cast<std::size_t>(k)] = f[k].x;
  return re;
}

arofcomplexM SplinePeaks(const arofdoubleM& ordinates, int lastQuarter) {
  arofdoubleM xs(ordinates.size());
  std::iota(xs.begin(), xs.end(), 0.0);
  arofdoubleM table;
  BuildAkimaSpline(xs, ordinates, static_cast<int>(ordinates.size()), table);
  arofcomplexM peaks;
  // The scan starts at t = 1, so no peak lies below position 1; a maximum must beat the spline at
  // t - 0.25 and t + 0.25.
  for (int q = 4; q <= lastQuarter; ++q) {
    const double t = q / 4.0;
    const double s = EvalSpline(table, t);
    if (!(s > EvalSpline(table, t - 0.25) && s > EvalSpline(table, t + 0.25))) continue;
    // E.g. after (5, 3), a maximum 4 at 6.5 replaces it with (6.5, 4); a maximum 2 there is
    // dropped.
    if (peaks.empty() || std::fabs(t - peaks.back().re) >= 2) {
      peaks.push_back({t, s});
    } else if (s > peaks.back().im) {
      peaks.back() = {t, s};
    }
  }
  return peaks;
}

arofcomplexM MergePeaks(const arofcomplexM& peaks) {
  arofcomplexM merged;
  for (std::size_t i = 0; i < peaks.size(); ++i) {
    if (i > 0) {
      const double p0 = peaks[i - 1].re, p1 = peaks[i].re;
      const double h0 = peaks[i - 1].im, h1 = peaks[i].im;
      if (std::fabs(p1 - p0) / std::max(p0, p1) <= 0.05 && p1 > 10 && h1 > 0 && h0 > 0 &&
          std::fabs(h0 - h1) / std::max(h0, h1) < 0.5) {
        // The position leans to the higher peak: p0 = 20, h0 = 4, p1 = 21, h1 = 3 gives 20 + 1 * 3
        // / 4 * 0.5 = 20.375, with height 7.
        const double position =
            h0 >= h1 ? p0 + (p1 - p0) * h1 / h0 * 0.5 : p0 + (p1 - p0) * (1 - h0 / h1 * 0.5);
        merged.back() = {position, h1 + h0};
        continue;
      }
    }
    merged.push_back(peaks[i]);
  }
  return merged;
}

void SortPeaks(arofcomplexM& peaks, int mode) {
  if (mode == 1) {
    std::stable_sort(peaks.begin(), peaks.end(), [](const complexM& a, const complexM& b) { return a.re < b.re; });
  } else if (mode == 2) {
    std::stable_sort(peaks.begin(), peaks.end(), [](const complexM& a, const complexM& b) { return a.im > b.im; });
  }
}

}  // namespace pelvanor
