// Ctrl-C and SIGTERM end the tool through its ordinary error path, so that temporary bundles and
// partial outputs are removed on the way out.
#pragma once

namespace aaxtool
{

void catchInterruptions();
// Fails (ToolError) once an interruption arrived; called by the tool's long-running loops.
void stopIfInterrupted();

} // namespace aaxtool
