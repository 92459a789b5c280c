#include "FuzzHarness.h"

// Any bytes as the host's state chunk: load, process a block, save.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    vexil::fuzz::Harness::get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& harness = vexil::fuzz::Harness::get();
    harness.getProcessor().setStateInformation (data, (int) juce::jmin (size, (std::size_t) 1 << 30));
    harness.finishInput();
    return 0;
}
