#pragma once

// Sound files for the sample views' tests, written by the sound-file reader's
// own writer: a sine, a file cut short after its header, and text.

#include "basictools/SoundFile.h"
#include "basictools/testing/WavFile.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/Signals.h"
#include "juceveloranlib/src/widgets/samples/SampleSlotGeometry.h"

#include <boost/signals2.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace SamplesTest
{
// The grain-feedback block as the engine writes it: the count, then the
// grains' slot indices, then their positions.
inline std::vector<std::uint8_t> EncodeGrainFeedback(
    const Veloran::JuceVeloranLib::SampleSlotGeometry::GrainFeedback& grains)
{
    namespace Geometry = Veloran::JuceVeloranLib::SampleSlotGeometry;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(Geometry::kGrainFeedbackBytes));
    std::memcpy(bytes.data(), &grains.mCount, sizeof grains.mCount);
    std::memcpy(bytes.data() + 4, grains.mSlots.data(), sizeof(float) * Geometry::kMaxGrains);
    std::memcpy(bytes.data() + 4 + 4 * Geometry::kMaxGrains, grains.mPositions.data(),
                sizeof(float) * Geometry::kMaxGrains);
    return bytes;
}

// hz cycles of a sine over the file, of amplitude 0.8 (the second channel
// half as loud, inverted); with decay the amplitude falls to 0 at the end.
inline std::string WriteSine(const std::string& path, std::int64_t frames, int channels, int rate = 44100,
                             double hz = 3.0, bool decay = false)
{
    std::vector<float> interleaved(static_cast<std::size_t>(frames * channels));
    for (std::int64_t i = 0; i < frames; ++i)
    {
        const double t = static_cast<double>(i) / static_cast<double>(frames);
        const float v = static_cast<float>(0.8 * (decay ? 1.0 - t : 1.0) * std::sin(2.0 * M_PI * hz * t));
        for (int c = 0; c < channels; ++c)
            interleaved[static_cast<std::size_t>(i * channels + c)] = c == 0 ? v : -v * 0.5f;
    }
    std::string error;
    if (!Veloran::WriteWavFile(path, interleaved.data(), frames, channels, rate, true, &error))
        throw std::runtime_error(error);
    return path;
}

// A WAV whose header announces a second of audio and whose data stops early.
inline std::string WriteTruncated(const std::string& path)
{
    WriteSine(path, 44100, 1);
    std::filesystem::resize_file(path, 60);
    return path;
}

inline std::string WriteText(const std::string& path)
{
    std::ofstream(path) << "this is not audio, only words\n";
    return path;
}

// Records what a named signal of a registry sends.
template <class Function, class Record>
void Listen(Veloran::JuceVeloranLib::DeclarativeUI::Signals& registry, const std::string& name, Record record)
{
    Veloran::JuceVeloranLib::DeclarativeUI::SignalSlotEntry entry;
    if (!registry.GetSignal(name, entry))
        throw std::runtime_error("no signal " + name);
    boost::any_cast<boost::signals2::signal<Function>*>(entry.mValue)->connect(record);
}
} // namespace SamplesTest
