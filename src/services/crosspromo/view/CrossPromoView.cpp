/*
 * Assembles the view's object tree in code and wires it together. The root carries SquareFormat,
 * with a video player, a tappable picture and the name button as children. Both the picture and
 * the button lead to SquareFormat::OnClickEvent.
 */
#include "services/crosspromo/view/CrossPromoView.h"

#include "platform/ui/UiFactory.h"
#include "platform/video/VideoPlayer.h"
#include "services/crosspromo/view/CrossPromoButton.h"
#include "services/crosspromo/view/SquareFormat.h"

using namespace engine;

CrossPromoView CrossPromoView::Create(Transform& parent, Vector2 anchor, Vector2 position) {
    CrossPromoView view;
    GameObject* root = ui::CreateRect(parent, "CrossPromo", anchor, position, {SIZE, SIZE});
    // The player and the picture are added before SquareFormat, which searches its children for
    // both and takes the image named "Content" as its picture.
    GameObject::Create("VideoPlayer", &root->transform())->AddComponent<VideoPlayer>();
    Image* content = ui::CreateImage(root->transform(), "Content", {0.5f, 0.5f}, {0, 0}, {SIZE, SIZE}, Color::White());
    content->preserveAspect = true;
    view.square = root->AddComponent<SquareFormat>();

    // The picture itself is tappable too; it only takes taps while a video shows.
    auto* tap = content->gameObject().AddComponent<Button>();
    tap->targetGraphic = content;
    tap->pressedColor = Color::White();
    // Holds a Ref instead of the raw pointer, so a tap after the SquareFormat is gone does
    // nothing.
    tap->onClick.Add([square = Ref<SquareFormat>(view.square)] {
        if (square) square->OnClickEvent();
    });

    Button* button = ui::CreateButton(root->transform(), "BtnCrossPromo", "", {0.5f, 0.0f}, {0, -70}, {SIZE, 110},
                                      Color{0.16f, 0.62f, 0.95f, 1});
    button->gameObject().AddComponent<CanvasGroup>();
    view.button = button->gameObject().AddComponent<CrossPromoButton>();
    // These links must be set before the last two calls: SetGameName does nothing without
    // txtGameName, and Hide does nothing without cvGroup, which would leave an empty button
    // visible.
    view.button->cvGroup = button->GetComponent<CanvasGroup>();
    view.button->txtGameName = button->gameObject().GetComponentInChildren<Text>(true);
    view.button->squareFormatVideo = view.square;
    view.button->SetGameName("");
    view.button->Hide();
    return view;
}
