/*
 * Times the arithmetic expression evaluator on three texts of growing difficulty, and a serialised
 * record written to and read back from the portable binary archive. Texts and constant tables are
 * built before each loop, so the expression timings cover evaluation alone. A strtod run on the
 * same plain number gives the floor to compare the evaluator with. The archive benchmark shares
 * nothing with the others and includes the cost of its stream in each pass.
 */
#include "basictools/ArithmeticExpression.h"
#include "basictools/portable_binary_archive.hpp"

#include <benchmark/benchmark.h>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// const0 .. const17 hold their own index, and nb and w bring the table to twenty entries, so name
// lookups work on a map of some size.
std::map<std::string, double> twentyConstants()
{
    std::map<std::string, double> constants;
    for (int i = 0; i < 18; ++i)
        constants["const" + std::to_string(i)] = i;
    constants["nb"] = 4;
    constants["w"] = 10;
    return constants;
}

struct BenchRecord
{
    int16_t mShort = -300;
    uint32_t mUInt = 256;
    int64_t mLong = 1234567890123;
    bool mFlag = true;
    std::string mName = "Sample pack / Kick 01.wav";
    // Parentheses matter here: 64 elements of value 1000, where braces would give a list of two.
    std::vector<int32_t> mValues = std::vector<int32_t>(64, 1000);
    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        // One function serves both directions, so fields are read in exactly the order they were
        // written.
        ar& mShort& mUInt& mLong& mFlag& mName& mValues;
    }
};
} // namespace

static void BM_ExpressionPlainNumber(benchmark::State& state)
{
    // Left empty, so the text has to be read as a number without help from any constant.
    const std::map<std::string, double> constants;
    const std::string text = "12345.678";
    for (auto _ : state)
        benchmark::DoNotOptimize(Veloran::ArithmeticExpression::evaluate(text, constants));
}
BENCHMARK(BM_ExpressionPlainNumber);

// Reference point: the C library's number reader on the same text.
static void BM_ExpressionStrtodReference(benchmark::State& state)
{
    const std::string text = "12345.678";
    for (auto _ : state)
        benchmark::DoNotOptimize(std::strtod(text.c_str(), nullptr));
}
BENCHMARK(BM_ExpressionStrtodReference);

static void BM_ExpressionConstants(benchmark::State& state)
{
    const auto constants = twentyConstants();
    // With nb = 4 and w = 10 this comes to 41.
    const std::string text = "nb*w+1";
    for (auto _ : state)
        benchmark::DoNotOptimize(Veloran::ArithmeticExpression::evaluate(text, constants));
}
BENCHMARK(BM_ExpressionConstants);

static void BM_ExpressionNested(benchmark::State& state)
{
    const auto constants = twentyConstants();
    // The first product is (4+1)*(10-2.5) = 37.5; the rest mixes further operators, a comparison
    // and a unary minus.
    const std::string text = "((nb+1)*(w-2.5))\\3 M (const7%3) + -(nb==4)*((w m 7)/2)";
    for (auto _ : state)
        benchmark::DoNotOptimize(Veloran::ArithmeticExpression::evaluate(text, constants));
}
BENCHMARK(BM_ExpressionNested);

static void BM_PortableArchiveRecordRoundTrip(benchmark::State& state)
{
    const BenchRecord record;
    for (auto _ : state)
    {
        // A fresh stream for every pass, so data from earlier passes cannot pile up in it.
        std::stringstream stream;
        {
            // The inner scope destroys the output archive before the stream is read back.
            archive::portable_binary_oarchive oa(stream);
            oa << record;
        }
        BenchRecord back;
        {
            archive::portable_binary_iarchive ia(stream);
            ia >> back;
        }
        benchmark::DoNotOptimize(back.mLong);
    }
}
BENCHMARK(BM_PortableArchiveRecordRoundTrip);
