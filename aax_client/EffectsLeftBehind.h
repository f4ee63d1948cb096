// Effect objects whose last release came while a report of their core was held up inside them, in
// a host call that waits for the very thread that released them (a host serving automation on its
// main thread). Deleting one then would pull the objects from under the report; waiting would never
// end. They are kept, still counted as alive (so the module stays loaded), and deleted on a later
// call from the host once the report has left: never from inside JUCE's message dispatch, where the
// last effect object would shut JUCE down under its own loop.
#pragma once

namespace AAXClasses
{

class JuceAAX_Processor;

void keepUntilReportsLeave(JuceAAX_Processor* effect);
// Deletes those whose reports have left; called from ACFCanUnloadNow and as instances come and go.
void deleteEffectsReportsHaveLeft();

} // namespace AAXClasses
