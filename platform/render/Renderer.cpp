/*
 * Draws each frame by gathering the scene's shapes, blob shadows and particles once, then letting
 * every camera filter them by layer, sort them, group them into batches by mesh and draw the
 * batches with instanced calls. Install() builds one renderer per runtime and hooks DrawFrame() to
 * the Draw stage; the UI and a pending screenshot follow the cameras. Poses and limb turns are
 * worked into the instance matrices, so transforms are only read. Renderer::Gpu owns the GL
 * objects, so a context must be current from construction to destruction.
 */
#include "platform/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/model/Shape.h"
#include "platform/render/Camera.h"
#include "platform/render/GlApi.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/PngWriter.h"
#include "platform/render/PoseSource.h"
#include "platform/render/RenderError.h"
#include "platform/render/UiPainter.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiFont.h"
#include "platform/ui/UiScreen.h"

namespace gb {

namespace {

// Shapes are simple and smooth, so light is worked out per vertex: the fragment stage only
// interpolates, which keeps software rasterisers fast at full screen.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in float aCapSign;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
layout(location = 10) in vec4 iColor;
layout(location = 11) in float iStretch;
uniform mat4 uViewProjection;
uniform int uMode;          // 0: lit shape, 1: blob shadow
uniform vec3 uToLight;      // unit vector towards the light
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
out vec4 vColor;
out vec2 vLocal;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec3 p = aPosition + vec3(0.0, aCapSign * iStretch, 0.0);
  vLocal = aPosition.xz;
  if (uMode == 1) {
    vColor = iColor;
  } else {
    vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
    // Wrapped diffuse keeps the unlit side soft; a sky/ground ambient fills it.
    float diffuse = max((dot(n, uToLight) + 0.3) / 1.3, 0.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 linear = iColor.rgb * (ambient + uLightColor * diffuse);
    vColor = vec4(pow(clamp(linear, 0.0, 1.0), vec3(1.0 / 2.2)), iColor.a);
  }
  gl_Position = uViewProjection * (model * vec4(p, 1.0));
}
)";

// vLocal runs from -0.5 to 0.5 across the shadow quad, so r is 1 at the middle of an edge and
// about 1.41 in a corner. Darkness is full up to r = 0.35 and gone from r = 1, which leaves a
// round spot without a visible square.
constexpr const char* kFragmentShader = R"(#version 330 core
in vec4 vColor;
in vec2 vLocal;
uniform int uMode;
out vec4 fragColor;
void main() {
  if (uMode == 1) {
    float r = length(vLocal) * 2.0;
    fragColor = vec4(0.0, 0.0, 0.0, vColor.a * (1.0 - smoothstep(0.35, 1.0, r)));
  } else {
    fragColor = vColor;
  }
}
)";

// One drawn instance: model matrix, normal matrix, colour and capsule stretch.
struct Instance {
  // Field order is the vertex layout: BindInstances() reads the model at float 0, the normal
  // matrix at 16, the colour at 25 and the stretch at 29.
  std::array<float, 16> model;
  std::array<float, 9> normal;
  std::array<float, 4> color;
  float stretch;
};
constexpr int kInstanceFloats = 30;
static_assert(sizeof(Instance) == kInstanceFloats * sizeof(float));

// Shape kinds, cast to int, serve as mesh indices 0 to 3, so this must grow with Shape::Kind.
constexpr int kKindCount = 4;
constexpr int kQuadMesh = kKindCount;  // index of the blob shadow quad

struct DrawItem {
  int mesh;
  Instance instance;
  std::uint32_t layerBit;
  bool transparent;
  Vec3 center;
};

// The inverse transpose keeps normals perpendicular under uneven scale: stretching X by 2 scales a
// normal's X by 0.5, and the shader normalises the result. The model matrix must be invertible, so
// GatherItems() drops collapsed shapes first.
Instance MakeInstance(const Mat4& model, const Vec4& color, float stretch) {
  Instance inst{};
  std::copy_n(glm::value_ptr(model), 16, inst.model.begin());
  glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
  std::copy_n(glm::value_ptr(normal), 9, inst.normal.begin());
  inst.color = {color.r, color.g, color.b, color.a};
  inst.stretch = stretch;
  return inst;
}

