#pragma once
// A write past the process's file-size limit (ulimit -f) ends the process with SIGXFSZ unless the
// signal is ignored. Ignored, that write fails with EFBIG, and a save says so and leaves nothing
// behind, as after any other failed write. Both programs call this before anything else.
void IgnoreFileSizeSignal();
