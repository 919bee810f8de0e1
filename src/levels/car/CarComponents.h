#pragma once
// Registers the car drawing components with the template loader.
void RegisterCarDrawing();
