/*
 * Draws the remote configuration screen from the state in `logic`. Awake builds all widgets once,
 * mostly without a size; OnGUI, run from LateUpdate, then places them by anchors from the current
 * screen size, so a rotated screen needs no rebuild. When the dependencies are not available, only
 * two message labels are shown. The log is cut into rows by VisibleLog instead of by the text
 * widget, which makes the scroll position a plain number of rows that dragging changes and
 * VisibleLog clamps.
 */
#include "services/debug/TestRemoteConfig.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/Font.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiFactory.h"

namespace {

constexpr engine::Color kBackground{0.08f, 0.09f, 0.12f, 1};
constexpr engine::Color kLogBackground{0.03f, 0.03f, 0.05f, 1};
constexpr engine::Color kButton{0.25f, 0.4f, 0.7f, 1};
// Has to be a monospaced font: the column count is worked out from the width of a single letter.
constexpr const char* kLogFont = "DejaVuSansMono";
// Canvas units on each side of the log text. Awake insets the label by it and GUIDisplayLog
// subtracts it twice per axis, so both must use the same value.
constexpr float kLogMargin = 20;

// Presses on the log drag it, as a touch scroll view does.
class LogScrollArea final : public engine::Selectable {
public:
    engine::Ref<TestRemoteConfig> owner;
    void OnPress(const engine::PointerEventData& e) override { lastY_ = e.position.y; }
    void OnDrag(const engine::PointerEventData& e) override {
        // Passes on only the movement since the last event: a press at 300 dragged to 340 and then
        // 350 scrolls by 40 and then by 10.
        if (owner) owner->ScrollLogBy(e.position.y - lastY_);
        lastY_ = e.position.y;
    }
    std::string TypeName() const override { return "LogScrollArea"; }

private:
    float lastY_ = 0;
};

// Bytes of the UTF-8 sequence starting with `lead`.
size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // The high bits of the lead byte give the length: 0xC3 >> 5 is 0x6, so two bytes; 0xE2 >> 4 is
    // 0xE, so three; 0xF0 >> 3 is 0x1E, so four.
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;  // a stray byte counts as one character
}

// Cuts `line` into rows of at most `columns` characters; an empty line is one row.
void AppendRows(std::string_view line, size_t columns, std::vector<std::string_view>& rows) {
    if (line.empty()) {
        rows.push_back(line);
        return;
    }
    size_t start = 0, count = 0, i = 0;
    while (i < line.size()) {
        // Checked before taking the next character, so a line that fits exactly adds no empty row:
        // with two columns "abcd" gives "ab", "cd" and "abcde" gives "ab", "cd", "e".
        if (count == columns) {
            rows.push_back(line.substr(start, i - start));
            start = i;
            count = 0;
        }
        // The min stops at the end of the line when the last sequence is cut short, which keeps
        // the substr positions valid.
        i = std::min(line.size(), i + SequenceLength(static_cast<unsigned char>(line[i])));
        ++count;
    }
    rows.push_back(line.substr(start));
}

}  // namespace

std::string TestRemoteConfig::VisibleLog(const std::string& log, int columns, int rows, float& scrollY) {
    // These views point into `log`, so no text is copied until the visible rows are joined at the
    // end.
    std::vector<std::string_view> all;
    const std::string_view text(log);
    size_t start = 0;
    // A final newline adds no row, but an empty line inside does: "a\n" is one row and "a\n\nb" is
    // three.
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        const size_t stop = end == std::string_view::npos ? text.size() : end;
        AppendRows(text.substr(start, stop - start), static_cast<size_t>(std::max(1, columns)), all);
        start = stop + 1;
    }
    const int visible = std::max(0, rows);
    // With 10 rows and room for 4 the limit is 6, so a scrollY of 100 becomes 6 and rows 6 to 9
    // are shown. If everything fits, the limit is 0.
    const float maxScroll = static_cast<float>(std::max(0, static_cast<int>(all.size()) - visible));
    // NaN is handled apart because std::clamp would let it through, and converting it to an index
    // below is undefined.
    scrollY = std::isnan(scrollY) ? maxScroll : std::clamp(scrollY, 0.0f, maxScroll);
    // Only the index is truncated; scrollY keeps its fraction, so several small drags add up to a
    // whole row.
    const size_t first = static_cast<size_t>(scrollY);
    std::string shown;
    for (size_t i = first; i < all.size() && i < first + static_cast<size_t>(visible); ++i) {
        if (i > first) shown += '\n';
        shown.append(all[i]);
    }
    return shown;
}

