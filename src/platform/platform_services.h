#pragma once

// Sets up each platform service the program uses, in a fixed order. A service that fails is
// reported on the debug console with its name and the reason, and the next one is still tried:
// the features that need it fail later, where they are used. Nothing here is needed for the first
// window: main() calls it once the window is up. The web engine is not among them; it starts with
// the first web view, and a second engine profile only for a check would cost memory all the run.
void registerPlatformServices();
