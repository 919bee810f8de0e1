#pragma once
// Builds the square video view and its game-name button under a UI parent
// (the win screen's panel), laid out for the 1080x1920 reference canvas.
//
//   CrossPromoView view = CrossPromoView::Create(panel->transform(), {0.5f, 0.55f}, {0, 0});
//   Tavrin::ShowCrossPromo([&](const AssetModel& a) { view.button->Show(a.game->name); },
//                          [&] { view.button->Hide(); });
#include "platform/core/Transform.h"
#include "platform/math/Math.h"

class SquareFormat;
class CrossPromoButton;

struct CrossPromoView {
    static constexpr float SIZE = 560;  // side of the square, canvas units

    SquareFormat* square = nullptr;
    CrossPromoButton* button = nullptr;

    // "CrossPromo" (SquareFormat; children "VideoPlayer" and "Content", the
    // picture, tappable) and "BtnCrossPromo" under it, hidden until a video shows.
    static CrossPromoView Create(engine::Transform& parent, engine::Vector2 anchor, engine::Vector2 position);
};
