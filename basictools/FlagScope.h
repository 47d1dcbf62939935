#pragma once

namespace Veloran
{
// Sets a flag for a scope; it is cleared on the way out, also when a call
// inside throws. Serves a plain or an atomic flag.
template <class Flag>
class FlagScope
{
public:
    explicit FlagScope(Flag& flag) : mFlag(flag) { mFlag = true; }
    ~FlagScope() { mFlag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    Flag& mFlag;
};
} // namespace Veloran
