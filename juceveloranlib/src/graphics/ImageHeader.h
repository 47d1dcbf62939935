#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

// Image file headers read without decoding the image, and a bound on the
// nesting of SVG documents; no toolkit, so the fuzz build takes them alone.
namespace Veloran::JuceVeloranLib
{
// Reads the pixel size of a PNG, JPEG or GIF file from its header; false when
// the file cannot be opened, is shorter than 24 bytes or is none of the three.
bool GetImageSize(const std::string& fileName, int& width, int& height);
// The same over a stream positioned at the start of the file.
bool ReadImageSize(std::istream& stream, int& width, int& height);

// Walks the blocks of a GIF file up to its first image: the screen and image
// sizes, the palettes, the extensions, the compressed data (its code size
// and sub-blocks) and the trailer must all lie within the data and within
// maxPixels. True with the image's size; false with the reason in problem.
bool CheckGifStructure(std::string_view data, std::int64_t maxPixels, int& width, int& height, std::string& problem);

// The deepest element nesting of an XML text, counted without parsing it
// (comments, CDATA, declarations and quoted attribute values are skipped);
// stops counting once limit is passed. Used to refuse SVG files whose depth
// would exhaust the stack of a recursive parser.
int XmlNestingDepth(std::string_view text, int limit);
} // namespace Veloran::JuceVeloranLib
