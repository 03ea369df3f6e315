#pragma once

namespace content {

// The rate-us prompt on a canvas of its own: five stars, the rate button and "later".
void BuildRateUsWindow();

}  // namespace content
