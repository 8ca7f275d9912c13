#pragma once

namespace vantrel {

// Lets the calling thread give way to the UI thread when the two share a processor, so that a paint
// is not held up by work that can as well finish a few milliseconds later (the thread still gets the
// processor whenever the UI thread is idle). For threads of our own only: an ordinary user cannot
// raise a thread's priority back, so a shared pool's thread would stay lowered for all its work. How
// much it gives way is the program host's choice (VANTREL_WORKER_NICENESS); without one, nothing.
void yieldToUiThread();

}  // namespace vantrel
