#pragma once

#include <algorithm>
#include <cassert>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

namespace corvane::testing
{

// Spectra of test tones. Tones are placed on a bin of the analysis length ("coherent"), so that
// a tone and all its harmonics and folded images fall exactly on bins: under the 4-term
// Blackman-Harris window each spreads over its own bin and three either side and nowhere else,
// and the measure's floor is set by rounding, not by leakage.
constexpr double pi = 3.14159265358979323846;

// The frequency nearest `hz` that falls on a bin of an n-point transform at `sampleRate`.
inline double onBin (double hz, double sampleRate, size_t n)
{
    return std::round (hz * (double) n / sampleRate) * sampleRate / (double) n;
}

inline std::vector<std::complex<double>> fft (std::vector<std::complex<double>> x)
{
    const size_t n = x.size();
    assert ((n & (n - 1)) == 0);

    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (x[i], x[j]);
    }

    for (size_t length = 2; length <= n; length <<= 1)
    {
        const auto turn = std::polar (1.0, -2.0 * pi / (double) length);
        for (size_t start = 0; start < n; start += length)
        {
            std::complex<double> w (1.0);
            for (size_t k = 0; k < length / 2; ++k)
            {
                const auto a = x[start + k];
                const auto b = x[start + k + length / 2] * w;
                x[start + k] = a + b;
                x[start + k + length / 2] = a - b;
                w *= turn;
            }
        }
    }
    return x;
}

// Magnitudes of bins 0 .. n/2 of the Blackman-Harris-windowed stretch x[from, from + n).
inline std::vector<double> windowedMagnitudes (const std::vector<float>& x, size_t from, size_t n)
{
    std::vector<std::complex<double>> frame (n);
    for (size_t i = 0; i < n; ++i)
    {
        const double phase = 2.0 * pi * (double) i / (double) n;
        const double w = 0.35875 - 0.48829 * std::cos (phase) + 0.14128 * std::cos (2.0 * phase) - 0.01168 * std::cos (3.0 * phase);
        frame[i] = w * (double) x[from + i];
    }

    const auto spectrum = fft (frame);
    std::vector<double> magnitudes (n / 2 + 1);
    for (size_t k = 0; k < magnitudes.size(); ++k)
        magnitudes[k] = std::abs (spectrum[k]);
    return magnitudes;
}

inline double decibels (double ratio) { return 20.0 * std::log10 (std::max (ratio, 1.0e-30)); }

// The strongest tone between `lowHz` and `highHz` that is neither the tone on `fundamentalBin`
// nor one of its harmonics, in dB relative to the tone: what a saturator folds back.
inline double strongestFoldedTone (const std::vector<double>& magnitudes, size_t fundamentalBin, double sampleRate,
                                   double lowHz = 20.0, double highHz = 16000.0)
{
    const size_t n = 2 * (magnitudes.size() - 1);
    const auto lowBin = (size_t) std::ceil (lowHz * (double) n / sampleRate);
    const auto highBin = (size_t) std::floor (highHz * (double) n / sampleRate);
    constexpr size_t halfWidth = 4; // the window's main lobe covers three bins either side

    double strongest = 0.0;
    for (size_t k = lowBin; k <= highBin; ++k)
    {
        const size_t harmonic = (k + fundamentalBin / 2) / fundamentalBin; // the nearest, 0 for DC
        if (k + halfWidth >= harmonic * fundamentalBin && k <= harmonic * fundamentalBin + halfWidth)
            continue;
        strongest = std::max (strongest, magnitudes[k]);
    }
    return decibels (strongest / magnitudes[fundamentalBin]);
}

} // namespace corvane::testing
