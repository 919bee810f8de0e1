#pragma once
namespace engine {
// Registers VideoPlayer with the template loader; safe to call more than once.
void RegisterVideoComponents();
}  // namespace engine
