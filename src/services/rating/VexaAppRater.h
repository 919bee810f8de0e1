#pragma once
// The services' side of the "rate us" prompt: configures the engine's rating
// package, offers the prompt after the right games, and lets the package
// draw its alert through the game's own view.
#include <string>

class VexaAppRaterCustomUI;

class VexaAppRater {
public:
    // Stores the game count from which the prompt is offered, configures the
    // package and listens to the end of every game. Running it again only
    // replaces the settings.
    static void Initialize(const std::string& appstoreAppId, const std::string& playstoreAppId,
                           int delayAfterLaunchInSeconds, int postponeCooldownInSeconds, int minimumGamesPlayed);
    // The view the package draws its alert in (null: none, nothing is shown).
    static void SetCustomAlert(VexaAppRaterCustomUI* customAlert);

    // After the minimum number of games, and after every later high score.
    static void OnGamePlayed(int gameCount, bool isHighscore);

    // Shows the prompt when the package's conditions hold; returns whether it showed.
    static bool TryToShow();
    // Shows the prompt whatever its conditions say; returns whether it showed.
    static bool ForceShow();

    static int minimumGamesPlayed() { return _minimumGamesPlayed; }

private:
    static inline int _minimumGamesPlayed = 0;
};
