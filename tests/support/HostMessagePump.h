// What a host's main thread does between its other work: dispatch the messages and timers that
// are due for the plug-in.
#pragma once

void pumpHostMessages();
