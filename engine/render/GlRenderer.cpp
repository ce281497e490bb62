/*
 * Draws a frame with OpenGL: scene views with their particles and helper lines, then the
 * interface, from plain lists handed in by the caller. A frame runs BeginFrame, any number of
 * DrawView and DrawUi calls, optionally ReadPixels, then EndFrame, which swaps the window. GL
 * copies of meshes, textures and render targets are made the first time a draw needs them, kept in
 * maps by id, rebuilt when the source's version or size changes and dropped in BeginFrame once
 * their source is gone. The Impl struct holds this shared state, including the still owed clear to
 * black, which must be settled before anything reads or shows the screen. GL state such as the
 * scissor test and depth mask carries over between calls, so each pass sets what it relies on.
 */
#include "engine/render/GlRenderer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/render/GlApi.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Window.h"

namespace vantora {

namespace {

// ---- shaders -------------------------------------------------------------------------------

constexpr const char* kGradeGlsl = R"(
uniform float u_gradeSaturation;
uniform vec3 u_gradeMultiply;
uniform float u_gradeLift;
vec3 Grade(vec3 c) {
    float l = dot(c, vec3(0.299, 0.587, 0.114));
    c = mix(vec3(l), c, u_gradeSaturation) + vec3(u_gradeLift);
    return c * u_gradeMultiply;
}
)";

// Every scene shader starts with this: attributes, the shared uniforms and the grade.
constexpr const char* kVsCommon = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_viewProjection;
uniform mat4 u_model;
uniform mat3 u_normalMatrix;
uniform vec4 u_tint;
out vec2 v_uv;
out vec4 v_color;
)";

// Lighting and the grade are affine in the colour, so for these flat-shaded models they
// are exact per vertex; fragments only interpolate. Software rasterisers thank us.
constexpr const char* kLitVs = R"(
uniform vec3 u_lightDirection;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform vec3 u_emission;
uniform float u_blink;
uniform float u_time;
void main() {
    gl_Position = u_viewProjection * (u_model * vec4(a_position, 1.0));
    vec3 n = normalize(u_normalMatrix * a_normal);
    float diffuse = max(dot(n, -u_lightDirection), 0.0);
    vec4 base = a_color * u_tint;
    vec3 lit = base.rgb * (u_ambient + u_lightColor * diffuse);
    float pulse = u_blink > 0.5 ? step(0.5, fract(u_time * 1.5)) : 1.0;
    lit += u_emission * pulse;
    v_color = vec4(Grade(lit), base.a);
    v_uv = a_uv;
}
)";

// Grading here instead of per pixel works because colour comes from vertex and tint alone, with no
// texture to multiply in later. The constructor pairs this stage with the pass-through fragment
// shader for unlit materials.
constexpr const char* kGradedVs = R"(
void main() {
    gl_Position = u_viewProjection * (u_model * vec4(a_position, 1.0));
    vec4 c = a_color * u_tint;
    v_color = vec4(Grade(c.rgb), c.a);
    v_uv = a_uv;
}
)";

// Passes the colour on ungraded, because the fragment stage still multiplies it by the texture and
// grades the product. Grading here as well would apply the grade twice.
constexpr const char* kSpriteVs = R"(
void main() {
    gl_Position = u_viewProjection * (u_model * vec4(a_position, 1.0));
    v_color = a_color * u_tint;
    v_uv = a_uv;
}
)";

// Shared by the lit, unlit and plain interface programs, whose vertex stages have already finished
// the colour. It has no sampler, so texture lookups cost nothing here.
constexpr const char* kPassFs = R"(
in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;
void main() { fragColor = v_color; }
)";

// The distance is a fraction of u_viewDistance: a vertex with uv (0.3, 0.4) has length 0.5, times
// 20 gives 10 units, and with a view distance of 20 that is 0.5. The lower bound of 0.001 keeps a
// zero view distance from dividing by zero. A mesh drawn with this shader must therefore store
// local x and z divided by 20 in its uv.
constexpr const char* kFanVs = R"(
uniform float u_viewDistance;
out float v_distance;
// Texture coordinates are local x and z over this length.
const float kUvLength = 20.0;
void main() {
    gl_Position = u_viewProjection * (u_model * vec4(a_position, 1.0));
    vec4 c = a_color * u_tint;
    v_color = vec4(Grade(c.rgb), c.a);
    v_uv = a_uv;
    // Fraction of the range from the fan's origin. A fan's triangles all start at the origin,
    // so interpolating it across them is as good as measuring per pixel (and much cheaper).
    v_distance = length(a_uv) * kUvLength / max(u_viewDistance, 0.001);
}
)";

// Worked values of the fade: 0.75 at the owner, 0.5 halfway, 0.30 at 0.9 of the range, then up to
// 0.45 at the rim as the smoothstep adds its 0.2. It scales only alpha, so the graded colour is
// left alone.
constexpr const char* kFanFs = R"(
in vec2 v_uv;
in vec4 v_color;
in float v_distance;
out vec4 fragColor;
void main() {
    float d = v_distance;
    // Strong near the owner, fading toward the rim, with a brighter band at the very edge.
    float fade = mix(0.75, 0.25, clamp(d, 0.0, 1.0)) + 0.2 * smoothstep(0.9, 1.0, d);
    fragColor = vec4(v_color.rgb, v_color.a * fade);
}
)";

// With u_round set, the texel is replaced by a soft white disc: r is 0 in the centre and 1 at the
// middle of an edge, so alpha stays 1 up to 0.55, is 0.5 at 0.775 and 0 from 1 outward, corners
// included. The disc uses the unflipped v_uv, which makes no difference as it is symmetric.
// Fragments with alpha below 0.004, about one step of an 8-bit channel, are discarded before
// grading.
constexpr const char* kSpriteFs = R"(
in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;
uniform sampler2D u_texture;
uniform float u_round;
uniform float u_flipV;
void main() {
    // v = 0 is the image's bottom edge; interface textures are stored top row first.
    vec2 uv = vec2(v_uv.x, u_flipV > 0.5 ? 1.0 - v_uv.y : v_uv.y);
    vec4 t = texture(u_texture, uv);
    if (u_round > 0.5) {
        float r = length(v_uv - vec2(0.5)) * 2.0;
        t = vec4(1.0, 1.0, 1.0, 1.0 - smoothstep(0.55, 1.0, r));
    }
    vec4 c = t * v_color;
    if (c.a < 0.004) discard;
    fragColor = vec4(Grade(c.rgb), c.a);
}
)";

