/*
 * Gives tests a way into two classes: one specialisation rebuilds an assignment change from its
 * published bytes, the other exposes the result list's rows and whether an update is pending. Each
 * works on the object it refers to, which must outlive it.
 */
#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/Midi/Views/MidiAssignmentResultList.h"
#include "juceveloranlib/src/Midi/Views/VeloranToolbarMidiConfig.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::MidiAssignmentChange>
{
    Veloran::JuceVeloranLib::MidiAssignmentChange& o;

    // Reads a published record back into the object; false for a value of another size.
    bool Decode(const std::uint8_t* bytes, std::size_t length) const
    {
        // Checked before the first write, so a refused record leaves the object unchanged.
        if (bytes == nullptr || length != Veloran::JuceVeloranLib::MidiAssignmentChange::kSize)
            return false;
        o.mParamId = GetInt(bytes);
        o.mController = GetInt(bytes + 4);
        o.mChannel = GetInt(bytes + 8);
        o.mMin = GetFloat(bytes + 12);
        o.mMax = GetFloat(bytes + 16);
        o.mRelative = bytes[20] != 0;
        o.mControllerConfig = bytes[21] != 0;
        return true;
    }

private:
    static std::int32_t GetInt(const std::uint8_t* at)
    {
        std::uint32_t bits = 0;
        // Least significant byte first, whatever the host's byte order: 2C 01 00 00 gives 0x2C +
        // (1 << 8) = 300.
        for (int i = 0; i < 4; ++i)
            bits |= static_cast<std::uint32_t>(at[i]) << (8 * i);
        return static_cast<std::int32_t>(bits);
    }

    static float GetFloat(const std::uint8_t* at)
    {
        const auto bits = static_cast<std::uint32_t>(GetInt(at));
        float value = 0.0f;
        // Copies the bit pattern; a cast would convert the integer's numeric value instead.
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::MidiAssignmentResultList>
{
    Veloran::JuceVeloranLib::MidiAssignmentResultList& o;

    const std::vector<Veloran::JuceVeloranLib::MidiAssignmentRow>& GetRows() const { return o.mRows; }
    bool HasPendingUpdate() const { return o.mPendingUpdate.has_value(); }
};
