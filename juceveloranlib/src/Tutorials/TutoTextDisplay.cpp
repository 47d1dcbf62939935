/*
 * Turns the stored text blocks of a tutorial step into a vertical stack of labels and pictures.
 * LayOut works in two passes: the first builds each label and measures it, the second places them
 * all once the total height is set. It runs on every bounds update and replaces the children of
 * the run before.
 */
#include "juceveloranlib/src/Tutorials/TutoTextDisplay.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

TutoTextDisplay::TutoTextDisplay(const std::string& name, const TutoTextStyles& styles)
    : SmartComponent(name), mStyles(styles)
{}

TutoTextDisplay::~TutoTextDisplay() = default;

std::unique_ptr<UI::SmartComponent> TutoTextDisplay::Create(const XmlTools::Node* node, const std::string& name,
                                                            UI::UIBuilderContext& context)
{
    // These texts start at the left edge, so text-x is not asked for.
    return std::make_unique<TutoTextDisplay>(name, ReadTutoTextStyles(node, context, false));
}

void TutoTextDisplay::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    LayOut();
}

// SetTexts only stores the blocks; they become visible here.
void TutoTextDisplay::LayOut()
{
    // Setting the height lays the display out again.
    if (mTexts.empty() || mLayingOut)
        return;
    mLayingOut = true;
    ClearSmartChildren();
    const float scale = GetScaleFactor();
    const int width = getWidth();
    int y = 0;
    // Each label waits here with its height until the total is known.
    std::vector<std::pair<std::unique_ptr<UI::SmartComponent>, int>> labels;
    const std::vector<std::string>& names = TutoTextStyleNames();
    for (std::size_t i = 0; i < mTexts.size(); ++i)
    {
        const TutorialText& block = mTexts[i];
        // The style comes as a plain integer, so it is clamped before it indexes the names and
        // styles: -1 becomes 0, and anything too large becomes the last style.
        const auto kind = static_cast<std::size_t>(std::clamp(block.mStyle, 0, kTutoTextStyleCount - 1));
        auto label = std::make_unique<UI::SmartComponent>("TutoTextDisplay_" + names[kind] + "_" + std::to_string(i));
        int height = 0;
        if (kind == static_cast<std::size_t>(TutoTextStyle::kImage))
        {
            label->SetDrawableImage("bg-image", "bitmap/tutorials/" + block.mText, false);
            // The picture fills the width and keeps its proportions: 400 by 200 in a display 300
            // wide gets a height of 150.
            const juce::Image& image = label->GetDrawableImage("bg-image");
            // A picture that cannot be found takes no room.
            if (image.getWidth() > 0)
                height = static_cast<int>(
                    std::floor(image.getHeight() * (static_cast<float>(width) / static_cast<float>(image.getWidth()))));
        }
        else
        {
            const TutoTextStyleRecord& style = mStyles[kind];
            const juce::Font font = style.mFont.withPointHeight(scale * style.mFontSize);
            const float textHeight = TutoTextHeight(font, block.mText, static_cast<float>(width), 64);
            // The measured font is already scaled, so only the margin above and below is scaled
            // here. At scale 1.5, a margin of 8 and a text 30 high give 24 + 30 = 54.
            height = static_cast<int>(std::floor(scale * 2.0f * style.mTextY + textHeight));
            label->SetText(block.mText);
            label->SetFont(font);
            label->mJustification = 64;
            // Fitted text wraps over the lines the height was measured for.
            label->mFitted = true;
            label->mFittedHorizontalSqueeze = 1.0f;
            label->SetTextColour(style.mTextColour);
        }
        y += height;
        labels.emplace_back(std::move(label), height);
    }
    // The height first: the children's stored bounds are relative to it.
    SetHeight(y);
    y = 0;
    for (auto& [label, height] : labels)
    {
        label->setBounds(0, y, width, height);
        label->setVisible(true);
        // The label has to outlive the vector, so it leaves its unique_ptr before it joins the
        // smart children, which the next run clears.
        UI::SmartComponent* child = label.release();
        addAndMakeVisible(child);
        AddSmartChild(child);
        y += height;
    }
    mLayingOut = false;
}
} // namespace Veloran::JuceVeloranLib