void TestRemoteConfig::Awake() {
    using engine::ui::CreateText;
    engine::GameObject* canvas = engine::ui::CreateCanvas("Canvas");
    canvas->transform().SetParent(&transform(), false);
    // Scaled by the screen's longer side, so text stays readable in landscape
    // too; each half of the split still holds the button list.
    canvas->GetComponent<engine::CanvasScaler>()->screenMatchMode = engine::ScreenMatchMode::Shrink;
    engine::Transform& root = canvas->transform();

    engine::Image* background = engine::ui::CreateImage(root, "Background", {0.5f, 0.5f}, {0, 0}, {0, 0}, kBackground);
    background->GetComponent<engine::RectTransform>()->SetStretch();
    background->raycastTarget = false;

    engine::GameObject* missing = engine::ui::CreateRect(root, "MissingDependencies", {0.5f, 0.5f}, {0, 0}, {0, 0});
    missing->GetComponent<engine::RectTransform>()->SetStretch();
    missingLabels_[0] = CreateText(missing->transform(), "Label", "", {0.5f, 0.5f}, {0, 80}, {1000, 120}, 44);
    missingLabels_[1] = CreateText(missing->transform(), "Status", "", {0.5f, 0.5f}, {0, -60}, {1000, 120}, 44);
    missing_ = missing;

    engine::GameObject* controls = engine::ui::CreateRect(root, "Controls", {0.5f, 0.5f}, {0, 0}, {0, 0});
    controls_ = controls->GetComponent<engine::RectTransform>();
    // One entry becomes one button, and its connection is stored at the same index in clicked_, so
    // the list may not be longer than that array.
    const auto list = TestRemoteConfigLogic::Controls();
    engine::Ref<TestRemoteConfig> self(this);
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string label = list[i].label;
        std::string name = "Btn";
        for (char c : label)
            if (c != ' ') name += c;
        engine::Button* button =
            engine::ui::CreateButton(controls->transform(), name, label, {0.5f, 1}, {0, 0}, {0, 0}, kButton);
        auto* rt = button->GetComponent<engine::RectTransform>();
        rt->anchorMin = {0, 1};
        rt->anchorMax = {1, 1};
        // The anchors span the parent's width, so this means 80 units narrower than the parent,
        // and 130 high.
        rt->sizeDelta = {-80, 130};
        // A step of 170 with buttons 130 high leaves gaps of 40; the first three sit at -110, -280
        // and -450.
        rt->anchoredPosition = {0, -110 - 170 * static_cast<float>(i)};
        auto* caption = button->gameObject().GetComponentInChildren<engine::Text>();
        caption->fontSize = 46;
        caption->resizeTextForBestFit = true;
        caption->resizeTextMinSize = 20;
        caption->horizontalOverflow = engine::HorizontalWrapMode::Overflow;  // one line, shrunk to fit
        button->GetComponent<engine::Image>()->cornerRadius = 36;
        // A pointer to a TestRemoteConfigLogic member function, called on this component's own
        // `logic` when the button is clicked.
        const auto action = list[i].action;
        clicked_[i] = button->onClick.Connect([self, action] {
            if (self) (self->logic.*action)();
        });
    }

    engine::Image* logPanel = engine::ui::CreateImage(root, "Log", {0.5f, 0.5f}, {0, 0}, {0, 0}, kLogBackground);
    auto* scroller = logPanel->gameObject().AddComponent<LogScrollArea>();
    scroller->owner = this;
    scroller->pressedColor = scroller->normalColor;  // dragging should not dim the log
    log_ = logPanel->GetComponent<engine::RectTransform>();
    engine::Text* text = CreateText(logPanel->transform(), "Text", "", {0.5f, 0.5f}, {0, 0}, {0, 0}, kLogFontSize);
    text->GetComponent<engine::RectTransform>()->SetStretch({kLogMargin, kLogMargin}, {-kLogMargin, -kLogMargin});
    text->font = kLogFont;
    text->alignment = engine::TextAnchor::UpperLeft;
    text->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    text->richText = false;  // fetched values are shown as they are
    logLabel_ = text;

    if (auto font = engine::Font::Get(kLogFont)) {
        // Font metrics are in baked pixels and are scaled to the label's size. If the font or its
        // 'M' is missing, the defaults from the header stay: rows of 36 and columns of 18 at size
        // 30.
        const float perPixel = kLogFontSize / font->bakedSize();
        rowHeight_ = font->lineHeight() * perPixel;
        if (const engine::Glyph* m = font->Find('M')) columnWidth_ = m->advance * perPixel;
    }
    if (auto* c = canvas->GetComponent<engine::Canvas>()) canvasScale_ = c->scaleFactor();
}

