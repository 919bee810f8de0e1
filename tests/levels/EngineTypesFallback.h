#pragma once
// The engine component types the level templates use, registered here only
// when the engine has not registered them itself (its physics and render
// registrations are still being written). The field names are the members'
// own, the same the engine's registrations use; once those land, this does
// nothing. Delete it then.
void RegisterEngineTypesForLevelsIfMissing();
