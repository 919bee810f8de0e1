#pragma once
// One call that puts the services' process-wide state back as a fresh
// process has it: the ads and their wrappers, the A/B test and its address,
// analytics, attribution, the rating prompt's view, the cross-promotion, its
// settings and its installed-app check. The hooks the game sets at boot
// stay: they are wiring, set once per process. The engine's own state has
// engine::ResetEngineForTests.
void ResetServicesForTests();
