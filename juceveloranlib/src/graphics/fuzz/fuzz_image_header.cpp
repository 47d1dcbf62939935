#include "juceveloranlib/src/graphics/ImageHeader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

namespace JVL = Veloran::JuceVeloranLib;

// The image header reader and the GIF structure check over arbitrary bytes (as the whole file), and the
// SVG nesting bound over the same bytes as text. Both must end without
// reading outside the input and give sizes that fit an int.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::istringstream stream(bytes);
    int width = -1;
    int height = -1;
    if (JVL::ReadImageSize(stream, width, height) && (width < 0 || height < 0))
        std::abort();
    std::string problem;
    if (JVL::CheckGifStructure(bytes, 1 << 22, width, height, problem) &&
        (width <= 0 || height <= 0 || static_cast<long long>(width) * height > (1 << 22)))
        std::abort();
    const int depth = JVL::XmlNestingDepth(bytes, 64);
    if (depth < 0 || depth > 65)
        std::abort();
    return 0;
}
