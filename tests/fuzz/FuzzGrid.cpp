// Grids whose rows read row sources, against plain tables given the same texts: the steps (links of
// one or two sources, texts written over them, copies, numbering, clearing, row counts, unit switches)
// come from the bytes, and after each one every text and number of the grids must be the plain
// tables'.
#include "FuzzSupport.h"

#include "../fixtures/GridAgainstPlain.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {
class ByteChoices : public gridcheck::Choices
{
public:
    ByteChoices(const std::uint8_t* data, std::size_t size) : bytes(data, size) {}
    bool More() override { return bytes.remaining_bytes() > 0; }
    int Pick(int low, int high) override { return bytes.ConsumeIntegralInRange(low, high); }

private:
    FuzzedDataProvider bytes;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ByteChoices choices(data, size);
    gridcheck::Sequence sequence(choices);
    const std::string fault = sequence.Run(24);
    Require(fault.empty(), "a linked grid reads as a plain grid given the same texts",
            QString::fromStdString(fault));
    return 0;
}
