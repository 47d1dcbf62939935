#pragma once

// No exception may reach the AAX host: the operations the host calls run
// their body through this, which logs what escaped and answers failure.

#include "basictools/Log.h"

#include <exception>

template <class Result, class Body>
Result VantrelGuarded(const char* operation, Result failure, Body&& body) noexcept
{
    try
    {
        return body();
    }
    catch (const std::exception& e)
    {
        try
        {
            VLOG("warning", kLogError, "Exception in ", operation, " - ", e.what());
        }
        catch (...)
        {}
    }
    catch (...)
    {
        try
        {
            VLOG("warning", kLogError, "Exception in ", operation, " - unknown exception");
        }
        catch (...)
        {}
    }
    return failure;
}
