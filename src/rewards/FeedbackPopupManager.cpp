/*
 * Collects free text from the player and appends it to a local log file. Awake publishes the
 * shared instance through which other popups reach the form, and wires both buttons. Show resets
 * the form to its idle state, and the send handler then checks the text, writes it through
 * AppendFeedback and closes the form only on success. The write is synchronous, so the busy state
 * begins and ends inside one click.
 */
#include "rewards/FeedbackPopupManager.h"

#include <chrono>
#include <fstream>

#include <nlohmann/json.hpp>

#include "game/utils/JsonUtils.h"
#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/fs/FileSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "rewards/popups/PopupAnimation.h"
#include "screens/SoundController.h"
#include "services/core/VexaLog.h"

namespace {
constexpr const char* kTag = "Feedback";

void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}
// Empty text counts as blank too, since the search finds nothing in it.
bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }
}  // namespace

std::filesystem::path FeedbackPopupManager::FeedbackFile() {
    return engine::Application::persistentDataPath() / FEEDBACK_FILE;
}

bool FeedbackPopupManager::AppendFeedback(const std::string& text) {
    const nlohmann::json line = {{"text", text},
                                 {"version", engine::Application::version()},
                                 {"time", JsonUtils::FormatDateTime(std::chrono::system_clock::now())}};
    const std::filesystem::path file = FeedbackFile();
    std::string error;
    if (!engine::FileSystem::CreateDirectories(file.parent_path(), &error)) {
        VexaLog::LogE(kTag, "Cannot create " + file.parent_path().string() + ": " + error);
        return false;
    }
    std::ofstream out(file, std::ios::app | std::ios::binary);
    // Indent -1 keeps the record on one line, and a line break typed by the player is escaped as
    // \n, so one line is one record. The replace handler swaps invalid UTF-8 for U+FFFD, where the
    // default handler would throw.
    if (out) out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    // Flushing before the check brings out errors that would otherwise stay hidden in the buffer.
    // A stream that failed to open is caught by the same check.
    out.flush();
    if (!out) {
        VexaLog::LogE(kTag, "Cannot write " + file.string());
        return false;
    }
    return true;
}

void FeedbackPopupManager::Awake() {
    SharedInstance = this;
    engine::Ref<FeedbackPopupManager> self(this);
    if (BtnSend)
        sendConn_ = BtnSend->onClick.Connect([self] {
            if (self) self->HandleOn_ButtonSendClick();
        });
    if (BtnCancel)
        cancelConn_ = BtnCancel->onClick.Connect([self] {
            if (self) self->HandleOn_ButtonCancelClick();
        });
}

void FeedbackPopupManager::Show() {
    if (PopupAnimation) PopupAnimation->ShowAnimation();
    if (TxtContent) TxtContent->text.clear();
    isSendingFeedback = false;
    SetActive(Spiner, false);
    SetActive(TxtSend, true);
    if (BtnCancel) BtnCancel->gameObject().SetActive(true);
}

void FeedbackPopupManager::HandleOn_ButtonSendClick() {
    SoundController::Play("button");
    if (isSendingFeedback) return;
    // Without an input field the text is empty and the click ends as a blank one.
    const std::string text = TxtContent ? TxtContent->text : std::string();
    // Nothing written: nothing to send, the form stays open.
    if (IsBlank(text)) return;
    isSendingFeedback = true;
    SetActive(Spiner, true);
    SetActive(TxtSend, false);
    if (BtnCancel) BtnCancel->gameObject().SetActive(false);
    const bool sent = AppendFeedback(text);
    isSendingFeedback = false;
    SetActive(Spiner, false);
    SetActive(TxtSend, true);
    if (BtnCancel) BtnCancel->gameObject().SetActive(true);
    // A failed write keeps the form and its text, so the player can try again.
    if (sent && PopupAnimation) PopupAnimation->HideAnimation();
}

void FeedbackPopupManager::HandleOn_ButtonCancelClick() {
    SoundController::Play("button");
    if (PopupAnimation) PopupAnimation->HideAnimation();
}
