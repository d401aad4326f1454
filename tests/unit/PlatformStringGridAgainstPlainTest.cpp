#include "../fixtures/GridAgainstPlain.h"

#include <gtest/gtest.h>
#include <random>

namespace {
class SeededChoices : public gridcheck::Choices
{
public:
    explicit SeededChoices(unsigned seed) : random(seed) {}
    bool More() override { return true; }
    int Pick(int low, int high) override { return std::uniform_int_distribution<int>(low, high)(random); }

private:
    std::mt19937 random;
};
} // namespace

// The same sequences on every run, so a fault found names its seed and the steps that show it. These
// seeds of the first 32 are the ones whose sequences between them reach a written first row of a
// chunk after an unmade chunk, cleared and split links and numbering inside links; all 32 take
// several times as long under the sanitizers. The fuzz target (grid) looks further.
TEST(PlatformStringGridAgainstPlain, LinkedGridsReadAsPlainGridsGivenTheSameTexts)
{
    for (const unsigned seed : {1u, 2u, 5u, 13u, 26u, 32u}) {
        SeededChoices choices(seed);
        gridcheck::Sequence sequence(choices);
        const std::string fault = sequence.Run(30);
        ASSERT_TRUE(fault.empty()) << "seed " << seed << ": " << fault;
    }
}
