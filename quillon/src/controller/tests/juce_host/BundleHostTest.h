#pragma once

// The fixture of the tests that host the plug-in bundle through JUCE's own
// VST 3 format: the bundle's descriptions are read once per test suite and
// each test creates the instances it needs.

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

class BundleHostTest : public ::testing::Test
{
protected:
    static constexpr double kRate = 48000.0;
    static constexpr int kBlock = 512;

    static void SetUpTestSuite()
    {
        sFormat = std::make_unique<juce::VST3PluginFormat>();
        juce::OwnedArray<juce::PluginDescription> found;
        sFormat->findAllTypesForFile(found, VELORAN_BUNDLE_DIR);
        for (auto* description : found)
            sDescriptions.push_back(*description);
    }
    static void TearDownTestSuite()
    {
        sFormat.reset();
        sDescriptions.clear();
    }
    // A new instance of the bundle's first description; null without one.
    static std::unique_ptr<juce::AudioPluginInstance> Create()
    {
        if (sDescriptions.empty())
            return nullptr;
        juce::String error;
        std::unique_ptr<juce::AudioPluginInstance> instance =
            sFormat->createInstanceFromDescription(sDescriptions.front(), kRate, kBlock, error);
        EXPECT_TRUE(error.isEmpty()) << error;
        return instance;
    }

    static inline std::unique_ptr<juce::VST3PluginFormat> sFormat;
    static inline std::vector<juce::PluginDescription> sDescriptions;
};
