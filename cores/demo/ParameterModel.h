// The demo core's eight parameters: what each one means, how a normalized value (0..1) maps to
// its plain value, and the texts and properties the core answers for it.
#pragma once

#include "core_host/VstRecords.h"

#include <cstddef>

namespace demo
{

enum ParameterIndex : int
{
    kRate,
    kDepth,
    kShape,
    kStereoPhase,
    kSync,
    kDivision,
    kMix,
    kOutput,
    kParameterCount
};

enum class Shape : int
{
    sine,
    triangle,
    square,
    ramp
};

constexpr int kShapeCount = 4;
constexpr int kDivisionCount = 6; // 1/1 .. 1/32

struct ParameterInfo
{
    const char* name;
    const char* label; // unit shown after the value
    int steps;         // 0: continuous; otherwise the number of distinct states
    const char* const* stepNames;
    int category; // 1 modulation, 2 tempo, 3 output
};

bool isParameter(int index);
const ParameterInfo& parameterInfo(int index);

// Stepped parameters: the state a normalized value selects, and the value that stands for a state.
int stepOf(float value, int steps);
float valueOfStep(int step, int steps);

double rateHz(float value);      // 0.05 .. 20 Hz, logarithmic
float rateValue(double hz);      // inverse of rateHz
double depthAmount(float value); // 0 .. 1
Shape shapeOf(float value);
double stereoPhaseDegrees(float value); // 0 .. 180
bool syncOn(float value);               // on from 0.5
int divisionOf(float value);            // 0 = 1/1 .. 5 = 1/32
double beatsPerCycle(int division);     // quarter notes per modulation cycle
double mixAmount(float value);          // 0 .. 1
double outputDb(float value);           // -24 .. +12 dB
float outputValue(double db);
double decibelsToGain(double db);

// Texts: at most 16 characters for displays, 8 for labels; `size` is the caller's buffer.
void formatDisplay(int index, float value, char* text, std::size_t size);
const char* stepName(int index, int step);

void fillProperties(int index, VstParameterProperties& properties);

// Copies as much of `source` as fits and always terminates.
void copyText(char* destination, const char* source, std::size_t size);

} // namespace demo