// Maps interface pixels to clip space with y running upward: on a 540 by 960 screen, (0, 0)
// becomes (-1, -1) and (270, 480) becomes (0, 0). The locations 0, 2 and 3 match SetupQuadLayout;
// a_position takes only x and y of the three floats stored there. No grade is applied, so the
// scene's colour settings leave the interface as it is.
constexpr const char* kUiVs = R"(
layout(location = 0) in vec2 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
    gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
    v_uv = a_uv;
    v_color = a_color;
}
)";

// The vertex colour multiplies the texel, so white vertices show an image unchanged and the white
// texel shows the plain vertex colour.
constexpr const char* kUiFs = R"(
in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;
uniform sampler2D u_texture;
void main() { fragColor = texture(u_texture, v_uv) * v_color; }
)";

// Quads without an image: the same colour as sampling the white texel, without the sampling.
constexpr const char* kUiSolidFs = kPassFs;

// Helper lines arrive already in clip space (widened to their pixel width on the CPU).
constexpr const char* kLineVs = R"(
layout(location = 0) in vec4 a_clip;
layout(location = 3) in vec4 a_color;
out vec4 v_color;
void main() {
    gl_Position = a_clip;
    v_color = a_color;
}
)";

// Does the same as the pass-through shader but declares no v_uv, since the line vertex stage puts
// out only a colour.
constexpr const char* kLineFs = R"(
in vec4 v_color;
out vec4 fragColor;
void main() { fragColor = v_color; }
)";

// Returns the shader object, or 0 after logging the driver's message under the name `what`. The
// caller owns the result and must delete it; a failed shader is already deleted here.
GLuint Compile(GLenum type, const std::string& source, const char* what) {
    GLuint s = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error(std::string("GlRenderer: shader '") + what + "' failed to compile: " + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Both stages are compiled before either result is tested, so one run logs the errors of both.
// Returns 0 on any failure, with nothing left allocated; otherwise the caller owns the program.
GLuint Link(const std::string& vs, const std::string& fs, const char* what) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, what);
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, what);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion here and go away together with the program, so
    // neither the success path nor the failed link below has to track them.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::Error(std::string("GlRenderer: shader '") + what + "' failed to link: " + log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// A scene program and the locations of every uniform any scene shader may use (-1 when unused).
struct Program {
    // Stays 0 when the program failed to build; Draw and DrawView test this and skip it.
    GLuint id = 0;
    GLint viewProjection = -1, model = -1, normalMatrix = -1, tint = -1;
    GLint lightDirection = -1, lightColor = -1, ambient = -1, emission = -1, blink = -1, time = -1;
    GLint viewDistance = -1, texture = -1, round = -1, flipV = -1;
    GLint gradeSaturation = -1, gradeMultiply = -1, gradeLift = -1;

    // Needs a linked program in `id`, as locations are settled by linking. Names the GLSL compiler
    // dropped as unused come back as -1. GL ignores uniform calls on location -1, so the `>= 0`
    // tests elsewhere only save the work of computing a value.
    void Locate() {
        auto L = [&](const char* n) { return glGetUniformLocation(id, n); };
        viewProjection = L("u_viewProjection");
        model = L("u_model");
        normalMatrix = L("u_normalMatrix");
        tint = L("u_tint");
        lightDirection = L("u_lightDirection");
        lightColor = L("u_lightColor");
        ambient = L("u_ambient");
        emission = L("u_emission");
        blink = L("u_blink");
        time = L("u_time");
        viewDistance = L("u_viewDistance");
        texture = L("u_texture");
        round = L("u_round");
        flipV = L("u_flipV");
        gradeSaturation = L("u_gradeSaturation");
        gradeMultiply = L("u_gradeMultiply");
        gradeLift = L("u_gradeLift");
    }
};

// Interleaved vertex as the mesh buffers hold it.
struct GpuVertex {
    float px, py, pz;
    float nx, ny, nz;
    float u, v;
    std::uint8_t r, g, b, a;
};
// The attribute pointers use sizeof as the stride and offsetof for each field, and the whole array
// is copied to the GPU as raw bytes. Eight floats and four colour bytes make 36; padding would
// only waste upload bandwidth.
static_assert(sizeof(GpuVertex) == 36);

// Billboard and interface vertex.
struct QuadVertex {
    float px, py, pz;
    float u, v;
    std::uint8_t r, g, b, a;
};
// Five floats and four bytes. The interface leaves z at 0; particles use all three coordinates as
// a world position.
static_assert(sizeof(QuadVertex) == 24);

// Helper line vertex: a clip-space position and a colour.
struct LineVertex {
    float x, y, z, w;
    std::uint8_t r, g, b, a;
};
// Four floats and four bytes. w is kept so that GL still does the perspective divide, and with it
// clipping and depth.
static_assert(sizeof(LineVertex) == 20);

// Clamps first, because converting an out-of-range float to a byte is undefined in C++ and bright
// colours can exceed 1. Adding 0.5 rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128.
std::uint8_t ToByte(float c) {
    return static_cast<std::uint8_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// The GPU copy of one mesh. `version` is the mesh version last uploaded, and the byte counts are
// the allocated capacity of the buffers, which may be larger than the data in them.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::uint32_t version = 0;
    GLsizeiptr vboBytes = 0, iboBytes = 0;
    struct Range {
        std::uint32_t first = 0, count = 0;
    };
    // Ranges into the one shared index buffer, counted in indices, not bytes or triangles.
    // Submeshes with 6 and 3 indices give {0, 6} and {6, 3}, and the second is drawn from byte
    // offset 6 * 4 = 24.
    std::vector<Range> submeshes;
};

// `id` may hold the shared white texture when the source pixels did not fit their stated size.
// Code that deletes or refills a texture must check for that first, or it would destroy or
// overwrite white for everyone else.
struct GpuTexture {
    GLuint id = 0;
    std::uint32_t version = 0;
    int width = 0, height = 0;
};

// A framebuffer with its colour texture and depth buffer, owned by the targets map. The size is
// the one last allocated; Target compares it with the wanted size to notice a resize.
struct GpuTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
};