// Applies the vertex shader's 1/2.2 curve on the CPU, so a cleared background is encoded like the
// shapes; 0.5 becomes about 0.73. Clamping first keeps pow away from negative bases, which would
// give NaN.
Vec3 Gamma(const Vec3& linear) {
  return {std::pow(std::clamp(linear.r, 0.0f, 1.0f), 1 / 2.2f), std::pow(std::clamp(linear.g, 0.0f, 1.0f), 1 / 2.2f),
          std::pow(std::clamp(linear.b, 0.0f, 1.0f), 1 / 2.2f)};
}

struct Batch {
  int mesh;
  std::size_t first;
  std::size_t count;
  bool shadow;
  bool blended;
};

// Everything drawn this frame, gathered once; each camera filters it by layer.
struct FrameItems {
  std::vector<DrawItem> items;
  std::vector<DrawItem> shadows;
};

FrameItems GatherItems(SceneManager& scenes, const RenderSettings& settings, RenderStats& stats) {
  FrameItems frame;
  std::unordered_map<const Transform*, const PoseSource*> poseOwner;
  // Finds the nearest active PoseSource at or above a transform, or null. Every node walked
  // remembers the answer, null included, so a second shape under the same arm stops at the arm
  // instead of climbing to the root.
  auto findPose = [&](const Transform* t) {
    std::vector<const Transform*> walked;
    const PoseSource* found = nullptr;
    for (const Transform* cur = t; cur; cur = cur->parent()) {
      if (auto it = poseOwner.find(cur); it != poseOwner.end()) {
        found = it->second;
        break;
      }
      walked.push_back(cur);
      auto* source = cur->gameObject()->GetComponent<PoseSource>();
      if (source && source->isActiveAndEnabled()) {
        found = source;
        break;
      }
    }
    for (const Transform* w : walked) poseOwner[w] = found;
    return found;
  };

  // Each swinging limb as a world-space turn about its node.
  std::unordered_map<const Transform*, Mat4> limbTurns;
  for (const PoseSource* source : scenes.FindObjectsOfType<PoseSource>()) {
    if (!source->isActiveAndEnabled()) continue;
    for (const PoseSource::LimbPose& limb : source->limbPoses()) {
      const Transform* node = limb.node.get();
      if (!node) continue;  // destroyed since it was posed
      Mat4 pivot = node->localToWorldMatrix();
      // Read right to left: moves a world-space point into the node's space, turns it there and
      // moves it back, so the node's own origin stays fixed. For a node at (0, 2, 0), the point
      // (0, 2, 0) does not move.
      limbTurns[node] = pivot * glm::mat4_cast(limb.rotation) * glm::inverse(pivot);
    }
  }

  for (Shape* shape : scenes.FindObjectsOfType<Shape>()) {
    if (!shape->isActiveAndEnabled()) continue;
    GameObject* object = shape->gameObject();
    const Transform* t = object->transform();
    Mat4 world = t->localToWorldMatrix();
    ModelPose pose;
    if (const PoseSource* source = findPose(t)) {
      pose = source->pose();
      if (!limbTurns.empty()) {
        // Limbs between the shape and the posed object turn it about their pivots, the
        // innermost first.
        for (const Transform* cur = t; cur && cur != source->transform(); cur = cur->parent()) {
          // Each turn was built from the unposed hierarchy, so applying an elbow's before the
          // shoulder's lets the shoulder carry the already bent forearm. The other order would
          // bend the elbow about a point the arm has left.
          if (auto it = limbTurns.find(cur); it != limbTurns.end()) world = it->second * world;
        }
      }
      Mat4 pivot = source->transform()->localToWorldMatrix();
      // The whole-model pose goes on last, in the posed object's own space, so limbs move along
      // with it.
      world = pivot * pose.Matrix() * glm::inverse(pivot) * world;
    }
    Vec3 size = shape->size;
    Vec3 scale = size;
    float stretch = 0;
    // A tall capsule scales its Y by the narrower width d and pushes the halves apart, so the caps
    // are not drawn out. Size (1, 3, 1) gives d = 1 and stretch = (3 - 1) * 0.5 / 1 = 1, so the
    // tips go from 0.5 to 1.5 and the height is 3. Dividing by d offsets the model scale, which
    // the shader applies after the stretch. A capsule no taller than d is just a squashed sphere.
    if (shape->kind == Shape::Kind::Capsule) {
      float d = std::min(size.x, size.z);
      if (size.y > d && d > 0) {
        scale = Vec3(size.x, d, size.z);
        stretch = (size.y - d) * 0.5f / d;
      }
    }
    Mat4 model = world * glm::translate(Mat4(1), shape->offset) * glm::scale(Mat4(1), scale);
    // Also keeps a singular matrix away from the inverse in MakeInstance(). The determinant is a
    // volume, so a uniform scale of 0.0005 gives 1.25e-10 and is dropped.
    if (std::abs(glm::determinant(glm::mat3(model))) < 1e-9f) continue;  // shrunk to nothing
    float highlight = std::clamp(std::max(shape->highlight, pose.highlight), 0.0f, 1.0f);
    Vec4 color = glm::mix(shape->color, shape->highlightColor, highlight);
    // mix() has blended alpha too; this puts back the shape's own, so highlighting never changes
    // opacity.
    color.a = shape->color.a * pose.alpha;
    if (color.a <= 0.002f) continue;
    // Masking with 31 keeps the shift within 32 bits, so layer 33 shares the bit of layer 1. The
    // matrix's last column is the shape's centre, because unit meshes are centred on the origin.
    DrawItem item{static_cast<int>(shape->kind), MakeInstance(model, color, stretch), 1u << (object->layer() & 31),
                  color.a < 0.999f, Vec3(model[3])};
    frame.items.push_back(item);
    ++stats.shapes;

    if (settings.blobShadows && shape->castShadow && !item.transparent) {
      // The height below takes the stretch into account, since the caps move inside the shader and
      // not in the matrix: for an upright unit shape a stretch of 1 makes the half height 0.5 * 3
      // = 1.5.
      glm::mat3 m(model);
      // Half extents of the unit box under the model matrix, as an axis-aligned box.
      float halfHeight = 0.5f * (std::abs(m[0].y) + std::abs(m[1].y) * (1 + 2 * stretch) + std::abs(m[2].y));
      float halfX = 0.5f * (std::abs(m[0].x) + std::abs(m[1].x) + std::abs(m[2].x));
      float halfZ = 0.5f * (std::abs(m[0].z) + std::abs(m[1].z) + std::abs(m[2].z));
      float above = item.center.y - halfHeight - settings.shadowPlaneHeight;
      if (above < -0.05f) continue;  // resting in or under the ground
      // With a gap of 1.5 the shadow has half its strength and a radius of 1.15 + 0.15 = 1.3 times
      // the wider half extent; from 3 up it has faded out.
      float fade = 1 - std::clamp(above / 3.0f, 0.0f, 1.0f);
      float radius = std::max(halfX, halfZ) * (1.15f + 0.1f * std::max(above, 0.0f));
      // Lifted by 0.01 so the quad does not fight in the depth test with ground lying at the
      // plane's height.
      Mat4 quad = glm::translate(Mat4(1), Vec3(item.center.x, settings.shadowPlaneHeight + 0.01f, item.center.z)) *
                  glm::scale(Mat4(1), Vec3(radius * 2, 1, radius * 2));
      frame.shadows.push_back({kQuadMesh, MakeInstance(quad, Vec4(0, 0, 0, settings.shadowStrength * fade), 0),
                               item.layerBit, true, item.center});
      ++stats.shadows;
    }
  }
  for (ParticleBurst* burst : scenes.FindObjectsOfType<ParticleBurst>()) {
    if (!burst->isActiveAndEnabled()) continue;
    std::uint32_t layerBit = 1u << (burst->gameObject()->layer() & 31);
    for (const Particle& p : burst->Particles()) {
      if (p.size <= 0 || p.color.a <= 0.002f) continue;
      Mat4 model = glm::translate(Mat4(1), p.position) * glm::scale(Mat4(1), Vec3(p.size));
      frame.items.push_back(
          {static_cast<int>(burst->kind), MakeInstance(model, p.color, 0), layerBit, p.color.a < 0.999f, p.position});
      ++stats.particles;
    }
  }

  return frame;
}

}  // namespace

