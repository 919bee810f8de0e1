/*
 * Runs the window cleaning in two stages, driven by callbacks that Awake installs on the bottle
 * and the mop. While the bottle is held, a routine repeatedly casts a ray, trades the cell it hits
 * for a soap splash and remembers that splash in soapBubbles. When few cells remain, the bottle is
 * swapped for the mop. From then on every mop drag goes through the same list, and the win is
 * scheduled once no splash is left showing.
 */
#include "levels/cleanglass/CleanGlassController.h"

#include <string>

#include "levels/cleanglass/CleanGlassDrag.h"
#include "levels/cleanglass/CleanGlassMop.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderTweens.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/resources/Template.h"
#include "platform/tween/Tween.h"

namespace {
void PlayIfSet(const engine::Ref<engine::ParticleSystem>& particle) {
    if (auto* p = particle.get()) p->Play();
}
}  // namespace

void CleanGlassController::Awake() {
    // The callbacks are stored in other objects, so they hold a checked reference and do nothing
    // once this controller is gone.
    engine::Ref<CleanGlassController> self(this);
    if (auto* bottle = sprayer.get()) {
        bottle->OnDragStart = [self](engine::Transform& tf) {
            if (self) self->HandleOn_SprayerDragStart(tf);
        };
        bottle->OnDragEnd = [self] {
            if (self) self->HandleOn_SprayerDragEnd();
        };
    }
    if (auto* m = mop.get()) {
        m->OnDragging = [self] {
            if (self) self->HandleOn_MopDragging();
        };
        m->Listen();
    }
    if (auto* dust = spriteDust.get()) dust->gameObject().SetActive(true);
}

void CleanGlassController::Start() {
    // A window that cannot be cleaned says why once; the level stays up and
    // the skip button still takes the player on.
    const std::string where = "CleanGlassController on " + gameObject().Path();
    // These checks only log. The methods that use the fields test them again, so a missing one
    // skips its own step instead of stopping the level.
    if (!sprayer) engine::Log::Error(where + ": field 'sprayer' names no CleanGlassDrag");
    if (!mop) engine::Log::Error(where + ": field 'mop' names no CleanGlassDrag");
    if (!fireRaycastPos) engine::Log::Error(where + ": field 'fireRaycastPos' names no transform");
    if (!soapBubbleTemplate) engine::Log::Error(where + ": field 'soapBubbleTemplate' names no template");
    if (!hitCells || hitCells->childCount() == 0)
        engine::Log::Error(where + ": field 'hitCells' holds no cell; nothing can be sprayed");
}

void CleanGlassController::HandleOn_SprayerDragStart(engine::Transform& tf) {
    StartLevel();
    // A second routine beside a running one would double the spray rate.
    if (addSoapRoutine.running()) return;
    addSoapRoutine = StartRoutine(AddSoap());
    engine::Tween::LocalRotate(tf, {0, 0, 0}, TURN_TIME);
}

void CleanGlassController::HandleOn_SprayerDragEnd() {
    if (!addSoapRoutine.running()) return;
    StopRoutine(addSoapRoutine);
    addSoapRoutine.reset();
    if (auto* bottle = sprayer.get())
        engine::Tween::LocalRotate(bottle->transform(), {0, TURNED_AWAY_DEGREES, 0}, TURN_TIME);
}

engine::Routine CleanGlassController::AddSoap() {
    while (true) {
        // Spraying comes before the wait, so even a short tap sprays once. Holding for 0.7 s
        // sprays at about 0, 0.3 and 0.6 s, three times in all.
        if (SprayOnce()) {
            addSoapRoutine.reset();
            co_return;
        }
        co_await engine::Wait::Seconds(SPRAY_INTERVAL);
    }
}

bool CleanGlassController::SprayOnce() {
    if (!fireRaycastPos || !hitCells) return false;
    // All hits are fetched because other objects may lie on the ray; the loop passes over those
    // without "Cell" in their name and handles just one cell per spray.
    const auto hits = engine::Physics::RaycastAll(fireRaycastPos->position(), {0, 0, 1});
    for (const auto& hit : hits) {
        engine::GameObject* cell = hit.gameObject.get();
        if (!cell || cell->name().find("Cell") == std::string::npos) continue;
        // Counted before the removal, so the result does not depend on when Destroy takes the
        // child out. With 25 cells the stage goes on; with 24 this spray is the last and 23
        // remain.
        const int cellsBefore = hitCells->childCount();
        // Off the glass at once, so no later ray of this frame finds it again.
        cell->SetActive(false);
        engine::GameObject::Destroy(cell);
        if (soapBubbleTemplate) {
            if (engine::GameObject* splash = engine::Instantiate(*soapBubbleTemplate, &transform())) {
                const engine::Vector3 own = splash->transform().position();
                // Only x and y come from the hit; the splash keeps the depth it was created at.
                splash->transform().SetPosition({hit.point.x, hit.point.y, own.z});
                CleanGlassMop::MakeRoomToPop(*splash);
                soapBubbles.emplace_back(splash);
            }
        }
        PlayIfSet(addSoapBubbleParticle);
        if (cellsBefore > LAST_CELLS) return false;
        ShowMop();
        return true;
    }
    return false;
}

void CleanGlassController::ShowMop() {
    mopStage_ = true;
    if (auto* bottle = sprayer.get()) bottle->gameObject().SetActive(false);
    if (auto* m = mop.get()) m->gameObject().SetActive(true);
    if (auto* dust = spriteDust.get()) {
        engine::Ref<engine::GameObject> dustObject(&dust->gameObject());
        RenderTweens::Fade(*dust, 0.0f, DUST_FADE_TIME).OnComplete([dustObject] {
            if (dustObject) dustObject->SetActive(false);
        });
    }
    PlayIfSet(enableMopParticle);
}

void CleanGlassController::HandleOn_MopDragging() {
    // Stays true with no splash stored, too. The loop does not stop at the first unwiped splash,
    // because later ones may still have to be hidden.
    bool allHidden = true;
    for (const auto& ref : soapBubbles) {
        engine::GameObject* splash = ref.get();
        if (!splash || !splash->activeSelf()) continue;
        // Four bubbles keep a splash, three hide it together with those left. A popping bubble
        // still counts until its shrink ends, so the wipe takes effect at a drag event after that.
        if (splash->transform().childCount() > WIPED_BUBBLES)
            allHidden = false;
        else
            splash->SetActive(false);
    }
    if (!allHidden || isCalledFinishLevel) return;
    // Set before the delayed call, so further drag events cannot schedule a second win.
    isCalledFinishLevel = true;
    if (auto* m = mop.get()) m->gameObject().SetActive(false);
    PlayIfSet(finishParticle);
    engine::Ref<CleanGlassController> self(this);
    Invoke("FinishLevel", FINISH_DELAY, [self] {
        if (self) self->FinishLevel(true);
    });
}
