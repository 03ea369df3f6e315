#pragma once
#include "app/Options.h"

// `--autoplay N`: a bot plays N levels headless and prints one line per level and a summary.
// The game must have been set up and its first scene requested already. Returns the exit status.
int RunAutoplay(const Options& o);