// Owns the renderer's GL objects. Names start at 0, meaning not created, so the destructor can
// clean up after a constructor that threw halfway; if Load() itself failed, no name is set and no
// null function pointer is called.
struct Renderer::Gpu {
  GlApi gl;
  GLuint program = 0;
  GLint uViewProjection = -1, uMode = -1, uToLight = -1, uLightColor = -1, uAmbientSky = -1, uAmbientGround = -1;
  struct Mesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
  };
  std::array<Mesh, kKindCount + 1> meshes{};
  GLuint instanceBuffer = 0;
  std::unique_ptr<UiPainter> ui;

  ~Gpu() {
    ui.reset();
    for (Mesh& m : meshes) {
      if (m.vao) gl.DeleteVertexArrays(1, &m.vao);
      if (m.vbo) gl.DeleteBuffers(1, &m.vbo);
      if (m.ebo) gl.DeleteBuffers(1, &m.ebo);
    }
    if (instanceBuffer) gl.DeleteBuffers(1, &instanceBuffer);
    if (program) gl.DeleteProgram(program);
  }

  GLuint Compile(GLenum type, const char* source, const char* what) {
    GLuint shader = gl.CreateShader(type);
    gl.ShaderSource(shader, 1, &source, nullptr);
    gl.CompileShader(shader);
    GLint ok = 0;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char log[1024] = {};
      gl.GetShaderInfoLog(shader, sizeof log, nullptr, log);
      gl.DeleteShader(shader);
      throw RenderError(std::string("The ") + what + " shader does not compile: " + log);
    }
    return shader;
  }

  void BuildProgram() {
    GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader, "vertex");
    GLuint fs = 0;
    try {
      fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader, "fragment");
    } catch (...) {
      gl.DeleteShader(vs);
      throw;
    }
    program = gl.CreateProgram();
    gl.AttachShader(program, vs);
    gl.AttachShader(program, fs);
    gl.LinkProgram(program);
    // Shaders attached to a program are only marked for deletion and go when the program does. If
    // linking fails, the program's name stays in the member and the destructor deletes it.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = 0;
    gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[1024] = {};
      gl.GetProgramInfoLog(program, sizeof log, nullptr, log);
      throw RenderError(std::string("The shape shader does not link: ") + log);
    }
    uViewProjection = gl.GetUniformLocation(program, "uViewProjection");
    uMode = gl.GetUniformLocation(program, "uMode");
    uToLight = gl.GetUniformLocation(program, "uToLight");
    uLightColor = gl.GetUniformLocation(program, "uLightColor");
    uAmbientSky = gl.GetUniformLocation(program, "uAmbientSky");
    uAmbientGround = gl.GetUniformLocation(program, "uAmbientGround");
  }

  void Upload(Mesh& mesh, const MeshData& data) {
    gl.GenVertexArrays(1, &mesh.vao);
    gl.GenBuffers(1, &mesh.vbo);
    gl.GenBuffers(1, &mesh.ebo);
    gl.BindVertexArray(mesh.vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                  data.vertices.data(), GL_STATIC_DRAW);
    // The vertex array records the index buffer binding, so this must happen while mesh.vao is
    // bound.
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ebo);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                  data.indices.data(), GL_STATIC_DRAW);
    auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, capSign)));
    // Locations 3 to 11 advance once per instance instead of once per vertex. Their pointers are
    // left unset here, because BindInstances() sets them anew for each batch.
    for (GLuint loc = 3; loc <= 11; ++loc) {
      gl.EnableVertexAttribArray(loc);
      gl.VertexAttribDivisor(loc, 1);
    }
    mesh.indexCount = static_cast<GLsizei>(data.indices.size());
    gl.BindVertexArray(0);
  }

  // Clears and draws one camera's viewport; false when the viewport is empty.
  // `instances` and `batches` are scratch space kept between cameras.
  bool DrawCamera(const Camera& camera, const FrameItems& frame, std::vector<Instance>& instances,
                  std::vector<Batch>& batches, RenderStats& stats) {
    Rect r = camera.pixelRect();
    // Rounds the edges, not the size, so neighbouring viewports meet without a gap: splitting 1001
    // pixels in half puts the shared edge at 501, giving widths of 501 and 500.
    int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
    int x1 = static_cast<int>(std::lround(r.x + r.width)), y1 = static_cast<int>(std::lround(r.y + r.height));
    if (x1 - x0 < 1 || y1 - y0 < 1) return false;
    gl.Viewport(x0, y0, x1 - x0, y1 - y0);
    gl.Scissor(x0, y0, x1 - x0, y1 - y0);
    // glClear ignores the viewport, so the scissor keeps it inside this camera's rectangle.
    gl.Enable(GL_SCISSOR_TEST);
    // Clearing depth obeys the depth mask, which a blended batch of the previous camera leaves
    // off.
    gl.DepthMask(GL_TRUE);
    if (camera.clearFlags() == Camera::ClearFlags::SolidColor) {
      Vec3 c = Gamma(Vec3(camera.backgroundColor()));
      gl.ClearColor(c.r, c.g, c.b, 1);
      gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (camera.clearFlags() == Camera::ClearFlags::Depth) {
      gl.Clear(GL_DEPTH_BUFFER_BIT);
    }

    std::uint32_t mask = camera.cullingMask();
    Mat4 viewProjection = camera.viewProjectionMatrix();
    Mat4 view = camera.worldToCameraMatrix();
    instances.clear();
    batches.clear();
    // Opaque shapes, one batch per mesh, nearest first so hidden surfaces fail the depth test
    // before they are shaded.
    std::vector<std::pair<float, const DrawItem*>> opaque;
    for (const DrawItem& item : frame.items) {
      if (!item.transparent && (item.layerBit & mask)) opaque.push_back({(view * Vec4(item.center, 1)).z, &item});
    }
    std::stable_sort(opaque.begin(), opaque.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (int mesh = 0; mesh < kKindCount; ++mesh) {
      std::size_t first = instances.size();
      for (const auto& entry : opaque) {
        if (entry.second->mesh == mesh) instances.push_back(entry.second->instance);
      }
      if (instances.size() > first) batches.push_back({mesh, first, instances.size() - first, false, false});
    }
    // Shadows, then transparent shapes from far to near in runs of one mesh.
    {
      // Placed after the opaque batches so shadows blend over the ground already drawn and are
      // hidden by shapes in front.
      std::size_t first = instances.size();
      for (const DrawItem& item : frame.shadows) {
        if (item.layerBit & mask) instances.push_back(item.instance);
      }
      if (instances.size() > first) batches.push_back({kQuadMesh, first, instances.size() - first, true, true});
    }
    std::vector<std::pair<float, const DrawItem*>> blended;
    for (const DrawItem& item : frame.items) {
      if (item.transparent && (item.layerBit & mask)) blended.push_back({(view * Vec4(item.center, 1)).z, &item});
    }
    std::stable_sort(blended.begin(), blended.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& entry : blended) {
      const DrawItem* item = entry.second;
      // Only the last batch may grow, since joining an earlier one would break the depth order:
      // sphere, sphere, box, sphere makes three batches.
      bool extend =
          !batches.empty() && !batches.back().shadow && batches.back().mesh == item->mesh && batches.back().blended;
      instances.push_back(item->instance);
      if (extend) {
        ++batches.back().count;
      } else {
        batches.push_back({item->mesh, instances.size() - 1, 1, false, true});
      }
    }
    if (instances.empty()) return true;

    gl.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(),
                  GL_STREAM_DRAW);
    gl.UniformMatrix4fv(uViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    gl.Enable(GL_DEPTH_TEST);
    for (const Batch& batch : batches) {
      if (batch.shadow) {
        gl.Uniform1i(uMode, 1);
        gl.Disable(GL_CULL_FACE);
      } else {
        gl.Uniform1i(uMode, 0);
        gl.Enable(GL_CULL_FACE);
      }
      if (batch.blended) {
        gl.Enable(GL_BLEND);
        // Blended surfaces are tested against depth but do not write it, so they never hide one
        // another.
        gl.DepthMask(GL_FALSE);
      } else {
        gl.Disable(GL_BLEND);
        gl.DepthMask(GL_TRUE);
      }
      Mesh& mesh = meshes[batch.mesh];
      gl.BindVertexArray(mesh.vao);
      BindInstances(batch.first);
      gl.DrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                               static_cast<GLsizei>(batch.count));
      ++stats.drawCalls;
    }
    gl.BindVertexArray(0);
    return true;
  }

  // Points the instance attributes of the bound mesh at instances from `first` on.
  void BindInstances(std::size_t first) {
    // OpenGL 3.3 has no draw call with a first instance, so the attribute pointers are moved
    // instead. The buffer must be bound first, because each pointer captures the current binding.
    // With 120 bytes per instance, first = 2 gives base 240 and puts the colour at 240 + 25 * 4 =
    // 340.
    gl.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    auto stride = static_cast<GLsizei>(sizeof(Instance));
    std::size_t base = first * sizeof(Instance);
    auto at = [&](std::size_t floatOffset) { return reinterpret_cast<void*>(base + floatOffset * sizeof(float)); };
    for (GLuint c = 0; c < 4; ++c) gl.VertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride, at(c * 4));
    for (GLuint c = 0; c < 3; ++c) gl.VertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride, at(16 + c * 3));
    gl.VertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(25));
    gl.VertexAttribPointer(11, 1, GL_FLOAT, GL_FALSE, stride, at(29));
  }
};

