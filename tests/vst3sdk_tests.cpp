// Checks that the SDK sources compiled from the system's folder link and work
// together with the interface ids defined here.
#include "pluginterfaces/gui/iplugview.h"
#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/common/pluginview.h"
#include "public.sdk/source/vst/vstparameters.h"
#include <gtest/gtest.h>

using namespace Steinberg;

TEST(Vst3Sdk, MemoryStreamRoundTrip)
{
    // owned() takes over the reference the new object starts with, without adding one, so the
    // pointer's end frees the stream.
    IPtr<MemoryStream> stream = owned(new MemoryStream());
    int32 written = 0;
    const char text[] = "state";
    // sizeof counts the terminating zero, so six bytes are written and the text read back is a
    // complete C string.
    ASSERT_EQ(stream->write(const_cast<char*>(text), sizeof(text), &written), kResultOk);
    EXPECT_EQ(written, int32(sizeof(text)));
    int64 pos = 0;
    // Reading and writing share one position; without going back, the read would start behind the
    // text.
    stream->seek(0, IBStream::kIBSeekSet, &pos);
    char back[sizeof(text)] = {};
    int32 read = 0;
    ASSERT_EQ(stream->read(back, sizeof(back), &read), kResultOk);
    EXPECT_STREQ(back, "state");
}

TEST(Vst3Sdk, PluginViewAnswersItsInterface)
{
    IPtr<CPluginView> view = owned(new CPluginView());
    IPlugView* asView = nullptr;
    EXPECT_EQ(view->queryInterface(IPlugView::iid, reinterpret_cast<void**>(&asView)), kResultOk);
    ASSERT_NE(asView, nullptr);
    // A successful query adds a reference for the caller, which has to be given back here.
    asView->release();
}

TEST(Vst3Sdk, ParameterNormalisesAndClamps)
{
    Vst::RangeParameter param(STR16("Cutoff"), 1, STR16("Hz"), 20.0, 20000.0, 440.0);
    param.setNormalized(2.0);
    EXPECT_DOUBLE_EQ(param.getNormalized(), 1.0);
    // toPlain converts its argument and not the stored value, so 0.0 gives the range's minimum
    // although the parameter stands at 1.0.
    EXPECT_DOUBLE_EQ(param.toPlain(0.0), 20.0);
}
