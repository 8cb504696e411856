#pragma once

// Sets up each platform service the program uses, in a fixed order. A service that fails is
// reported on the debug console with its name and the reason, and the next one is still tried:
// the features that need it fail later, where they are used.
void registerPlatformServices();