namespace {
struct RendererSlot {
  std::unique_ptr<Renderer> renderer;
};
}  // namespace

// Returns the existing renderer when there is one. A throw after the slot was created leaves it
// empty, so a later call can try again.
Renderer& Renderer::Install() {
  Runtime& runtime = Runtime::Current();
  if (runtime.options().headless) throw RenderError("A headless runtime draws nothing; no renderer was installed");
  // The UI font must outlive the renderer, whose ImGui context shares its atlas: slots are freed
  // in reverse order of creation, so the font's slot is created first.
  UiFont::atlas();
  auto& slot = runtime.Slot<RendererSlot>();
  if (slot.renderer) return *slot.renderer;
  if (!SDL_GL_GetCurrentContext()) throw RenderError("No OpenGL context is current; open the window first");
  std::unique_ptr<Renderer> renderer(new Renderer());
  Renderer* raw = renderer.get();
  raw->_runtime = &runtime;
  // The hook holds a plain pointer to the renderer, so the destructor has to remove it.
  raw->_hook = runtime.AddFrameHook(FrameStage::Draw, [raw] { raw->DrawFrame(); });
  slot.renderer = std::move(renderer);
  return *raw;
}

// Checks for the slot first so that asking does not create it; the result is also null when the
// slot is empty after Uninstall() or a failed Install().
Renderer* Renderer::Current() {
  Runtime* runtime = Runtime::CurrentOrNull();
  if (!runtime || !runtime->HasSlot<RendererSlot>()) return nullptr;
  return runtime->Slot<RendererSlot>().renderer.get();
}

