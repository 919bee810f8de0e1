#pragma once
// Registers the supermarket till's components with the template loader.
void RegisterSuperMarket();
