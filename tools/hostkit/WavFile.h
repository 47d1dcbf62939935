#pragma once

// A minimal WAV writer for rendered audio: 32-bit float samples, one file
// written under a temporary name and renamed over the target when complete.

#include <string>
#include <vector>

namespace Veloran::HostKit
{
// Planar channels of equal length. Returns false (and says why in error) when
// the channels differ in length or the file cannot be written; the target is
// then left as it was.
bool WriteWavFloat(const std::string& path, const std::vector<std::vector<float>>& channels, int sampleRate,
                   std::string& error);
} // namespace Veloran::HostKit