// Destroys the renderer but keeps its slot, so Install() can fill it again. The GL objects are
// deleted here, so the context must still be current.
void Renderer::Uninstall() {
  Runtime* runtime = Runtime::CurrentOrNull();
  if (!runtime || !runtime->HasSlot<RendererSlot>()) return;
  runtime->Slot<RendererSlot>().renderer.reset();
}

// Load() comes first because every later step calls through the table. A throw here still destroys
// _gpu, which deletes what was made so far.
Renderer::Renderer() : _gpu(std::make_unique<Gpu>()) {
  Gpu& g = *_gpu;
  g.gl.Load();
  g.BuildProgram();
  for (int k = 0; k < kKindCount; ++k) g.Upload(g.meshes[k], MeshFactory::ForKind(static_cast<Shape::Kind>(k)));
  g.Upload(g.meshes[kQuadMesh], MeshFactory::GroundQuad());
  g.gl.GenBuffers(1, &g.instanceBuffer);
  g.ui = std::make_unique<UiPainter>(g.gl);
  const auto* version = reinterpret_cast<const char*>(g.gl.GetString(GL_VERSION));
  const auto* device = reinterpret_cast<const char*>(g.gl.GetString(GL_RENDERER));
  Log::Info(std::string("Renderer ready: OpenGL ") + (version ? version : "?") + " on " + (device ? device : "?"));
}

