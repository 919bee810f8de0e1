#pragma once
// Drawn lines whose width is given in screen pixels: a named list of 3D
// points, drawn either flat on the screen (just in front of the camera) or
// as a ribbon mesh in the world that is as wide as asked at the moment it
// was drawn. Geometry is built only on a redraw and kept; the renderer only
// copies it into the frame. A redraw recomputes just the last few points
// (endPointsUpdate), which is what a line grown by appending needs.
//
// End caps are named styles shared by every line: a body texture and a cap
// texture, the cap drawn past each end (mirrored at the start with Mirror).
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/render/Renderer.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace engine::lines {

enum class LineType { Continuous, Discrete };  // Discrete: points pair up as separate segments
enum class Joins { None, Weld };               // Weld: neighbouring segments share their corner
enum class EndCap { None, Front, Back, Both, Mirror };

struct EndCapStyle {
    std::string name;
    EndCap type = EndCap::None;
    std::shared_ptr<Texture> lineTexture;
    std::shared_ptr<Texture> capTexture;
};

// Copies the geometry a VectorLine built into each frame.
class VectorLineRenderer : public Renderer {
public:
    std::vector<Vertex2D> body;  // quads, four vertices each
    std::vector<Vertex2D> caps;
    std::shared_ptr<Texture> bodyTexture;
    std::shared_ptr<Texture> capTexture;
    void Emit(RenderContext& ctx) override;
};

class VectorLine {
public:
    static constexpr float kScreenDepthOffset = 0.01f;  // beyond the near plane, for the flat draw
    static constexpr float kWorldDepthBias = 0.05f;     // towards the camera, so a line lies over its surface

    VectorLine(std::string name, std::vector<Vector3> points, std::shared_ptr<Texture> texture, float widthPixels,
               LineType type = LineType::Continuous, Joins joins = Joins::Weld);
    ~VectorLine();
    VectorLine(const VectorLine&) = delete;
    VectorLine& operator=(const VectorLine&) = delete;

    // Registers (or replaces) a named cap style. Unknown types and missing
    // textures are logged and not registered.
    static bool SetEndCap(const std::string& name, EndCap type, std::shared_ptr<Texture> lineTexture,
                          std::shared_ptr<Texture> capTexture);
    static const EndCapStyle* FindEndCap(const std::string& name);
    static void RemoveEndCap(const std::string& name);

    // Destroys the line and its object and leaves the pointer empty.
    static void Destroy(std::unique_ptr<VectorLine>& line) { line.reset(); }

    std::vector<Vector3> points3;
    std::shared_ptr<Texture> texture;
    float lineWidth;  // pixels
    LineType lineType;
    Joins joins;
    int endPointsUpdate = 0;  // 0: every redraw rebuilds the whole line
    Ref<Camera> camera;       // empty: the main camera at the time of drawing

    const std::string& name() const { return name_; }
    // A named style, or "" for none. False (logged) for an unknown name.
    bool SetEndCapStyle(const std::string& capName);
    const std::string& endCap() const { return endCap_; }
    void SetColor(const Color& c);
    Color color() const { return color_; }
    void SetLayer(int layer);
    int layer() const;

    // Room for a line of `points` points (points, corners and quads), so
    // drawing it point by point allocates nothing; Clear keeps it.
    void Reserve(size_t points);
    void Clear() { points3.clear(); }
    void Append(const Vector3& p) { points3.push_back(p); }
    int pointCount() const { return int(points3.size()); }

    // Flat in screen space, just past the near plane.
    void Draw();
    // In the world: each vertex at its point's own depth.
    void Draw3D();

    // Along the drawn segments, in world units.
    float GetLength() const;
    // The point `distance` along the line, clamped to its ends.
    Vector3 GetPoint3D(float distance) const;

    GameObject* gameObject() const { return object_.get(); }
    const VectorLineRenderer* renderer() const { return renderer_.get(); }
    // Points whose geometry the last redraw recomputed, from the end.
    int lastRecomputed() const { return lastRecomputed_; }

private:
    enum class Mode { None, Screen, World };
    void Redraw(Mode mode);
    void BuildSegments(Mode mode);

    struct Corner {
        Vector2 screen;  // the point on screen
        float depth;     // its distance in front of the camera
        Vector2 left;    // welded corner offsets, pixels
        bool visible;
    };

    std::string name_;
    std::string endCap_;
    Color color_ = Color::White();
    Ref<GameObject> object_;
    Ref<VectorLineRenderer> renderer_;
    std::vector<Corner> corners_;
    Mode builtMode_ = Mode::None;
    Matrix4 builtView_{0.0f};
    int lastRecomputed_ = 0;
};

}  // namespace engine::lines
