/*
 * Plays the host for a plug-in instance: it registers itself as the host services for its
 * lifetime, hands out its controller and automation interfaces, and records what is reported to
 * it. A value request changes no parameter until Answer passes it on. The destructor clears the
 * registration without looking at who holds it, so the lifetimes of two controllers should not
 * overlap.
 */
#pragma once

// The host's side of one instance for the unit tests: controller, automation
// (requests are kept until Answer) and the host services' reports.

#include "vantrel/src/aax/AAX_CHostServices.h"
#include "vantrel/src/aax/AAX_Interfaces.h"

#include <mutex>
#include <string>
#include <vector>

class TestController final : public IACFUnknown,
                             public AAX_IController,
                             public AAX_IAutomationDelegate,
                             public AAX_IHostServices
{
public:
    TestController() { AAX_CHostServices::Set(this); }
    ~TestController() override { AAX_CHostServices::Set(nullptr); }

    // Each cast picks the base that the caller will read through the void pointer. The bases lie
    // at different addresses, so returning plain this would give the caller the wrong interface.
    // An identifier not listed here gives null.
    void* QueryInterface(AAX_CTypeID id) override
    {
        if (id == IID_AAX_IController)
            return static_cast<AAX_IController*>(this);
        if (id == IID_AAX_IAutomationDelegate)
            return static_cast<AAX_IAutomationDelegate*>(this);
        return nullptr;
    }
    AAX_Result GetSampleRate(AAX_CSampleRate* rate) const override
    {
        *rate = 48000.0f;
        return AAX_SUCCESS;
    }
    AAX_Result GetInputStemFormat(AAX_EStemFormat* format) const override
    {
        *format = input;
        return AAX_SUCCESS;
    }
    AAX_Result GetOutputStemFormat(AAX_EStemFormat* format) const override
    {
        *format = output;
        return AAX_SUCCESS;
    }
    // Latency and packets are accepted and leave no record.
    AAX_Result SetSignalLatency(std::int32_t) override { return AAX_SUCCESS; }
    AAX_Result PostPacket(AAX_CFieldIndex, const void*, std::uint32_t) override { return AAX_SUCCESS; }
    AAX_Result PostSetValueRequest(AAX_CParamID id, double value) override
    {
        // The plug-in's own thread reports too.
        std::lock_guard<std::mutex> lock(requestsMutex);
        // The identifier is stored as a std::string, so the record does not depend on the caller's
        // text staying alive.
        requests.emplace_back(id, value);
        return AAX_SUCCESS;
    }
    AAX_Result PostTouchRequest(AAX_CParamID id) override
    {
        touches.emplace_back(id);
        return AAX_SUCCESS;
    }
    AAX_Result PostReleaseRequest(AAX_CParamID id) override
    {
        releases.emplace_back(id);
        return AAX_SUCCESS;
    }
    AAX_Result HandleAssertFailure(const char*, std::int32_t, const char* note, std::int32_t) override
    {
        // Only the note is kept of a report, so tests look for the text of the failed check.
        asserts.emplace_back(note);
        return AAX_SUCCESS;
    }

    // The host answers the requests: it sets the parameters asked for.
    void Answer(AAX_IEffectParameters& parameters)
    {
        // Copied and cleared before the updates, because an update may post requests of its own:
        // those stay for the next Answer and do not change the list being walked.
        const auto pending = requests;
        requests.clear();
        for (const auto& [id, value] : pending)
            parameters.UpdateParameterNormalizedValue(id.c_str(), value);
    }

    // Read at each question about the stem formats, so a test can change them to present a host of
    // another width.
    AAX_EStemFormat input = AAX_eStemFormat_Stereo;
    AAX_EStemFormat output = AAX_eStemFormat_Stereo;
    std::vector<std::pair<std::string, double>> requests;
    std::mutex requestsMutex;
    std::vector<std::string> touches;
    std::vector<std::string> releases;
    std::vector<std::string> asserts;
};
