/*
 * Builds small PNG, GIF and JPEG byte sequences in memory and checks what the image size reader,
 * the XML depth counter and the GIF structure check make of them. The helpers are joined with + to
 * form whole headers, which the parametrised test then reads through a string stream. Complete
 * inputs stand beside truncated and malformed ones, so both the accepted and the refused outcome
 * are covered.
 */
#include "juceveloranlib/src/graphics/ImageHeader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace JVL = Veloran::JuceVeloranLib;

namespace
{
using Bytes = std::vector<unsigned char>;

// The left operand is a copy, so constants such as kSoi stay unchanged when they begin a chain.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// High byte first, as PNG and JPEG store numbers: 300 is 0x012C and gives 0x01, 0x2C. Bits above
// the lower 16 are dropped.
Bytes Be16(unsigned v)
{
    return {static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
}

Bytes Be32(unsigned v)
{
    return Be16(v >> 16) + Be16(v & 0xFFFF);
}

// Signature 8, chunk length 4, chunk type 4, width 4 and height 4 make 24 bytes, ending right
// after the height.
Bytes PngHeader(unsigned width, unsigned height)
{
    return Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A} + Be32(13) + Bytes{'I', 'H', 'D', 'R'} + Be32(width) +
           Be32(height);
}

// A JPEG segment: marker, length (counting itself) and payload.
Bytes Segment(unsigned char marker, const Bytes& payload)
{
    // The length covers its own two bytes but not the marker, so the 14-byte payload of kApp0 is
    // stored with length 16.
    return Bytes{0xFF, marker} + Be16(static_cast<unsigned>(payload.size()) + 2) + payload;
}

Bytes Frame(unsigned char marker, unsigned width, unsigned height)
{
    // A JPEG frame holds the sample precision first and then the height before the width, the
    // reverse of the argument order here.
    return Segment(marker, Bytes{8} + Be16(height) + Be16(width) + Bytes{1, 1, 0x11, 0});
}

Bytes WithoutLast(Bytes bytes)
{
    // The input must not be empty, since pop_back on an empty vector is undefined.
    bytes.pop_back();
    return bytes;
}

const Bytes kSoi = {0xFF, 0xD8};
const Bytes kApp0 = Segment(0xE0, Bytes{'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});

struct HeaderCase
{
    const char* mName;
    Bytes mBytes;
    bool mRead;
    int mWidth;
    int mHeight;
};

// GoogleTest prints parameters with this operator, so a failure shows the case name instead of raw
// bytes.
std::ostream& operator<<(std::ostream& out, const HeaderCase& c)
{
    return out << c.mName;
}

class ImageHeader : public testing::TestWithParam<HeaderCase>
{};
} // namespace

TEST_P(ImageHeader, Size)
{
    const HeaderCase& c = GetParam();
    std::istringstream stream(std::string(c.mBytes.begin(), c.mBytes.end()));
    // No case expects -7, so a reader that reports success without setting the sizes fails. After
    // a refusal the sizes are not compared.
    int width = -7;
    int height = -7;
    EXPECT_EQ(JVL::ReadImageSize(stream, width, height), c.mRead);
    if (c.mRead)
    {
        EXPECT_EQ(width, c.mWidth);
        EXPECT_EQ(height, c.mHeight);
    }
}

// GIF sizes are little-endian: 0x2C, 0x01 is 300. Marker C8 lies among the frame markers but is no
// frame, so its 1x1 is passed over for the 33x44 that follows. A JPEG segment length below 2
// cannot even cover itself, and the case with zero lengths must end in a refusal. The PNG width
// 0x80000000 is one more than a 32-bit int can hold.
INSTANTIATE_TEST_SUITE_P(
    Formats, ImageHeader,
    testing::Values(
        HeaderCase{"png 24 bytes", PngHeader(300, 120), true, 300, 120},
        HeaderCase{"png 23 bytes", WithoutLast(PngHeader(300, 120)), false, 0, 0},
        HeaderCase{"png without IHDR",
                   Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A} + Be32(13) + Bytes{'I', 'D', 'A', 'T'} + Be32(1) +
                       Be32(1),
                   false, 0, 0},
        HeaderCase{"png larger than an int", PngHeader(0x80000000u, 4), false, 0, 0},
        HeaderCase{"gif little-endian", Bytes{'G', 'I', 'F', '8', '9', 'a', 0x2C, 0x01, 0x10, 0x00} + Bytes(14, 0),
                   true, 300, 16},
        HeaderCase{"jpeg app0 then sof0", kSoi + kApp0 + Frame(0xC0, 640, 480) + Bytes{0xFF, 0xD9}, true, 640, 480},
        HeaderCase{"jpeg sof2 first", kSoi + Frame(0xC2, 17, 9) + Bytes(12, 0), true, 17, 9},
        HeaderCase{"jpeg c8 is no frame", kSoi + Frame(0xC8, 1, 1) + Frame(0xC1, 33, 44) + Bytes(4, 0), true, 33, 44},
        HeaderCase{"jpeg segment past the end", kSoi + Segment(0xE1, Bytes(20, 0)) + Bytes{0xFF, 0xC0}, false, 0, 0},
        HeaderCase{"jpeg without marker byte", kSoi + kApp0 + Bytes(16, 0x12), false, 0, 0},
        HeaderCase{"jpeg zero length segments", kSoi + Bytes{0xFF, 0xE0, 0, 0} + Bytes{0xFF, 0xE1, 0, 0} + Bytes(20, 0),
                   false, 0, 0},
        HeaderCase{"bmp", Bytes{'B', 'M'} + Bytes(30, 0), false, 0, 0}, HeaderCase{"empty", Bytes{}, false, 0, 0}));

TEST(ImageHeaderFile, MissingFile)
{
    int width = 0;
    int height = 0;
    EXPECT_FALSE(JVL::GetImageSize("/nonexistent/folder/image.png", width, height));
}

TEST(XmlNestingDepth, CountsElementsOnly)
{
    struct Case
    {
        const char* mText;
        int mDepth;
    };
    // The result is the greatest depth of open elements. Self-closing elements do not count, nor
    // do tags inside comments, CDATA, entity declarations or attribute values. Unclosed elements
    // do count, and stray closing tags do not push the depth below zero.
    const Case cases[] = {
        {"<svg/>", 0},
        {"<svg></svg>", 1},
        {"<svg><g><rect/></g></svg>", 2},
        {"<?xml version=\"1.0\"?><!DOCTYPE svg [ <!ENTITY a \"<g>\"> ]><svg><g></g></svg>", 2},
        {"<svg><!-- <g><g><g> --><g/></svg>", 1},
        {"<svg><![CDATA[<g><g>]]></svg>", 1},
        {"<svg title=\"a>b\" other='<g>'><g></g></svg>", 2},
        {"<svg><g><g>", 3},
        {"</g></g><svg></svg>", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JVL::XmlNestingDepth(c.mText, 100), c.mDepth) << c.mText;
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<g>";
    // The answer 51 only means deeper than 50; it is not the real depth of 100000.
    EXPECT_EQ(JVL::XmlNestingDepth(deep, 50), 51) << "stops once past the limit";
}

TEST(GifStructure, RefusesWhatTheToolkitReaderWouldTrust)
{
    // Screen 2x2 with a two-colour palette, one 2x2 image, code size 2, trailer.
    const Bytes screen = Bytes{'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0x80, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF};
    // Only the size and the code size vary. The pixel data stays one sub-block of two bytes and
    // its zero terminator, whatever size is claimed.
    const auto image = [](unsigned width, unsigned height, unsigned char codeSize) {
        return Bytes{0x2C,
                     0,
                     0,
                     0,
                     0,
                     static_cast<unsigned char>(width),
                     static_cast<unsigned char>(width >> 8),
                     static_cast<unsigned char>(height),
                     static_cast<unsigned char>(height >> 8),
                     0,
                     codeSize,
                     2,
                     0x84,
                     0x1D,
                     0};
    };
    const Bytes extension = {0x21, 0xF9, 4, 0, 0, 0, 0, 0};
    struct Case
    {
        const char* mName;
        Bytes mBytes;
        bool mAccepted;
        const char* mProblem;
    };
    // In the sub-block case the length byte announces 200 bytes while one follows. The case
    // without a trailer has a complete image and is still refused.
    const Case cases[] = {
        {"plain", screen + extension + image(2, 2, 2) + Bytes{0x3B}, true, ""},
        {"code size 88", screen + image(2, 2, 88) + Bytes{0x3B}, false, "GIF code size 88 refused"},
        {"code size 1", screen + image(2, 2, 1) + Bytes{0x3B}, false, "GIF code size 1 refused"},
        {"huge frame", screen + image(60000, 60000, 2) + Bytes{0x3B}, false, "GIF image size 60000x60000 refused"},
        {"no trailer", screen + image(2, 2, 2), false, "truncated GIF"},
        {"sub-block past the end", screen + Bytes{0x21, 0xF9, 200, 0}, false, "truncated GIF"},
        {"no image", screen + Bytes{0x3B}, false, "GIF without an image"},
        {"unknown block", screen + Bytes{0x77, 0x3B}, false, "unknown GIF block"},
    };
    for (const Case& c : cases)
    {
        int width = 0;
        int height = 0;
        // A fresh string for each case keeps an earlier message from matching, and an accepted
        // file must leave it empty.
        std::string problem;
        const std::string text(c.mBytes.begin(), c.mBytes.end());
        EXPECT_EQ(JVL::CheckGifStructure(text, 1 << 22, width, height, problem), c.mAccepted) << c.mName;
        EXPECT_EQ(problem, c.mProblem) << c.mName;
    }
}
