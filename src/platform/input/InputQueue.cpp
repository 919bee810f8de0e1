/*
 * Appends each raw input as one InputEvent at the back of a single vector, so events keep their
 * arrival order until Drain hands the whole batch over.
 */
#include "platform/input/InputQueue.h"

#include "platform/input/InputManager.h"

namespace engine {

void InputQueue::Push(InputEvent::Type type, int id, Vector2 position) {
    InputEvent& e = events_.emplace_back();
    e.type = type;
    e.pointerId = id;
    e.position = position;
}

void InputQueue::KeyDown(KeyCode key) {
    events_.emplace_back().type = InputEvent::Type::KeyDown;
    events_.back().key = key;
}

void InputQueue::KeyUp(KeyCode key) {
    events_.emplace_back().type = InputEvent::Type::KeyUp;
    events_.back().key = key;
}

void InputQueue::Text(std::string utf8) {
    if (utf8.empty()) return;
    events_.emplace_back().type = InputEvent::Type::Text;
    events_.back().text = std::move(utf8);
}

void InputQueue::CancelAll() { events_.emplace_back().type = InputEvent::Type::CancelAll; }

// Pass the same vector each frame: after the swap its old buffer is the queue's next storage.
void InputQueue::Drain(std::vector<InputEvent>& out) {
    out.clear();
    out.swap(events_);
}

InputQueue& InputQueue::Current() { return InputManager::Current().queue(); }

}  // namespace engine
