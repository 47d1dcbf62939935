#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib
{
// Decodes a PNG, JPEG or GIF file whose header gives a size within maxPixels;
// the null image, with the reason in problem, for a file that is missing,
// larger than maxFileSize, of an unknown or lying header, or truncated.
juce::Image DecodeImageFile(const std::string& path, std::int64_t maxFileSize, std::int64_t maxPixels,
                            std::string& problem);

// Parses an SVG file no larger than maxFileSize and no deeper than maxDepth.
// readable tells whether the file's text was read: then none is a file that
// is no XML (with the reason in problem) or XML that is not SVG (without).
// Otherwise the reason is in problem.
std::unique_ptr<juce::XmlElement> ReadSvgFile(const std::string& path, std::int64_t maxFileSize, int maxDepth,
                                              std::string& problem, bool& readable);
} // namespace Veloran::JuceVeloranLib
