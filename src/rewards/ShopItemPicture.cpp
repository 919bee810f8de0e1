/*
 * Draws shop pictures from a fixed table of tinted shapes. A design number picks a list of parts,
 * and Draw turns each part into a child object with an Image, placed by anchors so that the
 * drawing scales with the picture's rectangle. Drawing happens in Awake, so Create sets the layer,
 * stretch, scale and design on an inactive object and activates it last. CreateCopy takes the same
 * path with this picture's design number and scale, so a copy is a fresh drawing that shares no
 * objects with its source.
 */
#include "rewards/ShopItemPicture.h"

#include <array>
#include <span>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/render/Shapes.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

using engine::Color;
using engine::Shape;
using engine::Vector2;

namespace {

// One shape of a drawing: centre and size as fractions of the picture's
// rectangle (centre 0,0; the rectangle spans -0.5..0.5), rotation in degrees.
struct Part {
    Shape shape;
    Color color;
    Vector2 center;
    // Unequal width and height stretch the shape, so a Circle of 0.2 by 0.24 becomes an oval eye
    // patch on the panda.
    Vector2 size;
    float rotation = 0;
};

// One palette serves the whole table, so a changed colour shows in several drawings: kOrange is in
// the star's ring, the cat, the planet's ring and the snowman's nose.
constexpr Color kYellow{1.0f, 0.82f, 0.2f, 1};
constexpr Color kBlack{0.12f, 0.12f, 0.14f, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kRed{0.9f, 0.22f, 0.25f, 1};
constexpr Color kPink{1.0f, 0.55f, 0.7f, 1};
constexpr Color kBlue{0.3f, 0.55f, 0.95f, 1};
constexpr Color kGreen{0.35f, 0.8f, 0.4f, 1};
constexpr Color kOrange{1.0f, 0.58f, 0.2f, 1};
constexpr Color kPurple{0.6f, 0.4f, 0.9f, 1};
constexpr Color kGrey{0.6f, 0.62f, 0.66f, 1};
constexpr Color kBrown{0.55f, 0.36f, 0.22f, 1};

// The stored item indices point at positions in the shop's list, and each
// entry's design is set in the shop template: append new drawings, never
// reorder these.
const std::vector<std::vector<Part>>& Designs() {
    // Built once, on the first call, and never changed, so references into it stay valid. Within a
    // drawing the parts run from back to front: the panda's white face comes after the black ears
    // it overlaps, and the eyes come after the face.
    static const std::vector<std::vector<Part>> designs = {
        // 0 sunny smile
        {{Shape::SmileFace, kYellow, {0, 0}, {0.9f, 0.9f}}},
        // 1 cool face with sunglasses
        {{Shape::Circle, kYellow, {0, 0}, {0.9f, 0.9f}},
         {Shape::RoundedRectangle, kBlack, {-0.17f, 0.08f}, {0.28f, 0.16f}},
         {Shape::RoundedRectangle, kBlack, {0.17f, 0.08f}, {0.28f, 0.16f}},
         {Shape::Rectangle, kBlack, {0, 0.1f}, {0.12f, 0.04f}},
         {Shape::RoundedRectangle, kBlack, {0, -0.2f}, {0.34f, 0.06f}}},
        // 2 heart
        {{Shape::Heart, kRed, {0, 0}, {0.9f, 0.85f}}, {Shape::Circle, kWhite, {-0.18f, 0.15f}, {0.12f, 0.12f}}},
        // 3 golden star in a ring
        {{Shape::Ring, kOrange, {0, 0}, {0.95f, 0.95f}}, {Shape::Star, kYellow, {0, 0}, {0.7f, 0.7f}}},
        // 4 crown
        {{Shape::RoundedRectangle, kYellow, {0, -0.18f}, {0.8f, 0.3f}},
         {Shape::Star, kYellow, {-0.28f, 0.12f}, {0.3f, 0.3f}},
         {Shape::Star, kYellow, {0, 0.2f}, {0.36f, 0.36f}},
         {Shape::Star, kYellow, {0.28f, 0.12f}, {0.3f, 0.3f}},
         {Shape::Circle, kRed, {0, -0.18f}, {0.14f, 0.14f}}},
        // 5 robot
        {{Shape::Rectangle, kGrey, {0, 0.38f}, {0.04f, 0.14f}},
         {Shape::Circle, kRed, {0, 0.45f}, {0.1f, 0.1f}},
         {Shape::RoundedRectangle, kGrey, {0, -0.02f}, {0.76f, 0.66f}},
         {Shape::Circle, kBlue, {-0.17f, 0.06f}, {0.18f, 0.18f}},
         {Shape::Circle, kBlue, {0.17f, 0.06f}, {0.18f, 0.18f}},
         {Shape::Rectangle, kBlack, {0, -0.18f}, {0.36f, 0.06f}}},
        // 6 cat
        {{Shape::RoundedRectangle, kOrange, {-0.24f, 0.26f}, {0.26f, 0.26f}, 45},
         {Shape::RoundedRectangle, kOrange, {0.24f, 0.26f}, {0.26f, 0.26f}, 45},
         {Shape::Circle, kOrange, {0, -0.04f}, {0.78f, 0.74f}},
         {Shape::Circle, kBlack, {-0.14f, 0.02f}, {0.1f, 0.14f}},
         {Shape::Circle, kBlack, {0.14f, 0.02f}, {0.1f, 0.14f}},
         {Shape::Heart, kPink, {0, -0.12f}, {0.12f, 0.1f}}},
        // 7 panda
        {{Shape::Circle, kBlack, {-0.27f, 0.28f}, {0.24f, 0.24f}},
         {Shape::Circle, kBlack, {0.27f, 0.28f}, {0.24f, 0.24f}},
         {Shape::Circle, kWhite, {0, -0.02f}, {0.8f, 0.76f}},
         {Shape::Circle, kBlack, {-0.15f, 0.04f}, {0.2f, 0.24f}, -20},
         {Shape::Circle, kBlack, {0.15f, 0.04f}, {0.2f, 0.24f}, 20},
         {Shape::Circle, kBlack, {0, -0.16f}, {0.12f, 0.08f}}},
        // 8 ladybug
        {{Shape::Circle, kBlack, {0, 0.3f}, {0.36f, 0.3f}},
         {Shape::Circle, kRed, {0, -0.06f}, {0.8f, 0.8f}},
         {Shape::Rectangle, kBlack, {0, -0.06f}, {0.03f, 0.78f}},
         {Shape::Circle, kBlack, {-0.2f, 0.05f}, {0.14f, 0.14f}},
         {Shape::Circle, kBlack, {0.2f, 0.05f}, {0.14f, 0.14f}},
         {Shape::Circle, kBlack, {-0.18f, -0.24f}, {0.12f, 0.12f}},
         {Shape::Circle, kBlack, {0.18f, -0.24f}, {0.12f, 0.12f}}},
        // 9 flower
        {{Shape::Circle, kPink, {0, 0.25f}, {0.36f, 0.36f}},
         {Shape::Circle, kPink, {0.24f, 0.08f}, {0.36f, 0.36f}},
         {Shape::Circle, kPink, {0.15f, -0.2f}, {0.36f, 0.36f}},
         {Shape::Circle, kPink, {-0.15f, -0.2f}, {0.36f, 0.36f}},
         {Shape::Circle, kPink, {-0.24f, 0.08f}, {0.36f, 0.36f}},
         {Shape::Circle, kYellow, {0, 0.02f}, {0.3f, 0.3f}}},
        // 10 ghost
        {{Shape::RoundedRectangle, kWhite, {0, -0.05f}, {0.66f, 0.8f}},
         {Shape::Circle, kBlack, {-0.13f, 0.08f}, {0.12f, 0.16f}},
         {Shape::Circle, kBlack, {0.13f, 0.08f}, {0.12f, 0.16f}},
         {Shape::Circle, kPink, {0, -0.12f}, {0.12f, 0.12f}}},
        // 11 cupcake
        {{Shape::RoundedRectangle, kBrown, {0, -0.24f}, {0.56f, 0.36f}},
         {Shape::Circle, kPink, {0, 0.06f}, {0.76f, 0.5f}},
         {Shape::Circle, kRed, {0, 0.34f}, {0.16f, 0.16f}},
         {Shape::Circle, kWhite, {-0.15f, 0.08f}, {0.06f, 0.06f}},
         {Shape::Circle, kWhite, {0.12f, 0.0f}, {0.06f, 0.06f}}},
        // 12 planet
        {{Shape::Circle, kPurple, {0, 0}, {0.62f, 0.62f}},
         {Shape::Ring, kOrange, {0, 0}, {0.95f, 0.3f}, -15},
         {Shape::Circle, kWhite, {-0.12f, 0.14f}, {0.08f, 0.08f}}},
        // 13 snowman
        {{Shape::Circle, kWhite, {0, -0.22f}, {0.52f, 0.52f}},
         {Shape::Circle, kWhite, {0, 0.2f}, {0.38f, 0.38f}},
         {Shape::Circle, kBlack, {-0.07f, 0.24f}, {0.05f, 0.05f}},
         {Shape::Circle, kBlack, {0.07f, 0.24f}, {0.05f, 0.05f}},
         {Shape::RoundedRectangle, kOrange, {0, 0.17f}, {0.12f, 0.04f}},
         {Shape::Circle, kBlack, {0, -0.14f}, {0.05f, 0.05f}},
         {Shape::Circle, kBlack, {0, -0.28f}, {0.05f, 0.05f}}},
        // 14 frog
        {{Shape::Circle, kGreen, {-0.2f, 0.24f}, {0.28f, 0.28f}},
         {Shape::Circle, kGreen, {0.2f, 0.24f}, {0.28f, 0.28f}},
         {Shape::Circle, kGreen, {0, -0.06f}, {0.84f, 0.64f}},
         {Shape::Circle, kWhite, {-0.2f, 0.26f}, {0.16f, 0.16f}},
         {Shape::Circle, kWhite, {0.2f, 0.26f}, {0.16f, 0.16f}},
         {Shape::Circle, kBlack, {-0.2f, 0.26f}, {0.08f, 0.08f}},
         {Shape::Circle, kBlack, {0.2f, 0.26f}, {0.08f, 0.08f}},
         {Shape::RoundedRectangle, kRed, {0, -0.16f}, {0.36f, 0.05f}}},
        // 15 treasure key
        {{Shape::Circle, kBlue, {0, 0}, {0.95f, 0.95f}}, {Shape::Key, kYellow, {0, 0}, {0.7f, 0.7f}, 30}},
    };
    return designs;
}

const std::vector<Part>& Fallback() {
    static const std::vector<Part> fallback = {{Shape::Circle, kGrey, {0, 0}, {0.8f, 0.8f}}};
    return fallback;
}

}  // namespace

// Counted from the table, which holds designs 0 to 15, so it is 16 now and grows with each
// appended drawing.
int ShopItemPicture::DesignCount() { return static_cast<int>(Designs().size()); }

void ShopItemPicture::Awake() {
    // Draw places parts by anchors relative to this rectangle, so it must exist first. Pictures
    // from Create already have one; this covers a component put on a plain object.
    if (!GetComponent<engine::RectTransform>()) gameObject().AddComponent<engine::RectTransform>();
    Draw();
}

void ShopItemPicture::Draw() {
    const auto& all = Designs();
    // The range test comes before the cast, because a negative design turned into size_t would
    // become a huge index. With 16 drawings, 15 picks the key, while 16 and -1 give the fallback.
    const auto& parts = design >= 0 && design < DesignCount() ? all[static_cast<size_t>(design)] : Fallback();
    // Only the list of refs is emptied; part objects from an earlier call would stay, so Draw
    // counts on running once per picture, from Awake.
    parts_.clear();
    int n = 0;
    for (const Part& part : parts) {
        auto* go = engine::GameObject::Create("Part" + std::to_string(n++), &transform());
        // The parts take the picture's layer at this moment, so a layer set later would not reach
        // them.
        go->SetLayer(gameObject().layer());
        auto* rt = go->AddComponent<engine::RectTransform>();
        // Anchors at the part's box inside the picture: it follows the picture's size.
        const Vector2 lo = part.center - part.size * 0.5f + Vector2{0.5f, 0.5f};
        // For the cat's left ear, centre (-0.24, 0.26) and size 0.26, lo is (0.13, 0.63) and hi is
        // (0.39, 0.89). Adding 0.5 moves the table's range of -0.5..0.5 to the anchors' 0..1.
        const Vector2 hi = part.center + part.size * 0.5f + Vector2{0.5f, 0.5f};
        rt->anchorMin = lo;
        rt->anchorMax = hi;
        rt->anchoredPosition = {0, 0};
        // With both offsets at zero the part fills exactly its anchor box; a non-zero sizeDelta
        // would add a fixed amount that does not scale.
        rt->sizeDelta = {0, 0};
        if (part.rotation != 0) go->transform().SetLocalEulerAngles({0, 0, part.rotation});
        auto* image = go->AddComponent<engine::Image>();
        image->shape = part.shape;
        image->color = part.color;
        // The parts let presses through to whatever lies behind them, such as the entry's button.
        image->raycastTarget = false;
        parts_.emplace_back(image);
    }
}

engine::GameObject* ShopItemPicture::Create(engine::Transform& parent, int design, const engine::Vector3& localScale) {
    // Built inactive so the design is set before Awake draws it.
    auto* go = engine::GameObject::Create("ShopItemPicture", &parent, false);
    go->SetLayer(parent.gameObject().layer());
    go->AddComponent<engine::RectTransform>()->SetStretch();
    go->transform().SetLocalScale(localScale);
    go->AddComponent<ShopItemPicture>()->design = design;
    // Activation runs Awake and so Draw, which reads the layer and the design; both must be set
    // above this line.
    go->SetActive(true);
    return go;
}

engine::GameObject* ShopItemPicture::CreateCopy(engine::Transform& parent) const {
    // The number is what gets copied, not the drawn parts: a tint changed on this picture's images
    // does not carry over.
    return Create(parent, design, transform().localScale());
}
