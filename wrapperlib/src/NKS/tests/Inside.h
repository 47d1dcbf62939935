#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "wrapperlib/src/NKS/NKSHostNotifier.h"

template <>
struct Veloran::TestAccess<Veloran::NKSHostNotifier>
{
    Veloran::NKSHostNotifier& o;

    nks::INKS1Host* GetVst3HostInterface() const { return o.mVst3Host; }
    bool IsViewModeSet() const { return o.mViewModeSet; }
};