// Records the quad layout in the vertex array. The buffer must be bound before the pointer calls,
// because each of them captures the buffer bound at that moment. StreamQuads later replaces the
// storage under the same buffer name, so this layout stays valid and is set up only once.
void SetupQuadLayout(GLuint vao, GLuint vbo) {
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), (void*)offsetof(QuadVertex, px));
    glDisableVertexAttribArray(1);
    // Quads carry no normals, so attribute 1 is switched off and reads a constant up vector. That
    // constant belongs to the context, not to the vertex array.
    glVertexAttrib3f(1, 0, 1, 0);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), (void*)offsetof(QuadVertex, u));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(QuadVertex),
                          (void*)offsetof(QuadVertex, r));
    glBindVertexArray(0);
}

// Clip space is where a segment is cut at the near plane and widened by pixels.
using Clip = glm::vec4;

// Appends the two triangles of a segment `width` pixels wide on a picture of `pixels`, or
// nothing when it lies wholly behind the eye (a part behind it is cut off).
void AppendLine(std::vector<LineVertex>& out, Clip a, Clip b, float width, glm::vec2 pixels,
                const std::uint8_t rgba[4]) {
    // Cutting at a small positive w instead of 0 keeps the divides below finite. With a.w = 2 and
    // b.w = -1, b moves (2 - 0.0001) / 3 of the way from its a-relative start, landing where w is
    // 0.0001. At most one of the two cuts runs, since the case of both ends behind has already
    // returned.
    constexpr float kNear = 1e-4f;  // w of the plane the segment is cut at
    if (a.w < kNear && b.w < kNear) return;
    if (a.w < kNear) a = b + (a - b) * ((b.w - kNear) / (b.w - a.w));
    if (b.w < kNear) b = a + (b - a) * ((a.w - kNear) / (a.w - b.w));
    const glm::vec2 na = glm::vec2(a) / a.w, nb = glm::vec2(b) / b.w;
    glm::vec2 along = (nb - na) * pixels * 0.5f;  // in pixels
    const float length = glm::length(along);
    // A segment seen end-on has no direction on screen, so it gets a horizontal one and comes out
    // as a small upright mark instead of dividing by zero.
    along = length > 1e-6f ? along / length : glm::vec2(1, 0);
    // Half the width across the line, back in normalised device units.
    const glm::vec2 across = glm::vec2(-along.y, along.x) * (width * 0.5f) * 2.0f / pixels;
    // Multiplying by each end's own w cancels the perspective divide, so the line is equally wide
    // on screen at both ends. On a picture 100 pixels high, a horizontal line of width 2 is offset
    // by 0.02 device units, which is 1 pixel, to each side.
    const Clip oa(across * a.w, 0, 0), ob(across * b.w, 0, 0);
    const Clip corners[4] = {a - oa, a + oa, b + ob, b - ob};
    for (int k : {0, 1, 2, 0, 2, 3}) {
        const Clip& c = corners[k];
        out.push_back({c.x, c.y, c.z, c.w, rgba[0], rgba[1], rgba[2], rgba[3]});
    }
}

}  // namespace

// Everything the renderer keeps between calls. The GL names in here belong to the window's
// context, so that context must be current whenever they are used or deleted. The staging vectors
// are members so that their memory is reused from frame to frame.
struct GlRenderer::Impl {
    // Borrowed, not owned: the window has to outlive the renderer, whose destructor still makes it
    // current.
    Window* window = nullptr;
    bool valid = false;
    // Indexed by the numeric value of the enum, so the name and source arrays in the constructor
    // must keep the enum's order.
    Program programs[4];  // by Material::Shader
    GLuint uiProgram = 0, uiSolidProgram = 0;
    GLint uiScreen = -1, uiTexture = -1, uiSolidScreen = -1;
    // A single white texel that stands in for texture id 0, unknown ids and unusable pixels, so
    // drawing never has to branch on a missing texture.
    GLuint white = 0;
    // Upload and Target hand out pointers into these maps. Inserting other entries does not move
    // the elements of an unordered_map; erasing does end them, which happens only in Collect,
    // before any drawing of the frame.
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    std::unordered_map<UiTextureId, GpuTexture> textures;
    std::unordered_map<UiTextureId, GpuTarget> targets;
    GLuint quadVao = 0, quadVbo = 0;
    GLsizeiptr quadVboBytes = 0;
    GLuint lineProgram = 0;
    GLuint lineVao = 0, lineVbo = 0;
    GLsizeiptr lineVboBytes = 0;
    std::vector<LineVertex> lineStaging;
    std::vector<GpuVertex> meshStaging;
    std::vector<std::uint32_t> indexStaging;
    std::vector<QuadVertex> quadStaging;
    std::vector<std::uint64_t> released;
    std::vector<UiTextureId> stale;
    int drawableWidth = 0, drawableHeight = 0;
    Viewport viewport;
    // `stats` is counted up while a frame is drawn; EndFrame copies it to `lastStats`, so readers
    // see whole frames only.
    Stats stats, lastStats;
    int frameCounter = 0;
    // The screen's clear to black is put off until something draws on it: a picture drawn
    // into a texture first would otherwise make the driver carry out a full-screen clear that
    // the screen camera's own clear then repeats.
    bool screenClearPending = false;

