/*
 * Loads PNG, JPEG and GIF files as juce images and SVG files as XML trees, within limits given by
 * the caller. DecodeImageFile checks the file and its header, asks the image cache, then loads the
 * bytes and picks a decoder by their first bytes; a valid result goes into the cache. The PNG and
 * JPEG decoders check the pixel count again from what the library itself reads. ReadSvgFile
 * measures the nesting of the raw text before it parses. Failures come back as a null result,
 * mostly with a reason in problem.
 */
#include "juceveloranlib/src/graphics/ImageDecoding.h"

#include "juceveloranlib/src/graphics/ImageHeader.h"

#include <jerror.h>
#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

// The toolkit's PNG and JPEG readers, built against the system libpng and
// libjpeg, return from the libraries' fatal-error callbacks, which the
// libraries do not allow: a damaged file then crashes the process. These
// readers call the same libraries with error handling that leaves the decode.

namespace Veloran::JuceVeloranLib
{
namespace
{
// Uses libpng's simplified interface, which reports errors by return value. Each early return
// after the first call frees the library's state; png_image_finish_read releases it itself, so the
// success path has no free.
juce::Image DecodePng(const juce::MemoryBlock& data, std::int64_t maxPixels, std::string& problem)
{
    // The struct must be zeroed and carry the version before the first call, or libpng refuses it.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&png, data.getData(), data.getSize()) == 0)
    {
        problem = std::string("damaged PNG: ") + png.message;
        png_image_free(&png);
        return juce::Image();
    }
    // Only the header has been read here, so an oversized image is refused before its pixel buffer
    // is allocated. The product is made in 64 bits: 70000 x 70000 is 4.9e9, more than 32 bits
    // hold.
    if (static_cast<std::int64_t>(png.width) * png.height > maxPixels || png.width == 0 || png.height == 0)
    {
        problem = "PNG size refused";
        png_image_free(&png);
        return juce::Image();
    }
    // Asks for four 8-bit channels whatever the file stores. It must be set before PNG_IMAGE_SIZE,
    // which computes the buffer size from the format.
    png.format = PNG_FORMAT_BGRA;
    const auto width = static_cast<int>(png.width);
    const auto height = static_cast<int>(png.height);
    std::vector<png_byte> pixels(static_cast<std::size_t>(PNG_IMAGE_SIZE(png)));
    // A row stride of 0 means tightly packed rows, which the width * 4 step below relies on. No
    // background is needed because the alpha channel is kept.
    if (png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr) == 0)
    {
        problem = std::string("damaged PNG: ") + png.message;
        png_image_free(&png);
        return juce::Image();
    }
    // The pixels are left uncleared, since the loops write every one of them.
    juce::Image image(juce::Image::ARGB, width, height, false);
    const juce::Image::BitmapData out(image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
    {
        const png_byte* source = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4u;
        for (int x = 0; x < width; ++x, source += 4)
        {
            auto* pixel = reinterpret_cast<juce::PixelARGB*>(out.getPixelPointer(x, y));
            // The source bytes run blue, green, red, alpha. libpng gives straight alpha while
            // JUCE's ARGB images hold premultiplied colour, so red 200 at alpha 128 is stored as
            // about 100.
            pixel->setARGB(source[3], source[2], source[1], source[0]);
            pixel->premultiply();
        }
    }
    return image;
}

struct JpegErrors
{
    // Must stay the first member: the callbacks get a pointer to the manager and cast it to the
    // whole struct.
    jpeg_error_mgr mManager{};
    std::jmp_buf mJump{};
    bool mTruncated = false;
};

// Ends the decode by jumping back to the setjmp in RunJpeg, which then returns false.
void JpegFatal(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->mJump, 1);
}

// Negative levels are libjpeg's warnings. Only the early end of data is recorded; after other
// warnings the image is still accepted.
void JpegMessage(j_common_ptr info, int level)
{
    // A file that ends early is decoded with grey filling in by the library:
    // that is a damaged file, not an image.
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        reinterpret_cast<JpegErrors*>(info->err)->mTruncated = true;
}

// Replaces the default handler, which prints to stderr.
void JpegSilent(j_common_ptr) {}

// Everything that setjmp may come back to is kept out of the function that calls it.
struct JpegState
{
    jpeg_decompress_struct mInfo{};
    JpegErrors mErrors;
    juce::Image mImage;
    std::vector<JSAMPLE> mRow;
};

// Decodes into state.mImage and returns whether it is complete. The caller owns the state and must
// destroy the decompressor whatever the result.
bool RunJpeg(JpegState& state, const juce::MemoryBlock& data, std::int64_t maxPixels, std::string& problem)
{
    jpeg_decompress_struct& info = state.mInfo;
    // jpeg_std_error fills the whole table, so the own handlers are set after it. Both they and
    // the setjmp must be in place before jpeg_create_decompress, which can already raise a fatal
    // error.
    info.err = jpeg_std_error(&state.mErrors.mManager);
    state.mErrors.mManager.error_exit = JpegFatal;
    state.mErrors.mManager.emit_message = JpegMessage;
    state.mErrors.mManager.output_message = JpegSilent;
    if (setjmp(state.mErrors.mJump) != 0)
    {
        problem = "damaged JPEG";
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, static_cast<const unsigned char*>(data.getData()), static_cast<unsigned long>(data.getSize()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
    {
        problem = "damaged JPEG header";
        return false;
    }
    // Reading the header sets a default colour space, so the choice of RGB has to follow it and
    // precede the start of decompression.
    info.out_color_space = JCS_RGB;
    // Fills in the output size without starting the decode, so the limit is applied before the
    // image and the decoder's working buffers are allocated.
    jpeg_calc_output_dimensions(&info);
    if (info.output_width == 0 || info.output_height == 0 ||
        static_cast<std::int64_t>(info.output_width) * info.output_height > maxPixels)
    {
        problem = "JPEG size refused";
        return false;
    }
    jpeg_start_decompress(&info);
    const auto width = static_cast<int>(info.output_width);
    state.mImage = juce::Image(juce::Image::RGB, width, static_cast<int>(info.output_height), false);
    state.mRow.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(info.output_components));
    const juce::Image::BitmapData out(state.mImage, juce::Image::BitmapData::writeOnly);
    while (info.output_scanline < info.output_height)
    {
        // The row number is taken before the read, because jpeg_read_scanlines advances
        // output_scanline.
        const int y = static_cast<int>(info.output_scanline);
        JSAMPROW row = state.mRow.data();
        // If rows are missing after this break, jpeg_finish_decompress raises a fatal error and
        // control goes back to the setjmp.
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            break;
        const JSAMPLE* source = state.mRow.data();
        for (int x = 0; x < width; ++x, source += info.output_components)
            reinterpret_cast<juce::PixelRGB*>(out.getPixelPointer(x, y))->setARGB(255, source[0], source[1], source[2]);
    }
    // Finishing reads on to the end marker and can still raise the early-end warning, so
    // mTruncated is tested only afterwards.
    jpeg_finish_decompress(&info);
    if (state.mErrors.mTruncated)
    {
        problem = "truncated JPEG";
        return false;
    }
    return true;
}

juce::Image DecodeJpeg(const juce::MemoryBlock& data, std::int64_t maxPixels, std::string& problem)
{
    JpegState state;
    const bool decoded = RunJpeg(state, data, maxPixels, problem);
    // Runs after success and failure alike. mInfo starts zeroed, so this also works when creation
    // itself failed.
    jpeg_destroy_decompress(&state.mInfo);
    return decoded ? state.mImage : juce::Image();
}

bool EndsWith(const juce::MemoryBlock& data, std::initializer_list<unsigned char> bytes)
{
    // Without this test the pointer below would be placed before the start of a short block.
    if (data.getSize() < bytes.size())
        return false;
    const auto* at = static_cast<const unsigned char*>(data.getData()) + data.getSize() - bytes.size();
    for (const unsigned char b : bytes)
    {
        if (*at++ != b)
            return false;
    }
    return true;
}

bool StartsWith(const juce::MemoryBlock& data, std::initializer_list<unsigned char> bytes)
{
    if (data.getSize() < bytes.size())
        return false;
    const auto* begin = static_cast<const unsigned char*>(data.getData());
    std::size_t i = 0;
    for (const unsigned char b : bytes)
    {
        if (begin[i++] != b)
            return false;
    }
    return true;
}
} // namespace

juce::Image DecodeImageFile(const std::string& path, std::int64_t maxFileSize, std::int64_t maxPixels,
                            std::string& problem)
{
    const juce::File file(juce::String::fromUTF8(path.c_str()));
    if (!file.existsAsFile())
    {
        problem = "no such file";
        return juce::Image();
    }
    if (file.getSize() > maxFileSize)
    {
        problem = "file too large";
        return juce::Image();
    }
    int width = 0;
    int height = 0;
    // Reads only the header, so a wrong type or size is found before the whole file is loaded.
    if (!GetImageSize(path, width, height))
    {
        problem = "not a PNG, JPEG or GIF header";
        return juce::Image();
    }
    if (width <= 0 || height <= 0 || static_cast<std::int64_t>(width) * height > maxPixels)
    {
        problem = "size " + std::to_string(width) + "x" + std::to_string(height) + " refused";
        return juce::Image();
    }
    // Decoded files are shared through the toolkit's image cache, keyed by path, time and size.
    const juce::int64 hash =
        file.hashCode64() ^ file.getLastModificationTime().toMilliseconds() ^ (file.getSize() * 0x9E3779B97F4A7C15LL);
    // The lookup follows the limit checks, so a file cached under larger limits is still refused
    // here. The image returned shares its pixels with the cache, so drawing into it would change
    // what later callers get.
    juce::Image image = juce::ImageCache::getFromHashCode(hash);
    if (image.isValid())
        return image;
    juce::MemoryBlock data;
    if (!file.loadFileAsData(data))
    {
        problem = "the file could not be read";
        return juce::Image();
    }
    // The readers decode whatever data there is; a file without its closing
    // chunk (PNG), marker (JPEG, checked by the reader) or trailer (GIF) was cut short.
    if (StartsWith(data, {0x89, 'P', 'N', 'G'}))
    {
        // The closing chunk must be the very last bytes, so a PNG with data appended after it is
        // refused as truncated too. The image is still null here, and setting problem alone
        // returns it so.
        if (EndsWith(data, {'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82}))
            image = DecodePng(data, maxPixels, problem);
        else
            problem = "truncated PNG";
    }
    else if (StartsWith(data, {0xFF, 0xD8, 0xFF}))
        image = DecodeJpeg(data, maxPixels, problem);
    else
    {
        // The toolkit's GIF reader trusts the sizes and code size it reads;
        // they are checked first.
        int frameWidth = 0;
        int frameHeight = 0;
        const std::string_view bytes(static_cast<const char*>(data.getData()), data.getSize());
        if (!CheckGifStructure(bytes, maxPixels, frameWidth, frameHeight, problem))
            return juce::Image();
        // The stream reads from data without copying it, so data has to outlive the stream.
        juce::MemoryInputStream stream(data, false);
        image = juce::GIFImageFormat().decodeImage(stream);
        if (!image.isValid())
            problem = "damaged GIF";
    }
    // Failures are not cached, so a bad file is read again on each call.
    if (image.isValid())
        juce::ImageCache::addImageToCache(image, hash);
    return image;
}

std::unique_ptr<juce::XmlElement> ReadSvgFile(const std::string& path, std::int64_t maxFileSize, int maxDepth,
                                              std::string& problem, bool& readable)
{
    // Stays false until the text has been loaded and its depth accepted; too deep a file therefore
    // counts as unreadable.
    readable = false;
    const juce::File file(juce::String::fromUTF8(path.c_str()));
    if (!file.existsAsFile() || file.getSize() > maxFileSize)
    {
        problem = file.existsAsFile() ? "file too large" : "no such file";
        return nullptr;
    }
    juce::MemoryBlock data;
    if (!file.loadFileAsData(data))
    {
        problem = "the file could not be read";
        return nullptr;
    }
    const std::string_view text(static_cast<const char*>(data.getData()), data.getSize());
    // JUCE's parser recurses for nested elements, so the depth is measured on the raw text first.
    // With maxDepth 3 the scan stops at the fourth level and returns 4.
    if (XmlNestingDepth(text, maxDepth) > maxDepth)
    {
        problem = "elements nested deeper than " + std::to_string(maxDepth);
        return nullptr;
    }
    readable = true;
    std::unique_ptr<juce::XmlElement> xml = juce::XmlDocument::parse(data.toString());
    if (xml == nullptr)
    {
        problem = "not an XML file";
        return nullptr;
    }
    if (!xml->hasTagName("svg"))
        return nullptr;
    return xml;
}
} // namespace Veloran::JuceVeloranLib
