/*
 * Checks how PNG, JPEG, GIF and SVG files are decoded by writing whole, damaged or unsuitable
 * bytes into a temporary folder and looking at the result. Gradient and Encode build sound files,
 * Write puts them or altered copies on disk, and Decode reads them with fixed limits and passes
 * the reason for a refusal out through a string. The bitmap tests expect a null image together
 * with a reason. The SVG test calls its reader directly and also follows a flag that separates
 * kinds of failure.
 */
#include "GraphicsTestSupport.h"
#include "juceveloranlib/src/graphics/ImageDecoding.h"
#include "juceveloranlib/src/graphics/ImageHeader.h"

#include <fstream>

// Damaged image files (every truncation and bytes flipped along the file)
// decode to the null image with a reason, never a crash, in every format.

using namespace GraphicsTest;

namespace
{
// Colours change with every pixel, so the encoded file holds real picture data to damage. The
// factors suit small images only: at the widths used here x * 5 reaches 155, but from x = 52 it
// would wrap, 260 becoming 4.
juce::Image Gradient(int width, int height, bool alpha)
{
    juce::Image image(alpha ? juce::Image::ARGB : juce::Image::RGB, width, height, true);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt(x, y,
                             juce::Colour(static_cast<juce::uint8>(x * 5), static_cast<juce::uint8>(y * 7), 90,
                                          static_cast<juce::uint8>(alpha ? 40 + x * 4 : 255)));
    return image;
}

// Takes the format as an rvalue so that a temporary can be passed, since writing is not a const
// call. A failed write is recorded as a test failure, yet the bytes written so far are still
// returned.
juce::MemoryBlock Encode(juce::ImageFileFormat&& format, const juce::Image& image)
{
    juce::MemoryOutputStream out;
    EXPECT_TRUE(format.writeImageToStream(image, out));
    return out.getMemoryBlock();
}

// A 2x2 GIF with a two-colour palette.
juce::MemoryBlock SmallGif()
{
    // JUCE's GIF format reads but does not write, so Encode cannot produce this file.
    static const unsigned char kGif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x02, 0x00, 0x02, 0x00, 0x80,
                                         0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x21, 0xF9, 0x04,
                                         0x00, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x02,
                                         0x00, 0x02, 0x00, 0x00, 0x02, 0x03, 0x84, 0x1D, 0x05, 0x00, 0x3B};
    return juce::MemoryBlock(kGif, sizeof(kGif));
}

// Truncating matters because the tests reuse one path: a shorter variant must not keep the tail of
// a longer one. The stream closes on return, so a following Decode sees every byte.
void Write(const std::string& path, const void* data, std::size_t size)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

juce::Image Decode(const std::string& path, std::string& problem)
{
    // Cleared first, so that a reason found afterwards belongs to this call and not to the variant
    // before.
    problem.clear();
    // Every variant is a new file: the toolkit's cache must not answer for it.
    juce::ImageCache::releaseUnusedImages();
    return JVL::DecodeImageFile(path, 1 << 24, 1 << 22, problem);
}

// Holds a sound file with the size its image must have; the name serves as file extension and as
// trace label.
struct FormatCase
{
    const char* mName;
    juce::MemoryBlock mData;
    int mWidth;
    int mHeight;
};
} // namespace

TEST(ImageDecoding, DamagedFilesOfEveryFormatGiveTheNullImage)
{
    logtest::TempDir folder;
    const std::vector<FormatCase> cases = {
        {"png", Encode(juce::PNGImageFormat(), Gradient(24, 18, true)), 24, 18},
        {"jpeg", Encode(juce::JPEGImageFormat(), Gradient(32, 20, false)), 32, 20},
        {"gif", SmallGif(), 2, 2},
    };
    for (const FormatCase& format : cases)
    {
        SCOPED_TRACE(format.mName);
        const std::string path = folder / (std::string("image.") + format.mName);
        std::string problem;
        Write(path, format.mData.getData(), format.mData.getSize());
        const juce::Image whole = Decode(path, problem);
        // The untouched file has to decode first, otherwise the refusals below would prove nothing
        // about damage.
        ASSERT_TRUE(whole.isValid()) << problem;
        EXPECT_EQ(whole.getWidth(), format.mWidth);
        EXPECT_EQ(whole.getHeight(), format.mHeight);

        // Every truncation: a missing tail is never a valid image.
        for (std::size_t cut = 0; cut < format.mData.getSize(); ++cut)
        {
            // Runs from the empty file at cut 0 up to the file that lacks only its last byte.
            Write(path, format.mData.getData(), cut);
            EXPECT_FALSE(Decode(path, problem).isValid()) << "cut at " << cut;
            EXPECT_FALSE(problem.empty()) << "cut at " << cut;
        }
        // Bytes flipped along the file: decoded or refused, never a crash.
        for (std::size_t at = 0; at < format.mData.getSize(); ++at)
        {
            juce::MemoryBlock copy(format.mData);
            // Starts from a fresh copy, so exactly one byte differs from the sound file. XOR with
            // a nonzero mask changes any value, for example 0x00 to 0x5A.
            static_cast<unsigned char*>(copy.getData())[at] ^= 0x5A;
            Write(path, copy.getData(), copy.getSize());
            const juce::Image image = Decode(path, problem);
            if (image.isValid())
            {
                // A flipped byte may still leave a valid image, even one of another size, so only
                // the pixel count is held to the limit given to Decode, 4194304. The 64-bit cast
                // keeps the product from overflowing.
                EXPECT_LE(static_cast<std::int64_t>(image.getWidth()) * image.getHeight(), 1 << 22);
            }
        }
    }
}

