/*
 * Builds the starting bank from a table written in plain units such as Hz, percent and decibels.
 * Each row passes through the parameter model's inverse mappings, so a program stores the
 * normalized values that the forward mappings read back as the same settings, within float
 * precision.
 */
#include "ProgramBank.h"

namespace demo
{
namespace
{

struct FactoryProgram
{
    const char* name;
    double rateHz;
    double depthPercent;
    Shape shape;
    double stereoDegrees;
    bool sync;
    int division;
    double mixPercent;
    double outputDb;
};

// Rows are in program order. The synced rows carry the rate their division gives at 120 BPM, so
// 1/8 has 4 Hz and switching sync off keeps the speed at that tempo.
const FactoryProgram kFactory[kProgramCount] = {
    {"Gentle Tremolo", 4.0, 40.0, Shape::sine, 0.0, false, 2, 100.0, 0.0},
    {"Deep Throb", 6.0, 90.0, Shape::triangle, 0.0, false, 2, 100.0, 1.5},
    {"Slow Auto-Pan", 0.25, 100.0, Shape::sine, 180.0, false, 2, 100.0, 0.0},
    {"Quarter Pulse", 2.0, 80.0, Shape::square, 0.0, true, 2, 100.0, 0.0},
    {"Eighth Chop", 4.0, 100.0, Shape::square, 0.0, true, 3, 100.0, 2.0},
    {"Ramp Sixteenths", 8.0, 70.0, Shape::ramp, 0.0, true, 4, 100.0, 0.0},
    {"Wide Shimmer", 9.0, 35.0, Shape::triangle, 90.0, false, 2, 100.0, 0.0},
    {"Subtle Motion", 0.8, 20.0, Shape::sine, 120.0, false, 2, 60.0, 0.0},
};

} // namespace

void Program::rename(const char* text)
{
    // Clears the whole array first, as copyText stops at the terminator and would leave the tail
    // of a longer old name behind it.
    name.fill('\0');
    copyText(name.data(), text, name.size());
}

ProgramBank factoryBank()
{
    ProgramBank bank;
    for (int p = 0; p < kProgramCount; ++p)
    {
        const FactoryProgram& factory = kFactory[p];
        Program& program = bank.programs[static_cast<std::size_t>(p)];
        program.rename(factory.name);
        program.values[kRate] = rateValue(factory.rateHz);
        program.values[kDepth] = static_cast<float>(factory.depthPercent / 100.0);
        // Stored as the value that shapeOf maps back to this shape: square is step 2, kept as 2/3.
        program.values[kShape] = valueOfStep(static_cast<int>(factory.shape), kShapeCount);
        program.values[kStereoPhase] = static_cast<float>(factory.stereoDegrees / 180.0);
        program.values[kSync] = factory.sync ? 1.0f : 0.0f;
        program.values[kDivision] = valueOfStep(factory.division, kDivisionCount);
        program.values[kMix] = static_cast<float>(factory.mixPercent / 100.0);
        program.values[kOutput] = outputValue(factory.outputDb);
    }
    return bank;
}

} // namespace demo
