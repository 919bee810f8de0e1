#pragma once
// A ribbon through a list of points, with round caps, drawn facing the camera
// (or in the object's x-y plane): drawn lines, ropes, trails.
#include <memory>
#include <vector>

#include "platform/render/Renderer.h"

namespace engine {

enum class LineAlignment { View, TransformZ };
enum class LineTextureMode { Stretch, Tile };

class LineRenderer : public Renderer {
public:
    std::vector<Vector3> positions;
    bool useWorldSpace = true;  // false: positions are local to the object
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    std::shared_ptr<Texture> texture;  // across: v 0..1; along: u by textureMode
    LineTextureMode textureMode = LineTextureMode::Stretch;
    LineAlignment alignment = LineAlignment::View;
    int numCapVertices = 6;  // 0: square ends

    int positionCount() const { return int(positions.size()); }
    void SetPositions(std::vector<Vector3> points) { positions = std::move(points); }
    void AddPosition(const Vector3& p) { positions.push_back(p); }
    Vector3 GetPosition(int index) const;

    // Sum of segment lengths, in the space of `positions`.
    float GetTotalLength() const;
    // The point `distance` along the line, clamped to its ends.
    Vector3 GetPointAtDistance(float distance) const;
    // Unit direction of the line at `distance` (zero for fewer than two points).
    Vector3 GetDirectionAtDistance(float distance) const;

    void Emit(RenderContext& ctx) override;

private:
    std::vector<float> cumulative_;
};

}  // namespace engine
