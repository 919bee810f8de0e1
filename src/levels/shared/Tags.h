#pragma once
// The tag and layer names level templates and level code agree on. Layer
// names are bound to layer numbers by RegisterNames (called when the level
// components register), so a template may write "layer": "Player".
#include <string_view>

class Tags {
public:
    static constexpr std::string_view Floor = "Floor";
    static constexpr std::string_view Obstacle = "Obstacle";
    static constexpr std::string_view Player = "Player";
    static constexpr std::string_view Ball = "Ball";
};

class Layers {
public:
    static constexpr std::string_view Player = "Player";
    static constexpr std::string_view Obstacle = "Obstacle";
    static constexpr std::string_view Road = "Road";
    static constexpr std::string_view Floor = "Floor";
    static constexpr std::string_view NotifyFalling = "NotifyFalling";
    static constexpr std::string_view Goal = "Goal";

    // The first user layer; the engine keeps 0 to 7 for its own.
    static constexpr int kFirstLevelLayer = 8;
    // Gives the names above the layers 8 to 13. Safe to call again.
    static void RegisterNames();
};
