/*
 * Renders components to pictures, stores them as PNG files and decides whether a picture matches
 * its golden one. A comparison brings both pictures to ARGB, checks that their sizes agree and
 * then counts the pixels whose channels differ too much; the share of such pixels decides the
 * result. Environment variables are read at each comparison and can add copies of the picture or
 * replace the golden one, in which case nothing is compared. Files for looking at a failure are
 * written only once the comparison has failed, and the message names them.
 */
#include "PictureTesting.h"

#include <algorithm>
#include <cstdlib>

namespace PictureTesting
{
namespace
{
// Returns premultiplied channels, so colour counts less the more transparent a pixel is: white at
// alpha 128 gives about 128 in each channel, and fully transparent pixels are equal whatever their
// colour.
juce::PixelARGB PixelAt(const juce::Image::BitmapData& data, int x, int y)
{
    return data.getPixelColour(x, y).getPixelARGB();
}
} // namespace

juce::File PictureFile(const std::string& folder, const std::string& name)
{
    return juce::File(juce::String(folder)).getChildFile(juce::String(name) + ".png");
}

bool WritePng(const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    // The picture is first written beside its target, so a failure while encoding returns with the
    // existing file still untouched.
    const juce::File temporary = file.getSiblingFile(file.getFileName() + ".tmp");
    {
        // The inner block closes the stream before the file is moved; otherwise bytes could still
        // be waiting in its buffer.
        juce::FileOutputStream stream(temporary);
        if (!stream.openedOk())
            return false;
        // JUCE opens an existing file for appending. Going to the start and truncating drops what
        // an earlier, interrupted run may have left in the temporary file.
        stream.setPosition(0);
        stream.truncate();
        juce::PNGImageFormat png;
        if (!png.writeImageToStream(image, stream))
            return false;
    }
    return temporary.moveFileTo(file);
}

juce::Image Snapshot(juce::Component& component)
{
    return component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f)
        .convertedToFormat(juce::Image::ARGB);
}

testing::AssertionResult MatchesGolden(const juce::Image& actualImage, const std::string& name, const Folders& folders,
                                       Tolerance tolerance)
{
    const juce::Image actual = actualImage.convertedToFormat(juce::Image::ARGB);
    const juce::File golden = PictureFile(folders.mGolden, name);
    // The demonstration keeps every picture a run renders, not only mismatches.
    if (const char* keep = std::getenv("VELORAN_PICTURE_KEEP"); keep != nullptr && *keep != '\0')
        WritePng(actual, PictureFile(keep, name));
    if (const char* zoom = std::getenv("VELORAN_PICTURE_ZOOM"); zoom != nullptr && std::atoi(zoom) > 1)
    {
        // Only values above 1 get here, and 16 is the limit: a picture of 300x130 with a zoom of
        // 40 becomes 4800x2080. The low resampling quality keeps the pixels as sharp blocks.
        const int factor = std::min(std::atoi(zoom), 16);
        WritePng(actual.rescaled(actual.getWidth() * factor, actual.getHeight() * factor,
                                 juce::Graphics::lowResamplingQuality),
                 PictureFile(folders.mOutput, name + ".zoom"));
    }
    // Only the exact text "1" replaces the golden picture. The function then returns without
    // comparing, so such a run passes whatever the picture shows.
    if (const char* update = std::getenv("VELORAN_UPDATE_GOLDEN"); update != nullptr && std::string(update) == "1")
    {
        if (!WritePng(actual, golden))
            return testing::AssertionFailure() << "could not write " << golden.getFullPathName();
        return testing::AssertionSuccess();
    }
    // A file that is missing or cannot be decoded gives an invalid image, which the check below
    // reports.
    const juce::Image expected = juce::ImageFileFormat::loadFrom(golden).convertedToFormat(juce::Image::ARGB);
    const juce::File actualFile = PictureFile(folders.mOutput, name + ".actual");
    const juce::File differenceFile = PictureFile(folders.mOutput, name + ".diff");
    if (!expected.isValid())
    {
        WritePng(actual, actualFile);
        return testing::AssertionFailure()
               << "no golden picture " << golden.getFullPathName() << "; actual in " << actualFile.getFullPathName();
    }
    // The loops below index both pictures by the actual one's size, so unequal sizes have to stop
    // here.
    if (expected.getWidth() != actual.getWidth() || expected.getHeight() != actual.getHeight())
    {
        WritePng(actual, actualFile);
        return testing::AssertionFailure()
               << name << ": size " << actual.getWidth() << "x" << actual.getHeight() << " differs from the golden "
               << expected.getWidth() << "x" << expected.getHeight() << "; actual in " << actualFile.getFullPathName();
    }

    juce::Image difference(juce::Image::ARGB, actual.getWidth(), actual.getHeight(), true);
    int differing = 0;
    int worst = 0;
    {
        // The block ends the access to the pixels before the difference picture is encoded.
        const juce::Image::BitmapData actualData(actual, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData expectedData(expected, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData differenceData(difference, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < actual.getHeight(); ++y)
        {
            for (int x = 0; x < actual.getWidth(); ++x)
            {
                const juce::PixelARGB a = PixelAt(actualData, x, y);
                const juce::PixelARGB e = PixelAt(expectedData, x, y);
                // The largest of the four channel differences counts, not their sum. Differences
                // of 0, 20, 30 and 0 give 30, which is above the default tolerance of 24; exactly
                // 24 still passes.
                const int distance =
                    std::max({std::abs(a.getAlpha() - e.getAlpha()), std::abs(a.getRed() - e.getRed()),
                              std::abs(a.getGreen() - e.getGreen()), std::abs(a.getBlue() - e.getBlue())});
                // Taken over all pixels, also those within the tolerance, and used only in the
                // failure message.
                worst = std::max(worst, distance);
                if (distance > tolerance.mChannel)
                {
                    ++differing;
                    differenceData.setPixelColour(x, y, juce::Colours::red);
                }
                else
                {
                    // The picture itself, faded, so that the red marks can be placed.
                    const juce::Colour faded = expectedData.getPixelColour(x, y).withMultipliedAlpha(0.25f);
                    // Laying the faded colour over white keeps the result opaque: opaque black
                    // becomes a light grey of about 191.
                    differenceData.setPixelColour(x, y, juce::Colours::white.overlaidWith(faded));
                }
            }
        }
    }
    // For 300x130 there are 39000 pixels, so the default share of 0.01 lets 390 differ and fails
    // at 391. The product is formed in double, which avoids integer overflow.
    const double share = static_cast<double>(differing) / (static_cast<double>(actual.getWidth()) * actual.getHeight());
    if (share <= tolerance.mShare)
        return testing::AssertionSuccess();
    WritePng(actual, actualFile);
    WritePng(difference, differenceFile);
    return testing::AssertionFailure() << name << ": " << differing << " pixels (" << share * 100.0
                                       << " %) differ by more than " << tolerance.mChannel << " (worst " << worst
                                       << "); actual " << actualFile.getFullPathName() << ", difference "
                                       << differenceFile.getFullPathName();
}
} // namespace PictureTesting
