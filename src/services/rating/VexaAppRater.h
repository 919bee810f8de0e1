#pragma once
// The services' entry to the app-rating prompt. For now only the forced
// show that the pause popup's rate button uses.
class VexaAppRater {
public:
    // Shows the rating prompt whatever its conditions say; returns whether it showed.
    static bool ForceShow();
};
