#pragma once
// The services' component types for the template loader. Each module
// registers its own beside its components; the game calls the one entry
// point at boot. Safe to call more than once.

// Every services module below.
void RegisterServicesComponents();

void RegisterServicesRootComponents();  // src/services/core, ads, rating
void RegisterCrossPromoComponents();    // src/services/crosspromo
void RegisterDebugComponents();         // src/services/debug (TestAds, TestRemoteConfig)
