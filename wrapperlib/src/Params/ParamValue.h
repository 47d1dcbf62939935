#pragma once

#include <cstddef>
#include <cstdint>

namespace Veloran::WrapperLib
{
// The value of a parameter: a 32-bit float, or a block of bytes of any length.
// Floats and data of up to kInlineCapacity bytes live inside the value and
// never allocate; longer data lives in an owned block.
class ParamValue
{
public:
    static constexpr std::size_t kInlineCapacity = 16;

    ParamValue() noexcept = default;
    ParamValue(float value) noexcept; // NOLINT: a float converts implicitly
    // A null pointer stores `length` zero bytes.
    ParamValue(const void* data, std::uint64_t length);

    ParamValue(const ParamValue& other);
    ParamValue& operator=(const ParamValue& other);
    // The source is left as the float 0.0.
    ParamValue(ParamValue&& other) noexcept;
    ParamValue& operator=(ParamValue&& other) noexcept;

    ~ParamValue();

    void SetFloat(float value) noexcept;
    // A null pointer stores `length` zero bytes. The bytes may point into this
    // value's own storage.
    void SetData(const void* data, std::uint64_t length);

    // For a data value this logs and returns 0.0.
    float GetFloat() const;

    bool IsFloat() const noexcept { return mTag == kFloatTag; }
    // The bytes of a data value; null for a float.
    const std::uint8_t* GetData() const noexcept;
    std::uint8_t* GetData() noexcept;
    std::uint64_t GetSize() const noexcept { return mSize; }

    // Where the bytes are kept; no user needs to care, tests and diagnostics do.
    bool IsInlineData() const noexcept { return mTag == kInlineTag; }
    // The capacity of the owned block, 0 when there is none.
    std::uint64_t GetCapacity() const noexcept;

    // Floats compare with NaN counting as equal to anything; data compares by
    // size and bytes; a float never equals data.
    bool operator==(const ParamValue& other) const noexcept;

private:
    static constexpr std::int32_t kFloatTag = 1;
    static constexpr std::int32_t kBlockTag = 2;
    static constexpr std::int32_t kInlineTag = 3;

    std::uint8_t* BlockPointer() const noexcept;
    void SetBlock(std::uint8_t* block, std::uint64_t capacity) noexcept;
    void FreeBlock() noexcept;
    void ResetToZero() noexcept;

    std::int32_t mTag = kFloatTag;
    // Tag 1: the float in the first bytes; tag 2: block pointer then 64-bit
    // capacity; tag 3: the bytes. Accessed through memcpy only.
    alignas(8) std::uint8_t mStorage[kInlineCapacity] = {};
    std::uint64_t mSize = sizeof(float);
};
} // namespace Veloran::WrapperLib
