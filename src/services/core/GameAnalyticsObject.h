#pragma once
// Marks the scene object that carries the game-analytics SDK. The services
// root creates it from its template at start-up; one placed by hand would be
// set up twice, so start-up refuses to go on when it finds one.
#include "platform/core/Component.h"

class GameAnalyticsObject : public engine::Component {
public:
    std::string TypeName() const override { return "GameAnalyticsObject"; }
};
