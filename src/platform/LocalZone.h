#pragma once

namespace platform {

// Names the machine's zone file in TZ when TZ is unset, before any thread starts. Without it
// the C library looks at /etc/localtime again at every local-time conversion (a file-system
// call per order date read or compared: thousands per poll). A zone changed on the machine
// while the program runs is seen at its next start. Nothing when TZ is set or the file is
// missing.
void PinLocalTimeZone();

} // namespace platform
