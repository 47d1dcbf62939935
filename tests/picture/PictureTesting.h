#pragma once

// Picture comparison for the GUI tests: a component's snapshot against a
// committed PNG, with the actual and a difference picture written on a
// mismatch.

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace PictureTesting
{
struct Tolerance
{
    // Largest difference of a channel (premultiplied, 0..255) for a pixel to count as equal.
    int mChannel = 24;
    // Largest share of pixels that may differ.
    double mShare = 0.01;
};

// Where a test program's pictures are: the committed ones, and the folder it
// writes actual and difference pictures to.
struct Folders
{
    std::string mGolden;
    std::string mOutput;
};

// "<folder>/<name>.png".
juce::File PictureFile(const std::string& folder, const std::string& name);

// Writes a PNG through a temporary file renamed into place.
bool WritePng(const juce::Image& image, const juce::File& file);

// The component as painted at scale 1, in ARGB.
juce::Image Snapshot(juce::Component& component);

// Compares a picture with "<golden>/<name>.png". On a mismatch the actual
// picture and a difference picture (differing pixels in red) are written to
// the output folder. With VELORAN_UPDATE_GOLDEN=1 the golden picture is
// written instead; VELORAN_PICTURE_ZOOM=n also writes the picture n times
// larger, for looking at details; VELORAN_PICTURE_KEEP=<folder> writes every
// picture compared there under its name.
testing::AssertionResult MatchesGolden(const juce::Image& actual, const std::string& name, const Folders& folders,
                                       Tolerance tolerance = Tolerance());
} // namespace PictureTesting
