// A complete set of parameter values for a test, applied in one go. The defaults: 2 Hz sine at
// full depth, no stereo phase, free running, full mix, 0 dB.
#pragma once

#include "DemoCoreHost.h"
#include "DemoValues.h"

struct Settings
{
    double rateHz = 2.0;
    double depthPercent = 100.0;
    demo_values::ShapeStep shape = demo_values::sine;
    double stereoDegrees = 0.0;
    bool sync = false;
    int division = 2; // 1/4
    double mixPercent = 100.0;
    double outputDb = 0.0;

    // Sets every parameter, then suspends and resumes so that nothing is still gliding.
    void apply(DemoCoreHost& host) const
    {
        namespace v = demo_values;
        host.set(v::rate, v::rateHz(rateHz));
        host.set(v::depth, v::percent(depthPercent));
        host.set(v::shape, v::shapeValue(shape));
        host.set(v::stereoPhase, v::degrees(stereoDegrees));
        host.set(v::tempoSync, sync ? 1.0f : 0.0f);
        host.set(v::division, v::divisionValue(division));
        host.set(v::mix, v::percent(mixPercent));
        host.set(v::output, v::decibels(outputDb));
        host.resume();
    }
};