void TestRemoteConfig::Start() { logic.Start(); }

void TestRemoteConfig::OnGUI() {
    const bool available = logic.dependencyStatus == engine::DependencyStatus::Available;
    if (missing_) missing_->SetActive(!available);
    if (!available) {
        const auto labels = logic.MissingDependencyLabels();
        // missingLabels_ has two slots, so the logic may not return more labels than that.
        for (size_t i = 0; i < labels.size(); ++i)
            if (missingLabels_[i]) missingLabels_[i]->text = labels[i];
        if (controls_) controls_->gameObject().SetActive(false);
        if (log_) log_->gameObject().SetActive(false);
        return;
    }
    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    const auto split = TestRemoteConfigLogic::SplitScreen(width, height);
    const auto place = [width, height](engine::RectTransform& rt, const TestRemoteConfigLogic::Area& area) {
        // Anchors are fractions of the parent: on a 1080 x 1920 screen an area at y 960, 1080 wide
        // and 960 high, gets anchors {0, 0.5} and {1, 1}. With a zero sizeDelta the rectangle then
        // fills exactly that area.
        rt.anchorMin = {area.x / width, area.y / height};
        rt.anchorMax = {(area.x + area.width) / width, (area.y + area.height) / height};
        rt.sizeDelta = {0, 0};
        rt.anchoredPosition = {0, 0};
    };
    if (controls_) place(*controls_, split.controls);
    if (log_) place(*log_, split.log);
    // Read again each frame because the scale follows the screen size. This and the placing above
    // must come before GUIDisplayLog, which computes from the scale and the log's anchors.
    if (auto* canvas = logLabel_ ? logLabel_->gameObject().GetComponentInParent<engine::Canvas>() : nullptr)
        canvasScale_ = canvas->scaleFactor();
    GUIDisplayLog();
    GUIDisplayControls();
}

void TestRemoteConfig::GUIDisplayLog() {
    if (!log_ || !logLabel_) return;
    // Undoes the hiding done while the dependencies were unavailable.
    log_->gameObject().SetActive(true);
    // The panel's size in canvas units, from the split above (the layout pass
    // runs later in the frame, so it is computed here rather than read back).
    const float width = static_cast<float>(engine::Screen::width()) / canvasScale_;
    const float height = static_cast<float>(engine::Screen::height()) / canvasScale_;
    const float panelWidth = (log_->anchorMax.x - log_->anchorMin.x) * width - 2 * kLogMargin;
    const float panelHeight = (log_->anchorMax.y - log_->anchorMin.y) * height - 2 * kLogMargin;
    // A panel 1080 units wide leaves 1040 inside the margins, and 1040 / 18 gives 57 whole
    // columns. At least one column and one row are kept, however small the panel.
    const int columns = std::max(1, static_cast<int>(panelWidth / columnWidth_));
    const int rows = std::max(1, static_cast<int>(panelHeight / rowHeight_));
    // A reference, so the value clamped by VisibleLog goes back into `logic`. Dragging past the
    // end therefore builds up no hidden distance that would have to be dragged back.
    float& scroll = logic.scrollViewVector.y;
    // Wrapping the whole log again is skipped while nothing it depends on has changed. The
    // remembered counts start at -1, which no real count equals, so the first call does build the
    // text.
    if (logic.logText == shownFrom_ && columns == shownColumns_ && rows == shownRows_ && scroll == shownScroll_) return;
    logLabel_->text = VisibleLog(logic.logText, columns, rows, scroll);
    shownFrom_ = logic.logText;
    shownColumns_ = columns;
    shownRows_ = rows;
    // Stored after the clamp; the value from before it would differ on the next frame and force a
    // needless rebuild.
    shownScroll_ = scroll;
}

void TestRemoteConfig::GUIDisplayControls() {
    if (controls_) controls_->gameObject().SetActive(logic.UIEnabled);
}

// Turns screen pixels into rows: with rows of 36 units, 72 pixels are two rows at scale 1 and one
// row at scale 2. The result may leave the valid range until the next GUIDisplayLog clamps it.
void TestRemoteConfig::ScrollLogBy(float pixels) {
    // Dragging up pulls later lines into view, as on a touch screen.
    logic.scrollViewVector.y += pixels / (rowHeight_ * canvasScale_);
}
