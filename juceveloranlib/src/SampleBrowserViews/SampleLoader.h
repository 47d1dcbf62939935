#pragma once

#include "basictools/SoundFile.h"
#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/SampleBrowser/ISamplesManager.h"
#include "juceveloranlib/src/buttons/Button.h"

#include <boost/signals2.hpp>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib
{
class MessagePopup;

// The part of a sample loader that talks to the samples manager: loads a
// file into a sample parameter, refusing files outside the duration limits,
// and shows failures in the editor's message pop-up.
class ISampleLoader : public Button, public ISamplesManager::IListener
{
public:
    ISampleLoader(const std::string& name, ISamplesManager* manager);
    ~ISampleLoader() override;

    virtual bool LoadCheckedSample(const std::string& path);
    virtual void LoadSampleFile(const std::string& path) = 0;
    virtual void SetLoadResult(int result);

    void SamplesManagerDestroyed(ISamplesManager* manager) override;
    void SamplesManagerReplaced(ISamplesManager* manager) override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;

    std::uint64_t mMaxDuration = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t mMinDuration = 0;
    bool mShowMessagePopup = true;

protected:
    void ShowError(const std::string& message);

    ISamplesManager* mSamplesManager;
    MessagePopup* mMessagePopup = nullptr;
    std::string mStatusText;
    boost::signals2::signal<void()> mSampleLoaded;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    SoundFile mSoundFile;
};

// "sampleloader": a button that loads the file a navigator or browser hands
// it into its "sample-object" parameter, names it in its optional
// "sample-short-name" parameter and clears it when its file or folder goes.
class SampleLoader : public ISampleLoader, public DeclarativeUI::IViewControlledWithParamList
{
public:
    enum Role
    {
        kSampleObject = 0,
        kSampleShortName = 1,
    };

    SampleLoader(const std::string& name, ISamplesManager* manager,
                 DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::string>& titles,
                 const std::vector<std::uint32_t>& ids);
    ~SampleLoader() override;

    static std::unique_ptr<SampleLoader> Create(const XmlTools::Node* node, const std::string& name,
                                                DeclarativeUI::UIBuilderContext& context);

    void LoadSampleFile(const std::string& path) override;
    void SampleChanged(ISamplesManager::ParamIdType sampleParamId, int result, const std::string& path) override;
    void UpdateViewFromModel(std::uint32_t) override {}
    void UpdateAfterChildrenLoading() override;

    // Clears the sample of the parameter when its text and path contain each other.
    void ClearIfMatch(const std::string& path, bool compareFolders, std::uint32_t paramId);
    std::uint32_t GetSampleParam() const { return mParamIds[kSampleObject]; }
    std::uint32_t GetNameParam() const { return mParamIds[kSampleShortName]; }

private:
    void SetNameParameter(const std::string& path);
    void LoadInto(const std::string& path, std::uint32_t paramId);

    boost::signals2::signal<void(const std::string&)> mSampleNameLoaded;
    boost::signals2::signal<void(const std::string&)> mSampleNameLoadedNoExt;
};
} // namespace Veloran::JuceVeloranLib
