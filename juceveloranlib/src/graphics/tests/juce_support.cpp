/*
 * Starts the JUCE message system and sets the resources folder for the whole test run, and gives
 * the tests a fixed font and a drawable filled from XML text.
 */
#include "GraphicsTestSupport.h"

#include <memory>

namespace GraphicsTest
{
namespace
{
// The toolkit's message system, and the content folder as the resources, for the whole run.
class GuiEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        mJuce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(ContentDir());
        juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface(InterTypeface());
    }
    void TearDown() override
    {
        // The font singleton goes first, while the toolkit is still up; resetting the initialiser
        // then shuts the message system down.
        CSingleton<JVL::ZFont>::DestroyInstance();
        mJuce.reset();
    }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> mJuce;
};

// Runs during static initialisation, so the environment is registered before the tests start.
// Googletest owns the object and deletes it, so nothing here may.
[[maybe_unused]] testing::Environment* const kEnvironment = testing::AddGlobalTestEnvironment(new GuiEnvironment);
} // namespace

juce::Typeface::Ptr InterTypeface()
{
    // The font file is loaded on the first call, and later calls share the same typeface.
    static juce::Typeface::Ptr typeface = [] {
        juce::MemoryBlock data;
        juce::File(juce::String(ContentDir()) + "fonts/Inter-Regular.ttf").loadFileAsData(data);
        return juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize());
    }();
    return typeface;
}

juce::Font InterFont(float height)
{
    juce::Font font(InterTypeface());
    font.setHeight(height);
    return font;
}

ReadDrawable::ReadDrawable(const std::string& xmlText, int width, int height, bool fillParent) : mXml(xmlText)
{
    mDrawable = std::make_unique<JVL::ZDrawable>("panel");
    mDrawable->ResizeDrawable(width, height);
    mError = AnyMessageOf([&] { JVL::ZDrawable::GetDrawableAttribute(mXml.Root, *mDrawable, mContext, fillParent); });
}
} // namespace GraphicsTest
