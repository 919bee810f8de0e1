#pragma once
// Sort group: the sorting level with named places instead of rows. A slot's
// object name is its group (one basket, one box; slots sharing a name in
// different places are one group), and an item's object name records the
// group it stands in: set on the first frame from where it stands, changed
// when it is dropped on a free slot. Won when the items of each kind share a
// group. Positions are compared as default float text. The level sets its
// own camera pose.
#include "levels/sortstuff/SortStuffController.h"

class SortGroupController : public SortStuffController {
public:
    engine::Vector3 cameraPosition{0, 4, -10};
    engine::Vector3 cameraRotation{15, 0, 0};

    void Start() override;

    void SetNameForItems();
    void HandleOn_ItemEndDrag(SortStuffDragable& item) override;
    bool HaveItemAtPosition(const engine::Vector3& position) const override;

protected:
    bool SamePlace(const SortStuffDragable& a, const SortStuffDragable& b) const override;
    bool Validate() const override;
    std::string PlaceOf(const engine::GameObject& slot) const override;
};
