/*
 * Gathers the cells of a wall once and answers from their object names whether it is finished.
 * Awake fills the list through CollectCells, and AllPainted reads it without searching the
 * hierarchy again.
 */
#include "levels/colorhouse/ColorHouseSide.h"

#include "levels/colorhouse/ColorHousePaintable.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"

bool ColorHousePaintable::IsPainted() const { return gameObject().name() == COMPLETED; }

void ColorHousePaintable::Setup() {
    X = transform().localPosition().x;
    Y = transform().localPosition().y;
}

void ColorHouseSide::Awake() { CollectCells(); }

void ColorHouseSide::CollectCells() {
    // Emptied first, so a repeated call rebuilds the list instead of adding each cell twice.
    PaintablePositions.clear();
    for (ColorHousePaintable* cell : gameObject().GetComponentsInChildren<ColorHousePaintable>(true)) {
        PaintablePositions.emplace_back(cell);
        // Its own material now, while the level loads, rather than on the
        // swipe that first paints it.
        if (auto* renderer = cell->gameObject().GetComponentInChildren<engine::Renderer>(true)) renderer->material();
    }
    if (PaintablePositions.empty())
        engine::Log::Error("ColorHouseSide on " + gameObject().Path() + " has no ColorHousePaintable cell below it");
}

bool ColorHouseSide::AllPainted() const {
    // An empty reference is skipped and cannot keep the wall unfinished.
    for (const auto& cell : PaintablePositions)
        if (cell && !cell->IsPainted()) return false;
    // Also the answer for a wall with no cells.
    return true;
}
