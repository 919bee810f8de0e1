#include "services/rating/VexaAppRater.h"

#include "platform/sdk/rating/RatingPrompt.h"

bool VexaAppRater::ForceShow() { return engine::RatingPrompt::ForceShow(); }