    // Clears the whole drawable (bars included) if that is still owed this frame.
    void ClearScreenIfPending() {
        if (!screenClearPending) return;
        screenClearPending = false;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // glClear obeys both the scissor box and the depth mask. Without these resets, a scissor
        // left by an earlier view would spare the bars, and a closed depth mask would leave old
        // depth behind. Callers set their own viewport and scissor again afterwards.
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, drawableWidth, drawableHeight);
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Returns the GPU copy of a mesh, refilling its buffers when the version differs from the
    // uploaded one. A mesh changed without a new version would go on being drawn with its old
    // contents. Leaves the mesh's vertex array bound.
    GpuMesh* Upload(const Mesh& mesh) {
        GpuMesh& g = meshes[mesh.Id()];
        if (g.vao && g.version == mesh.Version()) return &g;
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            // The index buffer binding is part of the vertex array, so Draw only has to bind the
            // array. This is also why the array must be bound again before the re-upload below
            // touches the index buffer.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                                  (void*)offsetof(GpuVertex, px));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                                  (void*)offsetof(GpuVertex, nx));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), (void*)offsetof(GpuVertex, u));
            glEnableVertexAttribArray(3);
            glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex),
                                  (void*)offsetof(GpuVertex, r));
        } else {
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        }
        const auto& pos = mesh.Vertices();
        const auto& nrm = mesh.Normals();
        const auto& uv = mesh.UVs();
        const auto& col = mesh.Colors();
        // Normals, uvs and colours count only when there is exactly one per vertex. Otherwise the
        // whole mesh gets the fallback: an up normal, uv (0, 0) or white.
        const bool hasN = nrm.size() == pos.size(), hasUv = uv.size() == pos.size(),
                   hasC = col.size() == pos.size();
        meshStaging.resize(pos.size());
        for (std::size_t i = 0; i < pos.size(); ++i) {
            GpuVertex& v = meshStaging[i];
            v.px = pos[i].x, v.py = pos[i].y, v.pz = pos[i].z;
            const Vector3 n = hasN ? nrm[i] : Vector3(0, 1, 0);
            v.nx = n.x, v.ny = n.y, v.nz = n.z;
            v.u = hasUv ? uv[i].x : 0.0f, v.v = hasUv ? uv[i].y : 0.0f;
            const Color c = hasC ? col[i] : Color::White();
            v.r = ToByte(c.r), v.g = ToByte(c.g), v.b = ToByte(c.b), v.a = ToByte(c.a);
        }
        // Triangle lists are joined one after another without changing their values, because all
        // submeshes index the same vertex array. An empty submesh gets a count of 0, which Draw
        // skips.
        indexStaging.clear();
        g.submeshes.resize(static_cast<std::size_t>(mesh.SubMeshCount()));
        for (int s = 0; s < mesh.SubMeshCount(); ++s) {
            const auto& tri = mesh.Triangles(s);
            g.submeshes[static_cast<std::size_t>(s)] = {static_cast<std::uint32_t>(indexStaging.size()),
                                                        static_cast<std::uint32_t>(tri.size())};
            indexStaging.insert(indexStaging.end(), tri.begin(), tri.end());
        }
        const auto vbytes = static_cast<GLsizeiptr>(meshStaging.size() * sizeof(GpuVertex));
        const auto ibytes = static_cast<GLsizeiptr>(indexStaging.size() * sizeof(std::uint32_t));
        // Fresh storage on every re-upload (orphaning), so the driver never waits for a
        // frame still drawing from the old contents.
        if (vbytes > g.vboBytes) g.vboBytes = std::max<GLsizeiptr>(vbytes, g.vboBytes * 3 / 2);
        // Allocates the whole capacity, not just the bytes in use. Capacity grows to the larger of
        // the need and one and a half times the old size: from 1000 bytes, a need of 1100 gives
        // 1500, a need of 4000 gives 4000. It never shrinks, so a mesh that grows a little each
        // frame does not grow its buffer each time.
        glBufferData(GL_ARRAY_BUFFER, g.vboBytes, nullptr, GL_DYNAMIC_DRAW);
        if (vbytes) glBufferSubData(GL_ARRAY_BUFFER, 0, vbytes, meshStaging.data());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        if (ibytes > g.iboBytes) g.iboBytes = std::max<GLsizeiptr>(ibytes, g.iboBytes * 3 / 2);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, g.iboBytes, nullptr, GL_DYNAMIC_DRAW);
        if (ibytes) glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, ibytes, indexStaging.data());
        g.version = mesh.Version();
        ++stats.meshUploads;
        return &g;
    }

    // The GL texture for an id, uploading a UI texture whose pixels changed; white when unknown.
    // `flipV` tells whether v must be mirrored: textures from pixels are stored top row first,
    // render targets bottom row first (as GL draws them).
    GLuint Texture(UiTextureId id, bool& flipV) {
        flipV = true;
        if (id == 0) return white;
        // Render targets are looked up first, as their ids share one number space with pixel
        // textures and their picture lives only on the GPU.
        if (auto t = targets.find(id); t != targets.end()) {
            flipV = false;
            return t->second.color;
        }
        const UiTexture* src = UiTextures::Get(id);
        if (!src) return white;
        if (src->pixels.size() != std::size_t(src->width) * std::size_t(src->height) * 4 || src->width <= 0) {
            int w, h;
            if (RenderTexture::Lookup(id, w, h)) return white;  // not drawn into yet
            GpuTexture& bad = textures[id];
            // Noting the version makes the warning appear once per version of the pixels, not on
            // every draw. New pixels raise the version and are tested afresh.
            if (bad.version != src->version || !bad.id) {
                Log::Warning("GlRenderer: texture " + std::to_string(id) + " has " +
                             std::to_string(src->pixels.size()) + " bytes for " + std::to_string(src->width) +
                             "x" + std::to_string(src->height) + " pixels; drawn white");
                bad.version = src->version;
                bad.id = white;
            }
            return white;
        }
        GpuTexture& g = textures[id];
        if (g.id && g.id != white && g.version == src->version) return g.id;
        // An entry that so far pointed at the shared white needs a texture of its own before the
        // upload; otherwise the pixels would go into white itself.
        if (!g.id || g.id == white) glGenTextures(1, &g.id);
        glBindTexture(GL_TEXTURE_2D, g.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, src->width, src->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     src->pixels.data());
        // GL's default minifying filter expects mipmaps, and without them the texture would be
        // incomplete and sample as black. Only level 0 is uploaded, so a plain filter has to be
        // set.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        g.version = src->version;
        g.width = src->width;
        g.height = src->height;
        return g.id;
    }

    // Returns the framebuffer for a render texture, or null when the id is not a known one.
    // Storage is made on first use and made anew under the same GL names when the size changes,
    // which discards the old picture. On a first use or resize it also changes the framebuffer
    // binding, so callers bind what they need afterwards.
    GpuTarget* Target(UiTextureId id) {
        int w = 0, h = 0;
        if (!RenderTexture::Lookup(id, w, h)) return nullptr;
        GpuTarget& t = targets[id];
        if (t.fbo && t.width == w && t.height == h) return &t;
        if (!t.fbo) {
            glGenFramebuffers(1, &t.fbo);
            glGenTextures(1, &t.color);
            glGenRenderbuffers(1, &t.depth);
        }
        glBindTexture(GL_TEXTURE_2D, t.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        // An incomplete framebuffer is only logged. The size is still stored below, so the error
        // is not repeated each frame but only after the next resize.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Error("GlRenderer: render texture " + std::to_string(id) +
                       " could not be made a draw target");
        t.width = w;
        t.height = h;
        return &t;
    }

    // Frees buffers of destroyed meshes and textures of released ids.
    void Collect() {
        released.clear();
        Mesh::TakeReleased(released);
        for (std::uint64_t id : released)
            if (auto it = meshes.find(id); it != meshes.end()) {
                // A released mesh that was never drawn has no entry here and is passed over by the
                // lookup above.
                glDeleteVertexArrays(1, &it->second.vao);
                glDeleteBuffers(1, &it->second.vbo);
                glDeleteBuffers(1, &it->second.ibo);
                meshes.erase(it);
            }
        // Meshes are freed on every call, but textures and targets have to be searched for in
        // full, so that runs on every 30th call only. A dropped texture may thus keep its GPU
        // memory for up to 30 frames.
        if (++frameCounter % 30 != 0) return;
        // Ids are gathered first and erased afterwards, because erasing the current element inside
        // a range-for would invalidate its iterator.
        stale.clear();
        for (auto& [id, t] : textures)
            if (!UiTextures::Get(id)) stale.push_back(id);
        for (UiTextureId id : stale) {
            GpuTexture& t = textures[id];
            if (t.id && t.id != white) glDeleteTextures(1, &t.id);
            textures.erase(id);
        }
        stale.clear();
        int w, h;
        for (auto& [id, t] : targets)
            if (!RenderTexture::Lookup(id, w, h)) stale.push_back(id);
        for (UiTextureId id : stale) {
            GpuTarget& t = targets[id];
            glDeleteFramebuffers(1, &t.fbo);
            glDeleteTextures(1, &t.color);
            glDeleteRenderbuffers(1, &t.depth);
            targets.erase(id);
        }
    }

    // Sends quadStaging to the shared quad buffer, replacing what was there. Particles and
    // interface both use it, so each must draw its vertices before the next call. It leaves the
    // vertex array binding alone, as the array buffer binding is not part of that.
    void StreamQuads() {
        const auto bytes = static_cast<GLsizeiptr>(quadStaging.size() * sizeof(QuadVertex));
        glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
        if (bytes > quadVboBytes) quadVboBytes = std::max<GLsizeiptr>(bytes, quadVboBytes * 3 / 2);
        glBufferData(GL_ARRAY_BUFFER, quadVboBytes, nullptr, GL_STREAM_DRAW);  // orphan, as above
        if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, quadStaging.data());
    }

    // Every line of a view in one upload and one draw, over what the view drew.
    void DrawLines(std::span<const LineSegment> lines, const Matrix4& viewProjection, glm::vec2 pixels) {
        if (lines.empty() || !lineProgram) return;
        lineStaging.clear();
        for (const LineSegment& l : lines) {
            const std::uint8_t rgba[4] = {ToByte(l.color.r), ToByte(l.color.g), ToByte(l.color.b),
                                          ToByte(l.color.a)};
            AppendLine(lineStaging, viewProjection * Vector4(l.from, 1.0f),
                       viewProjection * Vector4(l.to, 1.0f), l.width, pixels, rgba);
        }
        // All segments may have been behind the eye, in which case there is nothing to upload or
        // draw.
        if (lineStaging.empty()) return;
        const auto bytes = static_cast<GLsizeiptr>(lineStaging.size() * sizeof(LineVertex));
        glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
        if (bytes > lineVboBytes) lineVboBytes = std::max<GLsizeiptr>(bytes, lineVboBytes * 3 / 2);
        glBufferData(GL_ARRAY_BUFFER, lineVboBytes, nullptr, GL_STREAM_DRAW);  // orphan, as above
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, lineStaging.data());
        // Turning the depth test off lets lines show through geometry, and also stops depth
        // writes. It is turned on again below for whatever is drawn next.
        glDisable(GL_DEPTH_TEST);
        ApplyBlend(Material::Blend::Alpha);
        glUseProgram(lineProgram);
        glBindVertexArray(lineVao);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(lineStaging.size()));
        glEnable(GL_DEPTH_TEST);
        ++stats.drawCalls;
        stats.triangles += int(lineStaging.size() / 3);
    }

    // Additive adds the source, scaled by its alpha, and leaves the rest of the picture as it was.
    // Alpha blending treats the alpha channel separately so that coverage adds up: alpha 0.5 over
    // an opaque 1 gives 0.5 + 0.5 = 1, while using the colour factors for it would give 0.75 and
    // leave holes in a render texture shown later.
    void ApplyBlend(Material::Blend b) {
        if (b == Material::Blend::Opaque) {
            glDisable(GL_BLEND);
            return;
        }
        glEnable(GL_BLEND);
        if (b == Material::Blend::Additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }

    // Draws one submesh, sending only what differs per object; DrawView has set the per-view
    // uniforms already. `current` is the program in use, so calls sharing a shader skip the
    // switch. Calls lacking a mesh, material, working program or valid non-empty submesh are
    // silently dropped.
    void Draw(const DrawCall& call, const Program*& current) {
        if (!call.mesh || !call.material) return;
        const Material& m = *call.material;
        const Program& p = programs[static_cast<int>(m.GetShader())];
        if (!p.id) return;
        GpuMesh* g = Upload(*call.mesh);
        if (call.submesh < 0 || call.submesh >= int(g->submeshes.size())) return;
        const GpuMesh::Range r = g->submeshes[static_cast<std::size_t>(call.submesh)];
        if (r.count == 0) return;
        if (current != &p) {
            glUseProgram(p.id);
            current = &p;
        }
        glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(call.model));
        if (p.normalMatrix >= 0) {
            // Normals need the inverse transpose to stay at right angles to a surface scaled
            // unevenly: a scale of (2, 1, 1) must scale them by (0.5, 1, 1). The shader normalises
            // the result, so length does not matter.
            const glm::mat3 nm = glm::inverseTranspose(glm::mat3(call.model));
            glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(nm));
        }
        const Color tint = m.GetColor("_Tint");
        const Color color = m.GetColor("_Color");
        // Both material colours multiply together and then with the vertex colour in the shader.
        // Uniforms keep their values between draws, so they are set for every object, or one would
        // inherit the last one's look.
        glUniform4f(p.tint, tint.r * color.r, tint.g * color.g, tint.b * color.b, tint.a * color.a);
        if (p.emission >= 0) {
            const Color e = m.GetColor("_Emission", Color::Black());
            glUniform3f(p.emission, e.r, e.g, e.b);
        }
        if (p.blink >= 0) glUniform1f(p.blink, m.GetFloat("_Blink", 0.0f));
        if (p.viewDistance >= 0) glUniform1f(p.viewDistance, m.GetFloat("_viewDistance", 20.0f));
        if (p.texture >= 0) {
            bool flip = false;
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, Texture(m.GetTexture("_MainTex"), flip));
            glUniform1f(p.flipV, flip ? 1.0f : 0.0f);
            // Particles without a texture share this program and set the round flag to 1. Uniforms
            // outlast a view, so it must be reset here or later sprites would turn into discs.
            glUniform1f(p.round, 0.0f);
        }
        const bool fan = m.GetShader() == Material::Shader::FovFan;
        if (fan) {
            // Floor fans lie on the floor: pull them forward in depth instead of lifting them.
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(-1.0f, -4.0f);
        }
        glBindVertexArray(g->vao);
        glDrawElements(GL_TRIANGLES, GLsizei(r.count), GL_UNSIGNED_INT,
                       (void*)(std::uintptr_t(r.first) * sizeof(std::uint32_t)));
        // The offset is global state and would pull later meshes forward too if it stayed on.
        if (fan) glDisable(GL_POLYGON_OFFSET_FILL);
        ++stats.drawCalls;
        stats.triangles += int(r.count / 3);
    }
};

