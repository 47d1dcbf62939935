/*
 * Describes the effect to the host and sets up logging on the way. GetEffectDescriptions makes the
 * effect descriptor, has Vantrel_DescribeAlgorithmComponent fill in its component, and adds the
 * functions that create the parameters object and the GUI. The component ties the fields of
 * AlgorithmContext to what the host supplies and names Vantrel_AlgorithmProcessProc as the audio
 * callback. Most failed steps are reported as assertions and the description goes on; the result
 * of AddEffect decides what the host is told.
 */
#include "vantrel/src/Vantrel_Describe.h"

#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "vantrel/src/CWrapperGUI.h"
#include "vantrel/src/VantrelProduct.h"
#include "vantrel/src/Vantrel_Parameters.h"
#include "vantrel/src/aax/AAX_CHostServices.h"

#include <cstdio>

namespace
{
// Reports a failed step but does not stop the caller. The line is passed in so that the report
// points at the failed call and not at this function.
void Check(AAX_Result err, int line)
{
    if (err != AAX_SUCCESS)
        AAX_CHostServices::HandleAssertFailure(__FILE__, line, "err == AAX_SUCCESS");
}
} // namespace

// Fields are registered by their index in AlgorithmContext, so a field added to or moved in that
// struct must be matched here and in the process procedure.
void Vantrel_DescribeAlgorithmComponent(AAX_IComponentDescriptor& component)
{
    std::printf(" Vantrel_DescribeAlgorithmComponent %s \n", VST_PLUGIN_NAME);
    Check(component.AddAudioIn(AAX_FIELD_INDEX(AlgorithmContext, mInputs)), __LINE__);
    Check(component.AddAudioOut(AAX_FIELD_INDEX(AlgorithmContext, mOutputs)), __LINE__);
    // This block and the next are only zeroed by Vantrel_Parameters::ResetFieldData; mPrivate is
    // the one that also gets contents.
    Check(component.AddPrivateData(AAX_FIELD_INDEX(AlgorithmContext, mReserved7), 8,
                                   AAX_ePrivateDataOptions_DefaultOptions),
          __LINE__);
    Check(component.AddPrivateData(AAX_FIELD_INDEX(AlgorithmContext, mReserved9), 8,
                                   AAX_ePrivateDataOptions_DefaultOptions),
          __LINE__);
    Check(component.AddAudioBufferLength(AAX_FIELD_INDEX(AlgorithmContext, mBufferLength)), __LINE__);
    Check(component.AddMIDINode(AAX_FIELD_INDEX(AlgorithmContext, mMidiInput), AAX_eMIDINodeType_LocalInput,
                                MIDI_INPUT_NODE_NAME, 0xFFFF),
          __LINE__);
    Check(component.AddMIDINode(AAX_FIELD_INDEX(AlgorithmContext, mMidiOutput), AAX_eMIDINodeType_LocalOutput,
                                MIDI_OUTPUT_NODE_NAME, 0xFFFF),
          __LINE__);
    Check(component.AddMIDINode(AAX_FIELD_INDEX(AlgorithmContext, mMidiTransport), AAX_eMIDINodeType_Transport,
                                MIDI_TRANSPORT_NODE_NAME, 0xFFFF),
          __LINE__);
    Check(component.AddSampleRate(AAX_FIELD_INDEX(AlgorithmContext, mSampleRate)), __LINE__);
    // The 4 bytes are the std::int32_t that ProcessContext reads. EffectInit registers the packet
    // that feeds this port from the kVantrelBypassID parameter.
    Check(component.AddDataInPort(AAX_FIELD_INDEX(AlgorithmContext, mBypassPort), 4, AAX_eDataInPortType_Unbuffered),
          __LINE__);
    // The size must stay that of Vantrel_PrivateData: ResetFieldData compares it and writes the
    // instance pointer into the block only if it fits.
    Check(component.AddPrivateData(AAX_FIELD_INDEX(AlgorithmContext, mPrivate), sizeof(Vantrel_PrivateData),
                                   AAX_ePrivateDataOptions_DefaultOptions),
          __LINE__);
    VLOG("description", kLogInfo, "Private data added");
    for (int i = 0; i < kVantrelNumAuxOutputStems; ++i)
    {
        char name[256];
        std::snprintf(name, sizeof name, "OutputStem_%d", i);
        // The stems have no field of their own: they follow the main output.
        component.AddAuxOutputStem(0, AAX_eStemFormat_Stereo, name);
    }
    AAX_IPropertyMap* properties = component.NewPropertyMap();
    if (properties == nullptr)
    {
        // Without a property map the process procedure cannot be added, so the component is left
        // without one.
        AAX_CHostServices::HandleAssertFailure(__FILE__, __LINE__, "properties");
        return;
    }
    properties->AddProperty(AAX_eProperty_ManufacturerID, static_cast<AAX_CPropertyValue>(cWrapper_ManufacturerID));
    properties->AddProperty(AAX_eProperty_ProductID, static_cast<AAX_CPropertyValue>(cWrapper_ProductID));
    properties->AddProperty(AAX_eProperty_CanBypass, 1);
    properties->AddProperty(AAX_eProperty_151, 0);
    properties->AddProperty(AAX_eProperty_InputStemFormat, AAX_eStemFormat_Stereo);
    properties->AddProperty(AAX_eProperty_OutputStemFormat, AAX_eStemFormat_Stereo);
    properties->AddProperty(AAX_eProperty_PlugInID_Native, static_cast<AAX_CPropertyValue>(cWrapper_ProductID));
    properties->AddProperty(AAX_eProperty_116, 0);
    properties->AddProperty(AAX_eProperty_58, 0x7FFFFFFF);
    // Comes last because the properties set above are handed over together with the procedure.
    Check(component.AddProcessProc_Native(&Vantrel_AlgorithmProcessProc, properties, nullptr, nullptr), __LINE__);
}

