#include "wrapperlib/src/Params/ParamValue.h"

#include "basictools/Log.h"

#include <cstring>
#include <utility>

namespace Veloran::WrapperLib
{
namespace
{
// A fresh block of exactly `length` bytes holding the given bytes (or zeros).
std::uint8_t* NewBlock(const void* data, std::uint64_t length)
{
    auto* block = new std::uint8_t[length];
    if (data != nullptr)
        std::memcpy(block, data, length);
    else
        std::memset(block, 0, length);
    return block;
}
} // namespace

ParamValue::ParamValue(float value) noexcept
{
    SetFloat(value);
}

ParamValue::ParamValue(const void* data, std::uint64_t length)
{
    SetData(data, length);
}

ParamValue::ParamValue(const ParamValue& other)
{
    if (other.IsFloat())
        SetFloat(other.GetFloat());
    else
        SetData(other.GetData(), other.mSize);
}

ParamValue& ParamValue::operator=(const ParamValue& other)
{
    // Copying onto itself would rewrite the bytes from the very storage that
    // is being cleared or freed.
    if (this == &other)
        return *this;
    if (other.IsFloat())
        SetFloat(other.GetFloat());
    else
        SetData(other.GetData(), other.mSize);
    return *this;
}

ParamValue::ParamValue(ParamValue&& other) noexcept : mTag(other.mTag), mSize(other.mSize)
{
    std::memcpy(mStorage, other.mStorage, kInlineCapacity);
    other.ResetToZero();
}

ParamValue& ParamValue::operator=(ParamValue&& other) noexcept
{
    if (this == &other)
        return *this;
    FreeBlock();
    mTag = other.mTag;
    mSize = other.mSize;
    std::memcpy(mStorage, other.mStorage, kInlineCapacity);
    other.ResetToZero();
    return *this;
}

ParamValue::~ParamValue()
{
    FreeBlock();
}

void ParamValue::SetFloat(float value) noexcept
{
    FreeBlock();
    std::memset(mStorage, 0, kInlineCapacity);
    std::memcpy(mStorage, &value, sizeof(value));
    mTag = kFloatTag;
    mSize = sizeof(float);
}

void ParamValue::SetData(const void* data, std::uint64_t length)
{
    if (length <= kInlineCapacity)
    {
        // The bytes may come from this value's own storage or block: take
        // them before anything is cleared or freed.
        std::uint8_t bytes[kInlineCapacity] = {};
        if (data != nullptr && length > 0)
            std::memcpy(bytes, data, length);
        FreeBlock();
        std::memcpy(mStorage, bytes, kInlineCapacity);
        mTag = kInlineTag;
    }
    else if (mTag == kBlockTag)
    {
        const std::uint64_t capacity = GetCapacity();
        // Keep the block while it is neither too small nor more than twice
        // the length (written so that 2 * length cannot overflow).
        if (capacity >= length && capacity - length <= length)
        {
            std::uint8_t* block = BlockPointer();
            if (data != nullptr)
                std::memmove(block, data, length);
            else
                std::memset(block, 0, length);
        }
        else
        {
            // The new block is filled before the old one goes, so bytes taken
            // from the old block stay valid while they are copied.
            std::uint8_t* block = NewBlock(data, length);
            FreeBlock();
            SetBlock(block, length);
        }
    }
    else
    {
        std::uint8_t* block = NewBlock(data, length);
        SetBlock(block, length);
    }
    mTag = length <= kInlineCapacity ? kInlineTag : kBlockTag;
    mSize = length;
}

float ParamValue::GetFloat() const
{
    if (!IsFloat())
    {
        VLOG("internal", kLogError, "GetFloat called on a ParamValue containing data.");
        return 0.0f;
    }
    float value;
    std::memcpy(&value, mStorage, sizeof(value));
    return value;
}

const std::uint8_t* ParamValue::GetData() const noexcept
{
    switch (mTag)
    {
    case kBlockTag:
        return BlockPointer();
    case kInlineTag:
        return mStorage;
    default:
        return nullptr;
    }
}

std::uint8_t* ParamValue::GetData() noexcept
{
    return const_cast<std::uint8_t*>(std::as_const(*this).GetData());
}

std::uint64_t ParamValue::GetCapacity() const noexcept
{
    if (mTag != kBlockTag)
        return 0;
    std::uint64_t capacity;
    std::memcpy(&capacity, mStorage + sizeof(std::uint8_t*), sizeof(capacity));
    return capacity;
}

bool ParamValue::operator==(const ParamValue& other) const noexcept
{
    const bool leftFloat = IsFloat();
    const bool rightFloat = other.IsFloat();
    if (leftFloat != rightFloat)
        return false;
    if (leftFloat)
    {
        float left;
        float right;
        std::memcpy(&left, mStorage, sizeof(left));
        std::memcpy(&right, other.mStorage, sizeof(right));
        // A NaN on either side counts as equal.
        return !(left < right) && !(left > right);
    }
    if (mSize != other.mSize)
        return false;
    return mSize == 0 || std::memcmp(GetData(), other.GetData(), mSize) == 0;
}

std::uint8_t* ParamValue::BlockPointer() const noexcept
{
    std::uint8_t* block;
    std::memcpy(&block, mStorage, sizeof(block));
    return block;
}

void ParamValue::SetBlock(std::uint8_t* block, std::uint64_t capacity) noexcept
{
    static_assert(sizeof(std::uint8_t*) + sizeof(std::uint64_t) <= kInlineCapacity);
    std::memcpy(mStorage, &block, sizeof(block));
    std::memcpy(mStorage + sizeof(block), &capacity, sizeof(capacity));
    mTag = kBlockTag;
}

void ParamValue::FreeBlock() noexcept
{
    if (mTag != kBlockTag)
        return;
    delete[] BlockPointer();
    // Until the caller stores something else the value is plain empty data,
    // never a dangling block.
    std::memset(mStorage, 0, kInlineCapacity);
    mTag = kInlineTag;
    mSize = 0;
}

void ParamValue::ResetToZero() noexcept
{
    std::memset(mStorage, 0, kInlineCapacity);
    mTag = kFloatTag;
    mSize = sizeof(float);
}
} // namespace Veloran::WrapperLib