TEST(ImageDecoding, HeadersThatClaimHugeImagesAreRefusedBeforeDecoding)
{
    logtest::TempDir folder;
    juce::MemoryBlock png = Encode(juce::PNGImageFormat(), Gradient(4, 4, true));
    // IHDR width 100000 and height 100000: forty gigabytes once decoded.
    auto* bytes = static_cast<unsigned char*>(png.getData());
    // PNG stores numbers with the highest byte first: 0x000186A0 is 65536 + 34464 = 100000.
    const unsigned char huge[8] = {0x00, 0x01, 0x86, 0xA0, 0x00, 0x01, 0x86, 0xA0};
    // Width and height start at byte 16, after the 8-byte signature, the chunk length and the
    // chunk type. The chunk's checksum is left as it was, so the message expected below also shows
    // that the size is judged before the checksum is complained about.
    std::memcpy(bytes + 16, huge, sizeof(huge));
    const std::string path = folder / "huge.png";
    Write(path, png.getData(), png.getSize());
    std::string problem;
    EXPECT_FALSE(Decode(path, problem).isValid());
    EXPECT_EQ(problem, "size 100000x100000 refused");

    const std::string text = folder / "text.png";
    // The name ends in .png, but the reason speaks of the header: the content decides, not the
    // extension.
    Write(text, "not an image at all, only some words", 36);
    EXPECT_FALSE(Decode(text, problem).isValid());
    EXPECT_EQ(problem, "not a PNG, JPEG or GIF header");
    EXPECT_FALSE(Decode(folder / "missing.png", problem).isValid());
    EXPECT_EQ(problem, "no such file");
}

TEST(ImageDecoding, SvgFilesTooDeepOrNotSvg)
{
    logtest::TempDir folder;
    std::string problem;
    const std::string deep = folder / "deep.svg";
    std::string nested = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
    for (int i = 0; i < 1000; ++i)
        nested += "<g>";
    for (int i = 0; i < 1000; ++i)
        nested += "</g>";
    nested += "</svg>";
    Write(deep, nested.data(), nested.size());
    bool readable = true;
    // The flag starts as true, so finding it false afterwards shows that the call itself cleared
    // it. The file is well formed; only its thousand levels exceed the 128 allowed.
    EXPECT_EQ(JVL::ReadSvgFile(deep, 1 << 20, 128, problem, readable), nullptr);
    EXPECT_EQ(problem, "elements nested deeper than 128");
    EXPECT_FALSE(readable);

    problem.clear();
    const std::string other = folder / "other.svg";
    Write(other, "<html><body/></html>", 20);
    // Well-formed XML with another root element is not treated as an error: there is no drawable,
    // but also no reason, and the file counts as readable.
    EXPECT_EQ(JVL::ReadSvgFile(other, 1 << 20, 128, problem, readable), nullptr);
    EXPECT_TRUE(problem.empty());
    EXPECT_TRUE(readable);

    const std::string broken = folder / "broken.svg";
    Write(broken, "only some words", 15);
    // Text that is not XML gives a reason and yet counts as readable, unlike the file nested too
    // deep.
    EXPECT_EQ(JVL::ReadSvgFile(broken, 1 << 20, 128, problem, readable), nullptr);
    EXPECT_EQ(problem, "not an XML file");
    EXPECT_TRUE(readable);
}
