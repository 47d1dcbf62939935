// Writes the demo instrument's factory wavetables into content/Wavetables.
//
//   make_demo_wavetables <content folder>
//
// Each file holds whole waves of 2048 samples, 16-bit mono. Running it again
// gives the same files.

#include "basictools/testing/WavFile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace
{
constexpr int kWaveSize = 2048;
constexpr int kWaves = 6;
constexpr double kPi = 3.14159265358979323846;

// Wave k: a sine growing into a bright, hollow tone, one more pair of
// harmonics per wave, the even ones fading in.
std::vector<float> MorphTable()
{
    std::vector<float> samples(static_cast<std::size_t>(kWaves * kWaveSize));
    for (int k = 0; k < kWaves; ++k)
    {
        std::vector<double> wave(kWaveSize, 0.0);
        const int harmonics = 1 + 3 * k;
        for (int h = 1; h <= harmonics; ++h)
        {
            const double gain = (h % 2 == 1 ? 1.0 : static_cast<double>(k) / (kWaves - 1)) / h;
            for (int n = 0; n < kWaveSize; ++n)
                wave[static_cast<std::size_t>(n)] += gain * std::sin(2.0 * kPi * h * n / kWaveSize);
        }
        double peak = 0.0;
        for (double v : wave)
            peak = std::max(peak, std::abs(v));
        for (int n = 0; n < kWaveSize; ++n)
            samples[static_cast<std::size_t>(k * kWaveSize + n)] =
                static_cast<float>(0.9 * wave[static_cast<std::size_t>(n)] / peak);
    }
    return samples;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: make_demo_wavetables <content folder>\n";
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "Wavetables" / "Factory" / "Demo";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
    {
        std::cerr << "cannot make " << folder << ": " << error.message() << "\n";
        return 1;
    }
    const std::vector<float> table = MorphTable();
    std::string text;
    const std::string path = (folder / "Morph.wav").string();
    if (!Veloran::WriteWavFile(path, table.data(), static_cast<std::int64_t>(table.size()), 1, 44100, false, &text))
    {
        std::cerr << "cannot write " << path << ": " << text << "\n";
        return 1;
    }
    std::cout << path << "\n";
    return 0;
}