AAX_Result GetEffectDescriptions(AAX_ICollection* collection)
{
    std::printf(" Entry point on our plugin %s \n", VST_PLUGIN_NAME);
    Veloran::Resources* resources = CSingleton<Veloran::Resources>::GetInstance();
    resources->EnsureInitialized();
    std::string folder;
    // Logging is set up here only when a log.conf is found. The folder comes back ending in a
    // separator, since the file name is appended directly.
    if (resources->FindFile("log.conf", folder, false))
    {
        CLog* log = CSingleton<CLog>::GetInstance();
        {
            // The init mutex keeps this set-up apart from others that take the same mutex to start
            // or release the logger.
            std::lock_guard<std::mutex> lock(log->GetInitMutex());
            log->InitLog(folder + "log.conf", "");
        }
        VLOG("description", kLogInfo, "GetEffectDescriptions");
    }
    if (collection == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    // Stays an error unless AddEffect replaces it, so a null descriptor or component is also
    // reported as failure.
    AAX_Result result = AAX_ERROR_NULL_OBJECT;
    AAX_IEffectDescriptor* descriptor = collection->NewDescriptor();
    if (descriptor != nullptr)
    {
        std::printf(" Vantrel_GetPlugInDescription %s \n", VST_PLUGIN_NAME);
        AAX_IComponentDescriptor* component = descriptor->NewComponentDescriptor();
        if (component != nullptr)
        {
            descriptor->AddName(VST_PLUGIN_NAME);
            descriptor->AddCategory(AAX_ePlugInCategory_SWGenerators);
            Vantrel_DescribeAlgorithmComponent(*component);
            Check(descriptor->AddComponent(component), __LINE__);
            // The host gets these addresses back through ACFGetClassFactory, which looks them up
            // by the same procedure ids.
            Check(descriptor->AddProcPtr(reinterpret_cast<void*>(&Vantrel_Parameters::Create),
                                         kAAX_ProcPtrID_Create_EffectParameters),
                  __LINE__);
            Check(
                descriptor->AddProcPtr(reinterpret_cast<void*>(&CWrapperGUI::Create), kAAX_ProcPtrID_Create_EffectGUI),
                __LINE__);
            result = collection->AddEffect(AAX_BUNDLE_ID, descriptor);
        }
        if (result != AAX_SUCCESS)
            AAX_CHostServices::HandleAssertFailure(__FILE__, __LINE__, "result == AAX_SUCCESS");
    }
    // The package data is set even when the effect could not be added; the result still carries
    // the failure.
    collection->SetManufacturerName(MANUFACTURER_NAME);
    collection->AddPackageName(VST_PLUGIN_NAME);
    collection->SetPackageVersion(1);
    return result;
}
