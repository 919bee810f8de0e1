#pragma once
// The feedback form behind the rating popup's sad answer. Sending appends
// the text with the game's version as one JSON line to "feedback.jsonl" in
// the data directory and closes the form; cancel just closes it.
#include <filesystem>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace engine {
class Button;
class GameObject;
class InputField;
}  // namespace engine
class PopupAnimation;

class FeedbackPopupManager : public engine::Component {
public:
    static inline engine::Ref<FeedbackPopupManager> SharedInstance;
    static constexpr const char* FEEDBACK_FILE = "feedback.jsonl";

    engine::Ref<::PopupAnimation> PopupAnimation;
    engine::Ref<engine::Button> BtnSend, BtnCancel;
    engine::Ref<engine::InputField> TxtContent;
    engine::Ref<engine::GameObject> Spiner;
    engine::Ref<engine::GameObject> TxtSend;
    bool isSendingFeedback = false;

    static std::filesystem::path FeedbackFile();
    // One line {"text":..., "version":..., "time":...}; false (logged) when
    // the file cannot be written.
    static bool AppendFeedback(const std::string& text);

    void Awake() override;
    void Show();
    void HandleOn_ButtonSendClick();
    void HandleOn_ButtonCancelClick();

private:
    engine::Connection sendConn_, cancelConn_;
};