Renderer::~Renderer() {
  if (_runtime && _hook) _runtime->RemoveFrameHook(_hook);
}

void Renderer::DrawFrame() {
  Gpu& g = *_gpu;
  GlApi& gl = g.gl;
  _stats = {};
  SceneManager& scenes = Runtime::Current().scenes();
  int screenW = static_cast<int>(UiScreen::width());
  int screenH = static_cast<int>(UiScreen::height());

  FrameItems frame = GatherItems(scenes, _settings, _stats);

  // The light: the first active directional light, else a soft light from above and behind.
  Vec3 toLight = glm::normalize(Vec3(-0.3f, 1.0f, -0.45f));
  Vec3 lightColor(0.95f, 0.93f, 0.88f);
  for (Light* light : scenes.FindObjectsOfType<Light>()) {
    if (!light->isActiveAndEnabled()) continue;
    toLight = -light->transform()->forward();
    lightColor = light->color * light->intensity;
    break;
  }

  gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl.Viewport(0, 0, screenW, screenH);
  // Without this the clear would stay inside a leftover scissor rectangle; areas no camera covers
  // must turn black.
  gl.Disable(GL_SCISSOR_TEST);
  gl.ClearColor(0, 0, 0, 1);
  gl.DepthMask(GL_TRUE);
  gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  gl.UseProgram(g.program);
  gl.Uniform3fv(g.uToLight, 1, glm::value_ptr(toLight));
  gl.Uniform3fv(g.uLightColor, 1, glm::value_ptr(lightColor));
  gl.Uniform3fv(g.uAmbientSky, 1, glm::value_ptr(_settings.ambientSky));
  gl.Uniform3fv(g.uAmbientGround, 1, glm::value_ptr(_settings.ambientGround));
  // Engine space is left-handed and the view flips Z, so outward faces wind clockwise on screen.
  gl.FrontFace(GL_CW);
  gl.CullFace(GL_BACK);
  gl.DepthFunc(GL_LESS);
  gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

  std::vector<Instance> instances;
  std::vector<Batch> batches;
  for (Camera* camera : Camera::allCameras()) {
    if (g.DrawCamera(*camera, frame, instances, batches, _stats)) ++_stats.cameras;
  }
  // Undoes the state the cameras set, so the UI pass starts without scissor, depth test, culling
  // or blending.
  gl.Disable(GL_SCISSOR_TEST);
  gl.Disable(GL_DEPTH_TEST);
  gl.Disable(GL_CULL_FACE);
  gl.Disable(GL_BLEND);
  gl.DepthMask(GL_TRUE);
  gl.UseProgram(0);

  if (_settings.drawUi) {
    UiDrawList list = UiDrawList::Build();
    if (!list.empty()) DrawUi(list);
  }
  if (GLenum error = gl.GetError(); error != GL_NO_ERROR && !_glErrorReported) {
    // Once: a broken call repeats every frame.
    _glErrorReported = true;
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", error);
    Log::Error(std::string("OpenGL error ") + code + " while drawing a frame");
  }

  if (_pendingScreenshot) {
    std::filesystem::path path = std::move(*_pendingScreenshot);
    // Cleared before the attempt, so a failed write is logged once and not retried every frame.
    // Coming after DrawUi(), the picture includes the UI.
    _pendingScreenshot.reset();
    try {
      SaveScreenshot(path);
      _screenshotsWritten.push_back(path);
      Log::Info("Screenshot written to " + path.string());
    } catch (const std::exception& e) {
      Log::Error(e.what());
    }
  }
}

