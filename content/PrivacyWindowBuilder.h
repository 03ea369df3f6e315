#pragma once

namespace content {

// The consent window on a canvas of its own, over every other window of the level: the policy's
// summary, the link to the whole policy and the accept button.
void BuildPrivacyWindow();

}  // namespace content
