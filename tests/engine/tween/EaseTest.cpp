/*
 * Compares easing curves with precomputed values and checks the lookup between curves and their
 * names. Evaluate is sampled inside, at the ends of and outside the unit interval, and EaseName is
 * fed back into EaseFromName in several spellings.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <string>

namespace vantora {
namespace {

struct EaseCase {
    Ease ease;
    float at[3];  // values at t = 0.25, 0.5, 0.75 from the standard formulas
};

TEST(Ease, CurvesMatchTheStandardFormulas) {
    const EaseCase cases[] = {
        {Ease::Linear, {0.250000f, 0.500000f, 0.750000f}},
        {Ease::InSine, {0.076120f, 0.292893f, 0.617317f}},
        {Ease::OutSine, {0.382683f, 0.707107f, 0.923880f}},
        {Ease::InOutSine, {0.146447f, 0.500000f, 0.853553f}},
        {Ease::InQuad, {0.062500f, 0.250000f, 0.562500f}},
        {Ease::OutQuad, {0.437500f, 0.750000f, 0.937500f}},
        {Ease::InOutQuad, {0.125000f, 0.500000f, 0.875000f}},
        {Ease::InCubic, {0.015625f, 0.125000f, 0.421875f}},
        {Ease::OutCubic, {0.578125f, 0.875000f, 0.984375f}},
        {Ease::InOutCubic, {0.062500f, 0.500000f, 0.937500f}},
        {Ease::InCirc, {0.031754f, 0.133975f, 0.338562f}},
        {Ease::OutCirc, {0.661438f, 0.866025f, 0.968246f}},
        {Ease::InOutCirc, {0.066987f, 0.500000f, 0.933013f}},
        {Ease::InBack, {-0.064137f, -0.087698f, 0.182590f}},
        {Ease::OutBack, {0.817410f, 1.087697f, 1.064137f}},
        {Ease::InElastic, {-0.005524f, -0.015625f, 0.088388f}},
        {Ease::OutElastic, {0.911612f, 1.015625f, 1.005524f}},
        {Ease::InBounce, {0.027344f, 0.234375f, 0.527344f}},
        {Ease::OutBounce, {0.472656f, 0.765625f, 0.972656f}},
    };
    // The ends must be exact to float precision, so that a finished tween lands on its end value.
    // The inner samples get an absolute tolerance of 2e-5 because the table holds only six
    // decimals.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(EaseName(c.ease)));
        EXPECT_FLOAT_EQ(Evaluate(c.ease, 0.0f), 0.0f);
        EXPECT_NEAR(Evaluate(c.ease, 0.25f), c.at[0], 2e-5f);
        EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.at[1], 2e-5f);
        EXPECT_NEAR(Evaluate(c.ease, 0.75f), c.at[2], 2e-5f);
        EXPECT_FLOAT_EQ(Evaluate(c.ease, 1.0f), 1.0f);
        // Time outside [0, 1] is clamped.
        EXPECT_FLOAT_EQ(Evaluate(c.ease, -0.5f), 0.0f);
        EXPECT_FLOAT_EQ(Evaluate(c.ease, 1.5f), 1.0f);
    }
}

TEST(Ease, EveryCurveIsFoundByItsNameInAnySpelling) {
    // The loop counts from 0 up to InOutBounce, so it relies on the enumerators being contiguous
    // and on InOutBounce being the last; a curve added after it would go untested.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        const Ease e = static_cast<Ease>(i);
        const std::string name(EaseName(e));
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(EaseFromName(name), e) << name;
        EXPECT_EQ(EaseFromName("Ease" + name), e) << name;
        std::string lower = name;
        // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned
        // char first.
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(EaseFromName(lower), e) << name;
    }
    // A misspelling, an empty name and the bare prefix with no curve after it yield nullopt, not a
    // fallback curve.
    EXPECT_EQ(EaseFromName("OutBonce"), std::nullopt);
    EXPECT_EQ(EaseFromName(""), std::nullopt);
    EXPECT_EQ(EaseFromName("Ease"), std::nullopt);
}

}  // namespace
}  // namespace vantora
