/*
 * Pins how tapers map between real values and the normalized range 0 to 1: a linear taper on float
 * and two binary tapers on bool. The linear tests cover clamping, NaN, precision and equal bounds;
 * the binary ones find the threshold of each taper. Clones are checked to behave like their
 * source.
 */
#include "aax_support/AAX_CBinary2TaperDelegate.h"
#include "aax_support/AAX_CBinaryTaperDelegate.h"
#include "aax_support/AAX_CLinearTaperNoRounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using LinearTaper = AAX_CLinearTaperNoRounding<float, -1>;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(LinearTaper, ClampsToItsBoundsBothWaysAndLetsNaNThrough)
{
    const LinearTaper taper(0.0f, 1.0f);
    EXPECT_EQ(taper.NormalizedToReal(1.5), 1.0f);
    EXPECT_EQ(taper.NormalizedToReal(-0.5), 0.0f);
    EXPECT_EQ(taper.NormalizedToReal(0.25), 0.25f);
    EXPECT_EQ(taper.RealToNormalized(-2.0f), 0.0);
    EXPECT_EQ(taper.RealToNormalized(2.0f), 1.0);
    EXPECT_EQ(taper.RealToNormalized(0.75f), 0.75);
    EXPECT_EQ(taper.ConstrainRealValue(3.0f), 1.0f);
    EXPECT_EQ(taper.ConstrainRealValue(-3.0f), 0.0f);
    // NaN is neither below the minimum nor above the maximum, so it must come out as NaN and not
    // as one of the bounds.
    EXPECT_TRUE(std::isnan(taper.ConstrainRealValue(std::nanf(""))));
    EXPECT_TRUE(std::isnan(taper.NormalizedToReal(kNaN)));
    EXPECT_TRUE(std::isnan(taper.RealToNormalized(std::nanf(""))));
}

TEST(LinearTaper, ComputesInDoubleAndRoundsOnlyTheResultToFloat)
{
    const LinearTaper wide(-3.3f, 7.7f);
    const double minValue = static_cast<double>(-3.3f);
    const double maxValue = static_cast<double>(7.7f);
    // Both bounds are widened before the subtraction, and only the final cast rounds.
    const float expected = static_cast<float>((maxValue - minValue) * 0.3 + minValue);
    // Single-precision arithmetic would land elsewhere, so this pins the precision.
    ASSERT_NE(expected, (7.7f - -3.3f) * 0.3f + -3.3f);
    EXPECT_EQ(wide.NormalizedToReal(0.3), expected);

    const LinearTaper audio(20.0f, 20000.0f);
    // (6014 - 20) / (20000 - 20) = 5994 / 19980 = 0.3.
    EXPECT_EQ(audio.RealToNormalized(6014.0f), 0.3);
}

TEST(LinearTaper, EqualBoundsGiveNormalizedZeroInsteadOfDividingByZero)
{
    const LinearTaper taper(5.0f, 5.0f);
    // With a range of zero the input no longer matters: values outside the bounds give 0.0, and so
    // does NaN, which otherwise passes through.
    for (const float real : {5.0f, 4.0f, 6.0f, std::nanf("")})
    {
        EXPECT_EQ(taper.RealToNormalized(real), 0.0) << real;
    }
    EXPECT_EQ(taper.NormalizedToReal(0.7), 5.0f);
}

TEST(LinearTaper, CloneKeepsTheBounds)
{
    // The source is a temporary that is gone after this line, so the clone must hold its own
    // bounds.
    const auto clone = LinearTaper(-2.0f, 3.0f).Clone();
    EXPECT_EQ(clone->GetMinimumValue(), -2.0f);
    EXPECT_EQ(clone->GetMaximumValue(), 3.0f);
    // (3 - -2) * 0.2 + -2 = -1.
    EXPECT_EQ(clone->NormalizedToReal(0.2), -1.0f);
}

TEST(BinaryTapers, SplitAtZeroOrAtTheMiddle)
{
    struct Case
    {
        double normalized;
        bool binary;
        bool binary2;
    };
    // Both thresholds are strict: 0 is false for the first taper and 0.5 is false for the second.
    // Values outside 0 to 1 are simply compared, and NaN, which is greater than nothing, gives
    // false.
    const Case cases[] = {
        {0.0, false, false}, {1e-9, true, false}, {0.5, true, false},   {0.5000001, true, true},
        {1.0, true, true},   {1.5, true, true},   {-2.0, false, false}, {kNaN, false, false},
    };
    const AAX_CBinaryTaperDelegate<bool> binary;
    const AAX_CBinary2TaperDelegate<bool> binary2;
    for (const auto& c : cases)
    {
        EXPECT_EQ(binary.NormalizedToReal(c.normalized), c.binary) << c.normalized;
        EXPECT_EQ(binary2.NormalizedToReal(c.normalized), c.binary2) << c.normalized;
    }
    for (const AAX_ITaperDelegate<bool>* taper : {static_cast<const AAX_ITaperDelegate<bool>*>(&binary),
                                                  static_cast<const AAX_ITaperDelegate<bool>*>(&binary2)})
    {
        EXPECT_EQ(taper->RealToNormalized(true), 1.0);
        EXPECT_EQ(taper->RealToNormalized(false), 0.0);
        EXPECT_TRUE(taper->GetMaximumValue());
        EXPECT_FALSE(taper->GetMinimumValue());
        EXPECT_TRUE(taper->ConstrainRealValue(true));
        EXPECT_FALSE(taper->ConstrainRealValue(false));
    }
    // 0.5 is the input on which the two tapers differ, so it shows that each clone kept its own
    // kind.
    EXPECT_FALSE(binary2.Clone()->NormalizedToReal(0.5));
    EXPECT_TRUE(binary.Clone()->NormalizedToReal(0.5));
}

} // namespace