// Builds the programs, the white texel and the two streaming layouts in the window's context. A
// failed program clears `valid` but building goes on, so that one start reports every broken
// shader. DrawView and DrawUi do nothing on an invalid renderer.
GlRenderer::GlRenderer(Window& window) : impl_(std::make_unique<Impl>()) {
    Impl& I = *impl_;
    I.window = &window;
    window.MakeCurrent();
    // The preamble must come first, since GLSL wants the #version line before anything else. The
    // grade goes into both stages; uniforms of the same name are one uniform in a linked program,
    // so each is set once.
    const std::string header = std::string(gl::kShaderPreamble) + kGradeGlsl;
    const char* names[4] = {"lit", "fov fan", "sprite", "unlit"};
    const char* vertex[4] = {kLitVs, kFanVs, kSpriteVs, kGradedVs};
    const char* fragments[4] = {kPassFs, kFanFs, kSpriteFs, kPassFs};
    I.valid = true;
    for (int i = 0; i < 4; ++i) {
        I.programs[i].id = Link(header + kVsCommon + vertex[i], header + fragments[i], names[i]);
        if (!I.programs[i].id) {
            I.valid = false;
            continue;
        }
        I.programs[i].Locate();
        glUseProgram(I.programs[i].id);
        // Samplers are pointed at texture unit 0 once and for all, because the value stays with
        // the program. Every texture bind must therefore happen on unit 0.
        if (I.programs[i].texture >= 0) glUniform1i(I.programs[i].texture, 0);
    }
    I.uiProgram =
        Link(std::string(gl::kShaderPreamble) + kUiVs, std::string(gl::kShaderPreamble) + kUiFs, "interface");
    if (!I.uiProgram) I.valid = false;
    I.uiScreen = glGetUniformLocation(I.uiProgram, "u_screen");
    I.uiTexture = glGetUniformLocation(I.uiProgram, "u_texture");
    glUseProgram(I.uiProgram);
    glUniform1i(I.uiTexture, 0);
    glUseProgram(0);
    I.uiSolidProgram = Link(std::string(gl::kShaderPreamble) + kUiVs,
                            std::string(gl::kShaderPreamble) + kUiSolidFs, "interface colour");
    if (!I.uiSolidProgram) I.valid = false;
    I.uiSolidScreen = glGetUniformLocation(I.uiSolidProgram, "u_screen");
    I.lineProgram =
        Link(std::string(gl::kShaderPreamble) + kLineVs, std::string(gl::kShaderPreamble) + kLineFs, "lines");
    if (!I.lineProgram) I.valid = false;

    const std::uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &I.white);
    glBindTexture(GL_TEXTURE_2D, I.white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenVertexArrays(1, &I.quadVao);
    glGenBuffers(1, &I.quadVbo);
    SetupQuadLayout(I.quadVao, I.quadVbo);
    // Lines have their own vertex array, as their position has four floats and they carry no uv.
    // The locations 0 and 3 match the line vertex shader.
    glGenVertexArrays(1, &I.lineVao);
    glGenBuffers(1, &I.lineVbo);
    glBindVertexArray(I.lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, I.lineVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex), (void*)offsetof(LineVertex, x));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(LineVertex),
                          (void*)offsetof(LineVertex, r));
    glBindVertexArray(0);
    if (I.valid)
        Log::Info(std::string("GlRenderer: ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) +
                  ", " + reinterpret_cast<const char*>(glGetString(GL_VERSION)));
}

