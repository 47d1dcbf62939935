/*
 * Finds and draws the SVG icons that belong to the sample file named by a data parameter.
 * UpdateViewFromModel reads the path, empties mIcons and refills it through LoadIcons, first with
 * the sample's own name and then with the folder's general one. PaintBackground draws whatever
 * mIcons holds, asking GetIconSquare for the places, which depend on the number of icons and the
 * current size.
 */
#include "juceveloranlib/src/widgets/instrument/MultiSampleIconView.h"

#include "basictools/CException.h"
#include "basictools/SoundFile.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/graphics/ImageDecoding.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"

#include <algorithm>
#include <filesystem>
#include <limits>

namespace Veloran::JuceVeloranLib::Quillon
{
namespace UI = DeclarativeUI;
namespace fs = std::filesystem;

namespace
{
// A bound on the icon files of one sample: names come from the sample's folder.
constexpr int kMaxIcons = 64;

// Returns null for a missing file as well as for one that cannot be read as SVG, so LoadIcons
// treats both as no icon. The size and depth limits bound the work on a file of unknown content.
std::unique_ptr<juce::Drawable> ReadIcon(const std::string& path)
{
    std::error_code error;
    // Only regular files: a sample folder may hold anything, a FIFO would block the editor.
    if (!fs::is_regular_file(fs::u8path(path), error))
        return nullptr;
    std::string problem;
    bool readable = false;
    std::unique_ptr<juce::XmlElement> svg =
        ReadSvgFile(path, VeloranImageManager::kMaxSvgFileSize, VeloranImageManager::kMaxSvgDepth, problem, readable);
    return svg != nullptr ? juce::Drawable::createFromSVG(*svg) : nullptr;
}
} // namespace

MultiSampleIconView::MultiSampleIconView(const std::string& name, UI::IParameterControllerGenerator* generator,
                                         std::uint32_t paramId, float minPadding, float maxSize)
    : SmartComponent(name), IViewControlled(generator, paramId, this), mMinPadding(minPadding), mMaxSize(maxSize)
{
    // UpdateViewFromModel reads the value as text, which needs a data parameter.
    if (!GetParameterController(paramId).IsDataParameter())
        VELORAN_THROW("[MultiSampleIconView] Parameter should a data.");
}

std::unique_ptr<MultiSampleIconView> MultiSampleIconView::Create(const XmlTools::Node* node, const std::string& name,
                                                                 UI::UIBuilderContext& context)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    const int padding = UI::GetRequiredAttributeAs<int>("icon-min-padding", node, style, context.mNumericConstants,
                                                        name, std::numeric_limits<std::int32_t>::max());
    const int size = UI::GetRequiredAttributeAs<int>("icon-max-size", node, style, context.mNumericConstants, name,
                                                     std::numeric_limits<std::int32_t>::max());
    // The first parameter: of the list, else the single one.
    const std::uint32_t id = params.mIds.empty() ? params.mId : params.mIds.front();
    if (id == UI::IParameterController::kNoParam)
        VELORAN_THROW(name + ": Missing required parameter .");
    return std::make_unique<MultiSampleIconView>(name, context.mControllerGenerator, id, static_cast<float>(padding),
                                                 static_cast<float>(size));
}

void MultiSampleIconView::LoadIcons(const std::string& base, std::vector<std::unique_ptr<juce::Drawable>>& icons)
{
    // The local string must outlive the next statement, because toUTF16 points into its storage
    // until the u16string has copied it.
    const juce::String text = juce::String::fromUTF8(base.c_str());
    const std::string generic =
        PathToGenericUtf8(std::u16string(reinterpret_cast<const char16_t*>(text.toUTF16().getAddress())));
    // A single unnumbered file wins, and numbered ones beside it are not looked at.
    if (auto icon = ReadIcon(generic + ".svg"))
    {
        icons.push_back(std::move(icon));
        return;
    }
    // Numbering starts at 0 and a gap ends it: with _0, _1 and _3 present, two icons are loaded.
    for (int i = 0; i < kMaxIcons; ++i)
    {
        auto icon = ReadIcon(generic + "_" + std::to_string(i) + ".svg");
        if (icon == nullptr)
            return;
        icons.push_back(std::move(icon));
    }
}

void MultiSampleIconView::UpdateViewFromModel(std::uint32_t paramId)
{
    const std::string text = GetParameterController(paramId).GetDataAsText();
    // Cleared before the path is examined, so an empty or vanished path leaves no icons of the
    // previous sample.
    mIcons.clear();
    std::error_code error;
    const fs::path path = fs::u8path(text);
    if (!text.empty() && fs::exists(path, error))
    {
        const fs::path folder = path.parent_path();
        // stem drops only the last extension: "/a/Piano.v2.wav" looks for "/a/Piano.v2.svg", then
        // "/a/Piano.v2_0.svg" and so on, and after these for "/a/icon.svg".
        LoadIcons((folder / path.stem()).string(), mIcons);
        if (mIcons.empty())
            LoadIcons((folder / "icon").string(), mIcons);
    }
    repaint();
}

// Needs at least one icon, since it divides by their number; PaintBackground calls it only for
// existing ones. For width 300, height 100, three icons, scale 1, padding 10, border 2 and maximum
// 80, the room is (300 - 20 - 4) / 3 = 92, so the size is 80, y is 10 and x is 10, 110 and 210.
juce::Rectangle<float> MultiSampleIconView::GetIconSquare(std::size_t index) const
{
    const float n = static_cast<float>(mIcons.size());
    const float s = GetScaleFactor();
    const float t = GetActiveBorderThickness();
    const float width = static_cast<float>(getWidth());
    const float pad = s * mMinPadding;
    // A view too narrow for its padding would give a negative size; zero is used instead.
    const float size = std::max(0.0f, std::min((width - (n - 1.0f) * pad - 2.0f * t) / n, s * mMaxSize));
    const float y = (static_cast<float>(getHeight()) - size) / 2.0f;
    // The width is cut into n equal columns and the circle is centred in column index.
    const float x = width * (2.0f * static_cast<float>(index) + 1.0f) / (2.0f * n) - size / 2.0f;
    return {x, y, size, size};
}

// The drawable's border settings are the circles' line, not a frame of the view.
void MultiSampleIconView::PaintBackground(juce::Graphics& g)
{
    const float t = GetActiveBorderThickness();
    const juce::Colour black(0xFF000000u);
    for (std::size_t i = 0; i < mIcons.size(); ++i)
    {
        const juce::Rectangle<float> square = GetIconSquare(i);
        if (t > 0.0f)
        {
            g.setColour(mBorderColour);
            g.drawEllipse(square, t);
        }
        juce::Drawable& icon = *mIcons[i];
        // Black parts take the text colour just for this drawing. They are turned back afterwards
        // because the next paint searches for black again, perhaps with another text colour.
        icon.replaceColour(black, mTextColour);
        // A quarter is taken off at every side, so a circle of 80 holds an icon of at most 40 by
        // 40.
        icon.drawWithin(g, square.reduced(square.getWidth() / 4.0f), juce::RectanglePlacement::centred, 1.0f);
        icon.replaceColour(mTextColour, black);
    }
}
} // namespace Veloran::JuceVeloranLib::Quillon
