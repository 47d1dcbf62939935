/*
 * Gives the keyboard tests a view of fields inside five widgets, through one specialisation of
 * Veloran::TestAccess per widget. Each view holds a reference to its widget and hands out field
 * values, or a const reference to the widget's own key map, so reading changes nothing. A test
 * wraps a live widget, as in Inside(*keys).GetWhiteCount(), and asks again after each event,
 * because the numbers are copies of that moment.
 */
#pragma once

// What the tests read inside this folder's widgets.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/keyboards/EightPositionsKeyboard.h"
#include "juceveloranlib/src/widgets/keyboards/Keyboard.h"
#include "juceveloranlib/src/widgets/keyboards/KeyboardSelector.h"
#include "juceveloranlib/src/widgets/keyboards/RangeSelector.h"
#include "juceveloranlib/src/widgets/keyboards/SoftKeyboard.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::EightPositionsKeyboard>
{
    // The view owns nothing: it and the map returned by GetKeys() are valid only while this
    // keyboard lives.
    Veloran::JuceVeloranLib::EightPositionsKeyboard& o;

    const std::map<std::uint32_t, Veloran::JuceVeloranLib::EightPositionsKeyboard::KeyInfo>& GetKeys() const
    {
        return o.mKeys;
    }
    int GetTotalWidth() const { return o.mTotalWidth; }
    float GetBlackScale() const { return o.mBlackScale; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::Keyboard>
{
    Veloran::JuceVeloranLib::Keyboard& o;

    const std::map<std::uint32_t, Veloran::JuceVeloranLib::Keyboard::KeyInfo>& GetKeys() const { return o.mKeys; }
    bool IsSplit() const { return o.mSplit; }
    int GetXOffset() const { return o.mXOffset; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::KeyboardSelector>
{
    Veloran::JuceVeloranLib::KeyboardSelector& o;

    std::uint8_t GetFirst() const { return o.mFirst; }
    std::uint8_t GetLast() const { return o.mLast; }
    // Both fades come back as notes, not as widths: a low fade of 2 on a zone from 48 reads 50.
    std::uint8_t GetLowFade() const { return o.mLowFade; }
    std::uint8_t GetHighFade() const { return o.mHighFade; }
    std::uint8_t GetRoot() const { return o.mRoot; }
    int GetTarget() const { return o.mTarget; }
    // The checked at() throws for a note without an entry; a negative note turns into a huge index
    // and throws as well.
    juce::Rectangle<int> GetKeyBounds(int note) const { return o.mKeyRects.at(static_cast<std::size_t>(note)); }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::RangeSelector>
{
    Veloran::JuceVeloranLib::RangeSelector& o;

    float GetGrabTolerance() const { return o.mGrabTolerance; }
    bool IsGrabbed() const { return o.mGrabbed; }
    // The tests read this only while IsGrabbed() is true.
    std::uint32_t GetDraggedParam() const { return o.mDraggedParam; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SoftKeyboard>
{
    Veloran::JuceVeloranLib::SoftKeyboard& o;

    int GetWhiteCount() const { return o.mWhiteCount; }
    int GetBlackCount() const { return o.mBlackCount; }
    int GetBlackKeyHeight() const { return o.mBlackKeyHeight; }
    // The horizontal extent of key i (its display index); (0, 0) until laid out.
    std::pair<int, int> GetKeyRange(int key) const { return o.mKeyRects.at(static_cast<std::size_t>(key)); }
    juce::Rectangle<int> GetLastRepaint() const { return o.mLastRepaint; }
};
