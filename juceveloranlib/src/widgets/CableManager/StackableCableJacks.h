#pragma once

#include "juceveloranlib/src/widgets/CableManager/CableJacks.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib
{
// A jack that stacks cables: it counts them and, once shown, draws a ring.
class IStackableCableIO
{
public:
    virtual ~IStackableCableIO() = default;
    // The place of the new cable in the stack.
    virtual int AddCable() = 0;
    virtual void RemoveCable() = 0;
    virtual bool CanAddCable() const = 0;
    virtual int GetCableCount() const = 0;

    bool mShown = false;
    bool mHighlighted = false;
};

// The ring of a stackable jack: a third of the smaller side, centred.
struct JackRing
{
    juce::Rectangle<float> mBox;
    float mThickness = 0.0f;
};
JackRing GetJackRing(int width, int height, bool highlighted);

// An input that takes one cable ("stackable_cableinput").
class StackableCableInput : public CableInput, public IStackableCableIO
{
public:
    explicit StackableCableInput(const std::string& name);
    static std::unique_ptr<StackableCableInput> Create(const XmlTools::Node* node, const std::string& name,
                                                       DeclarativeUI::UIBuilderContext& context);

    int AddCable() override;
    void RemoveCable() override { mFree = true; }
    bool CanAddCable() const override { return mFree; }
    int GetCableCount() const override { return mFree ? 0 : 1; }
    void PaintBackground(juce::Graphics& g) override;

    juce::Colour mHighlightColour{0x99FF0000u};

private:
    bool mFree = true;
};

// An output that takes up to "stack-max" cables ("stackable_cableoutput").
class StackableCableOutput : public CableOutput, public IStackableCableIO
{
public:
    explicit StackableCableOutput(const std::string& name);
    static std::unique_ptr<StackableCableOutput> Create(const XmlTools::Node* node, const std::string& name,
                                                        DeclarativeUI::UIBuilderContext& context);

    int AddCable() override;
    void RemoveCable() override;
    bool CanAddCable() const override { return mCount < mMaximum; }
    int GetCableCount() const override { return mCount; }
    void PaintBackground(juce::Graphics& g) override;

    juce::Colour mHighlightColour{0x9900FF29u};
    int mMaximum = 1;

private:
    int mCount = 0;
};
} // namespace Veloran::JuceVeloranLib
