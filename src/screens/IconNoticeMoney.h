#pragma once
// The notice dot on the shop button: visible while the balance buys an item.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace engine {
class CanvasGroup;
}

class IconNoticeMoney : public engine::Component {
public:
    engine::Ref<engine::CanvasGroup> cv;

    void Awake() override;
    void OnEnable() override;
    void SetStatus(int gems);

private:
    engine::Connection gemConn_;
};
