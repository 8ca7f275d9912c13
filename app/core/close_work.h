#pragma once

namespace vantrel {

// Waits up to `graceMs` for the work the closed pages left on the pools (a last save among it).
// Work that cannot end by then (a file that never answers) must not keep a closed program alive:
// the process ends at once without it, keeping what was already written, with exit code 0.
void finishWorkAtClose(int graceMs);

}  // namespace vantrel