GlRenderer::~GlRenderer() {
    Impl& I = *impl_;
    // Delete calls act on the context that is current, so with another one current they would hit
    // foreign objects or none.
    I.window->MakeCurrent();
    for (auto& [id, g] : I.meshes) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    for (auto& [id, t] : I.textures)
        if (t.id && t.id != I.white) glDeleteTextures(1, &t.id);
    for (auto& [id, t] : I.targets) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.color);
        glDeleteRenderbuffers(1, &t.depth);
    }
    glDeleteTextures(1, &I.white);
    glDeleteVertexArrays(1, &I.quadVao);
    glDeleteBuffers(1, &I.quadVbo);
    glDeleteVertexArrays(1, &I.lineVao);
    glDeleteBuffers(1, &I.lineVbo);
    if (I.lineProgram) glDeleteProgram(I.lineProgram);
    for (auto& p : I.programs)
        if (p.id) glDeleteProgram(p.id);
    if (I.uiProgram) glDeleteProgram(I.uiProgram);
    if (I.uiSolidProgram) glDeleteProgram(I.uiSolidProgram);
}

bool GlRenderer::Valid() const {
    return impl_->valid;
}

// Totals of the last frame that reached EndFrame; during a frame it still gives the previous one,
// and zeros before the first.
RenderBackend::Stats GlRenderer::LastFrameStats() const {
    return impl_->lastStats;
}