void Renderer::DrawUi(const UiDrawList& list) {
  _gpu->gl.Viewport(0, 0, static_cast<int>(UiScreen::width()), static_cast<int>(UiScreen::height()));
  _gpu->ui->Draw(list, UiScreen::size());
}

// Flips the picture, since OpenGL delivers rows from the bottom and PixelBuffer keeps them from
// the top.
PixelBuffer Renderer::ReadBackBuffer() {
  GlApi& gl = _gpu->gl;
  int w = static_cast<int>(UiScreen::width());
  int h = static_cast<int>(UiScreen::height());
  PixelBuffer bottomUp(w, h, 3);
  gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl.ReadBuffer(GL_BACK);
  // Rows are packed without padding: at width 5 a row is 15 bytes, and the default alignment of 4
  // would space rows 16 bytes apart and overrun the buffer.
  gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl.ReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.pixels.data());
  PixelBuffer image(w, h, 3);
  std::size_t row = static_cast<std::size_t>(w) * 3;
  for (int y = 0; y < h; ++y) {
    std::copy_n(bottomUp.pixels.data() + row * (h - 1 - y), row, image.pixels.data() + row * y);
  }
  return image;
}

// A failed write throws; DrawFrame() catches and logs it for queued screenshots.
void Renderer::SaveScreenshot(const std::filesystem::path& path) { PngWriter::Write(path, ReadBackBuffer()); }

}  // namespace gb
