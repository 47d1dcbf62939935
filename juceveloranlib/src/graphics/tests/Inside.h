/*
 * Specialises TestAccess for the graphics classes, so that tests can read private members without
 * public getters in the classes themselves. Most specialisations wrap a reference to a live
 * object, which has to outlive the wrapper, and hand out its members directly. The one for the
 * editor scope holds no object, as it reads static state. GetPaintArea alone computes something,
 * and EffectComponent paints with its result.
 */
#pragma once

// What the tests read inside the graphics.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/graphics/ComponentFXStack.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/graphics/ZFont.h"
#include "juceveloranlib/src/graphics/ZLookAndFeel.h"

#include <mutex>

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::IComponentFX>
{
    Veloran::JuceVeloranLib::IComponentFX& o;

    bool IsCached() const { return o.mCache.isValid(); }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::VeloranImageManager>
{
    Veloran::JuceVeloranLib::VeloranImageManager& o;

    std::size_t GetCachedImageCount() const { return o.mImages.size(); }
    // This and the shared folder are references into the manager, so they dangle once its
    // singleton is destroyed, as ScopedResourcesFolder does.
    const std::string& GetSizeName() const { return o.mSizeName; }
    const std::string& GetSharedFolder() const { return o.mSharedFolder; }
    bool IsCaseChecking() const { return o.mCheckPathCase; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::ZColour>
{
    Veloran::JuceVeloranLib::ZColour& o;

    const std::map<std::string, juce::Colour>& GetColours() const { return o.mColours; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::ZFont>
{
    Veloran::JuceVeloranLib::ZFont& o;

    // Typeface name to the name it was first requested under.
    const std::unordered_map<std::string, std::string>& GetTypefaceNames() const { return o.mTypefaceNames; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::ZLookAndFeel>
{
    Veloran::JuceVeloranLib::ZLookAndFeel& o;

    const std::map<std::string, float>& GetConstants() const { return o.mConstants; }
    bool UsesDefaultToggleButton() const { return o.mUseDefaultToggleButton; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::ComponentFXStack>
{
    Veloran::JuceVeloranLib::ComponentFXStack& o;

    // The area the owner paints: its bounds joined with every effect's bounds,
    // in the owner's own coordinates.
    juce::Rectangle<int> GetPaintArea(const juce::Component& component) const
    {
        // getBounds() is in the parent's coordinates, and effect bounds are joined in that space.
        // Subtracting the position at the end makes the result local: a component at 10,20 sized
        // 100x50 with an effect at 5,15 sized 110x60 gives -5,-5 110x60.
        juce::Rectangle<int> area = component.getBounds();
        for (const auto& effect : o.mEffects)
        {
            const juce::Rectangle<int> bounds = effect->GetBounds();
            if (!bounds.isEmpty())
                area = area.getUnion(bounds);
        }
        return area - component.getPosition();
    }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::FocusedCaret>
{
    Veloran::JuceVeloranLib::FocusedCaret& o;

    bool IsBlinking() const { return o.mBlink.isTimerRunning(); }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::ZLookAndFeel::EditorScope>
{
    using EditorScope = Veloran::JuceVeloranLib::ZLookAndFeel::EditorScope;

    static int GetOpenEditorCount()
    {
        // The count is shared by all scopes and is read under their mutex.
        std::lock_guard<std::mutex> lock(EditorScope::sMutex);
        return EditorScope::sCount;
    }
};