// Opens a frame: stores the sizes the later calls rely on, zeroes the counters and frees GPU
// copies whose source is gone. `viewport` is the part of the drawable that gets the picture; the
// rest becomes black bars. The clear is only noted here, not carried out.
void GlRenderer::BeginFrame(int drawableWidth, int drawableHeight, const Viewport& viewport) {
    Impl& I = *impl_;
    I.drawableWidth = drawableWidth;
    I.drawableHeight = drawableHeight;
    I.viewport = viewport;
    I.stats = {};
    I.Collect();
    I.screenClearPending = true;
}

// Draws one camera's picture in a fixed order: clear, opaque calls, transparent calls, particles,
// lines. Each list is drawn in the order given, so sorting is up to the caller. A view whose
// target texture is unknown is skipped altogether.
void GlRenderer::DrawView(const ViewSetup& view, std::span<const DrawCall> opaque,
                          std::span<const DrawCall> transparent, std::span<const ParticleBatch> particles,
                          std::span<const LineSegment> lines) {
    Impl& I = *impl_;
    if (!I.valid) return;
    if (view.targetTexture) {
        GpuTarget* t = I.Target(view.targetTexture);
        if (!t) return;
        glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, t->width, t->height);
    } else {
        // A view that clears colour over the whole drawable leaves nothing of the black clear.
        const bool coversAll = I.viewport.x <= 0 && I.viewport.y <= 0 &&
                               I.viewport.x + I.viewport.width >= I.drawableWidth &&
                               I.viewport.y + I.viewport.height >= I.drawableHeight;
        // The view's own clear is scissored to the viewport. With 1080 of 1920 pixels in width it
        // would leave the bars uncleared, so the black clear must come first; only a clearing view
        // over the whole drawable makes it needless.
        if (view.clearColorBuffer && coversAll) I.screenClearPending = false;
        I.ClearScreenIfPending();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(I.viewport.x, I.viewport.y, I.viewport.width, I.viewport.height);
        glScissor(I.viewport.x, I.viewport.y, I.viewport.width, I.viewport.height);
        // Unlike the viewport, which does not limit glClear, the scissor keeps the view's
        // background colour out of the bars.
        glEnable(GL_SCISSOR_TEST);
    }
    // Depth can only be cleared while depth writes are on.
    glDepthMask(GL_TRUE);
    if (view.clearColorBuffer) {
        glClearColor(view.clearColor.r, view.clearColor.g, view.clearColor.b, view.clearColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);  // run-time meshes come in either winding

    const Matrix4 viewProjection = view.projection * view.view;
    const Vector3 light = SafeNormalize(view.lightDirection);
    // Uniforms belong to a program, so the values shared by the whole view are sent to each
    // program up front. That way Draw can switch programs without sending them again.
    for (const Program& p : I.programs) {
        if (!p.id) continue;
        glUseProgram(p.id);
        glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform1f(p.gradeSaturation, view.grade.saturation);
        glUniform3f(p.gradeMultiply, view.grade.multiply.x, view.grade.multiply.y, view.grade.multiply.z);
        glUniform1f(p.gradeLift, view.grade.lift);
        if (p.lightDirection >= 0) glUniform3f(p.lightDirection, light.x, light.y, light.z);
        if (p.lightColor >= 0)
            glUniform3f(p.lightColor, view.lightColor.r, view.lightColor.g, view.lightColor.b);
        if (p.ambient >= 0)
            glUniform3f(p.ambient, view.ambientColor.r, view.ambientColor.g, view.ambientColor.b);
        if (p.time >= 0) glUniform1f(p.time, view.time);
    }
    // Null matches no program, so the first drawn call binds its own; the loop above has left a
    // different one in use.
    const Program* current = nullptr;
    glUseProgram(0);
    I.ApplyBlend(Material::Blend::Opaque);
    for (const DrawCall& c : opaque) I.Draw(c, current);

    // Transparent surfaces are still hidden by opaque ones in front, but no longer write depth, or
    // a near one drawn early would blot out those behind it that come later.
    glDepthMask(GL_FALSE);
    Material::Blend blend = Material::Blend::Opaque;
    for (const DrawCall& c : transparent) {
        if (!c.material) continue;
        // Blend state is changed only when the mode differs from the last call's. An opaque
        // material in this list is drawn with alpha blending; as `blend` then stays Opaque, the
        // second test sets the state again for each such call.
        if (c.material->GetBlend() != blend || blend == Material::Blend::Opaque) {
            blend = c.material->GetBlend();
            I.ApplyBlend(blend == Material::Blend::Opaque ? Material::Blend::Alpha : blend);
        }
        I.Draw(c, current);
    }

    if (!particles.empty()) {
        const Program& p = I.programs[int(Material::Shader::Sprite)];
        if (p.id) {
            glUseProgram(p.id);
            // Billboard corners are worked out in world space below, so the model matrix must be
            // the identity instead of the last object's.
            const Matrix4 identity(1.0f);
            glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(identity));
            const glm::mat3 n(1.0f);
            glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(n));
            glUniform4f(p.tint, 1, 1, 1, 1);
            glBindVertexArray(I.quadVao);
            for (const ParticleBatch& b : particles) {
                if (b.particles.empty()) continue;
                I.quadStaging.clear();
                // Half vectors along the camera's axes make each quad face the camera: a size of 2
                // reaches 1 unit to each side of the position, so `size` is the full width and
                // height.
                const Vector3 r = view.cameraRight * 0.5f, u = view.cameraUp * 0.5f;
                for (const Billboard& q : b.particles) {
                    const Vector3 dr = r * q.size, du = u * q.size;
                    const std::uint8_t cr = ToByte(q.color.r), cg = ToByte(q.color.g), cb = ToByte(q.color.b),
                                       ca = ToByte(q.color.a);
                    const Vector3 c[4] = {q.position - dr - du, q.position + dr - du, q.position + dr + du,
                                          q.position - dr + du};
                    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                    // Two triangles sharing the diagonal from corner 0 to corner 2, written out as
                    // six vertices because quads are drawn without an index buffer.
                    for (int k : {0, 1, 2, 0, 2, 3})
                        I.quadStaging.push_back({c[k].x, c[k].y, c[k].z, uv[k][0], uv[k][1], cr, cg, cb, ca});
                }
                I.StreamQuads();
                bool flip = false;
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, I.Texture(b.texture, flip));
                glUniform1f(p.flipV, flip ? 1.0f : 0.0f);
                // A batch without a texture is drawn as soft round dots, coloured by its
                // particles.
                glUniform1f(p.round, b.texture == 0 ? 1.0f : 0.0f);
                I.ApplyBlend(b.blend == Material::Blend::Opaque ? Material::Blend::Alpha : b.blend);
                glDrawArrays(GL_TRIANGLES, 0, GLsizei(I.quadStaging.size()));
                ++I.stats.drawCalls;
                I.stats.triangles += int(I.quadStaging.size() / 3);
            }
        }
    }
    // Line widths are in pixels of the picture drawn into, so a target texture uses its own size.
    // The lower bound of 1 keeps an empty size from causing a division by zero in AppendLine.
    const glm::vec2 pixels = view.targetTexture
                                 ? glm::vec2(std::max(1, view.targetWidth), std::max(1, view.targetHeight))
                                 : glm::vec2(std::max(1, I.viewport.width), std::max(1, I.viewport.height));
    I.DrawLines(lines, viewProjection, pixels);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Unbinding keeps later index buffer binds from being recorded in this vertex array by
    // accident.
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Draws the interface over the finished scene, in list order with later quads on top, as there is
// no depth test. Positions are pixels within the viewport, measured from its bottom left. An empty
// list returns early and leaves any owed clear to a later call.
void GlRenderer::DrawUi(const UiDrawList& list) {
    Impl& I = *impl_;
    if (!I.valid || list.quads.empty()) return;
    I.ClearScreenIfPending();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(I.viewport.x, I.viewport.y, I.viewport.width, I.viewport.height);
    glScissor(I.viewport.x, I.viewport.y, I.viewport.width, I.viewport.height);
    glEnable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    I.ApplyBlend(Material::Blend::Alpha);
    const float screenW = float(std::max(1, I.viewport.width)),
                screenH = float(std::max(1, I.viewport.height));
    glUseProgram(I.uiSolidProgram);
    glUniform2f(I.uiSolidScreen, screenW, screenH);
    glUseProgram(I.uiProgram);
    glUniform2f(I.uiScreen, screenW, screenH);
    GLuint program = I.uiProgram;
    glActiveTexture(GL_TEXTURE0);

    // One upload for the whole list, then one draw per run of quads sharing a texture.
    I.quadStaging.clear();
    // A value other than the first quad's id makes that quad look its texture up. This pass also
    // uploads changed textures and learns whether each one is stored top row first, which the
    // vertices need.
    UiTextureId lastId = ~UiTextureId(0);
    bool flip = false;
    for (const UiQuad& q : list.quads) {
        if (q.texture != lastId) {  // quads come in runs of one texture; look each run up once
            I.Texture(q.texture, flip);
            lastId = q.texture;
        }
        // The interface's v runs down from the image's top row, v0 at the quad's top edge (y1).
        // Images from pixels are stored top row first, so that is the texture's t as it is;
        // camera pictures are stored bottom row first and need it mirrored.
        float tTop = q.v0, tBottom = q.v1;
        // For a camera picture, a v0 of 0.25 from the top becomes t = 0.75 counted from the bottom
        // row.
        if (!flip) tTop = 1 - tTop, tBottom = 1 - tBottom;
        const std::uint8_t r = ToByte(q.r), g = ToByte(q.g), b = ToByte(q.b), a = ToByte(q.a);
        const QuadVertex c[4] = {{q.x0, q.y0, 0, q.u0, tBottom, r, g, b, a},
                                 {q.x1, q.y0, 0, q.u1, tBottom, r, g, b, a},
                                 {q.x1, q.y1, 0, q.u1, tTop, r, g, b, a},
                                 {q.x0, q.y1, 0, q.u0, tTop, r, g, b, a}};
        for (int k : {0, 1, 2, 0, 2, 3}) I.quadStaging.push_back(c[k]);
    }
    I.StreamQuads();
    glBindVertexArray(I.quadVao);
    std::size_t start = 0;
    while (start < list.quads.size()) {
        // Only neighbouring quads are joined, so the drawing order is kept: textures A, A, B, A
        // give three draws, of 12, 6 and 6 vertices starting at 0, 12 and 18.
        const UiTextureId tex = list.quads[start].texture;
        std::size_t end = start + 1;
        while (end < list.quads.size() && list.quads[end].texture == tex) ++end;
        const GLuint texture = I.Texture(tex, flip);
        // Plain panels, dims and bars are most of the interface's pixels; they skip the texture.
        if (const GLuint wanted = texture == I.white ? I.uiSolidProgram : I.uiProgram; wanted != program) {
            glUseProgram(wanted);
            program = wanted;
        }
        if (texture != I.white) glBindTexture(GL_TEXTURE_2D, texture);
        glDrawArrays(GL_TRIANGLES, GLint(start * 6), GLsizei((end - start) * 6));
        ++I.stats.drawCalls;
        start = end;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

// Copies the back buffer, bars included, as RGBA bytes with the top row first. Call it before
// EndFrame, since the swap leaves the back buffer's contents undefined. Returns false when the
// drawable has no size, as before the first BeginFrame, or when GL has flagged an error.
bool GlRenderer::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    Impl& I = *impl_;
    width = I.drawableWidth;
    height = I.drawableHeight;
    if (width <= 0 || height <= 0) return false;
    I.ClearScreenIfPending();
    rgba.resize(std::size_t(width) * std::size_t(height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glFinish();
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's first row is the bottom one; images want the top first.
    const std::size_t row = std::size_t(width) * 4;
    std::vector<std::uint8_t> tmp(row);
    // Rows are swapped in pairs from the outside in: with 5 rows, 0 with 4 and 1 with 3, while the
    // middle one stays.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = rgba.data() + std::size_t(y) * row;
        std::uint8_t* b = rgba.data() + std::size_t(height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    return glGetError() == GL_NO_ERROR;
}

// Settles the clear first, so a frame in which nothing drew to the screen shows black and not
// whatever the back buffer held, then publishes the counters and swaps.
void GlRenderer::EndFrame() {
    Impl& I = *impl_;
    I.ClearScreenIfPending();
    I.lastStats = I.stats;
    I.window->Swap();
}

}  // namespace vantora
