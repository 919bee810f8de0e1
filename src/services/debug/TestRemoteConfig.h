#pragma once
// Debug screen for the remote configuration (`littlechores --scene
// TestRemoteConfig`): three buttons and an on-screen log, buttons on the top
// half and log on the bottom half in portrait, left and right in landscape.
// The actions and the log live in TestRemoteConfigLogic; this component only
// builds the overlay in code and redraws it every frame from that state, the
// way an immediate-mode overlay would. The log is scrolled by dragging it.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "services/abtest/TestRemoteConfigLogic.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

class TestRemoteConfig : public engine::Component {
public:
    static constexpr float kLogFontSize = 30;

    TestRemoteConfigLogic logic;

    void Awake() override;
    void Start() override;
    void LateUpdate() override { OnGUI(); }
    std::string TypeName() const override { return "TestRemoteConfig"; }

    void OnGUI();
    void GUIDisplayLog();
    void GUIDisplayControls();

    // The part of `log` a window of `rows` rows of `columns` characters shows.
    // Lines longer than a row wrap. `scrollY` is the distance from the top of
    // the content in rows; it is clamped to the content (a huge value means
    // the bottom) and written back.
    static std::string VisibleLog(const std::string& log, int columns, int rows, float& scrollY);

    // Moves the log by a drag of `pixels` (up: towards the newest lines).
    void ScrollLogBy(float pixels);

private:
    engine::Ref<engine::GameObject> missing_;
    engine::Ref<engine::Text> missingLabels_[2];
    engine::Ref<engine::RectTransform> controls_;
    engine::Ref<engine::RectTransform> log_;
    engine::Ref<engine::Text> logLabel_;
    engine::Connection clicked_[3];

    float rowHeight_ = kLogFontSize * 1.2f;
    float columnWidth_ = kLogFontSize * 0.6f;
    float canvasScale_ = 1;
    // What the log label shows was built from these.
    std::string shownFrom_;
    int shownColumns_ = -1, shownRows_ = -1;
    float shownScroll_ = -1;
};
