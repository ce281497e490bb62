#pragma once
// The OpenGL entry points and the shader preamble of the target. The desktop draws with
// OpenGL 3.3 core through libepoxy; the web page with OpenGL ES 3.0 (WebGL 2). One renderer
// and one set of shaders serve both: only the preamble differs.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace vantora::gl {

// Starts every shader: the language version and, on ES, the default precisions (ES fragment
// shaders have no default float precision; highp keeps the grade and fan maths as on desktop).
#ifdef __EMSCRIPTEN__
inline constexpr const char* kShaderPreamble =
    "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
inline constexpr const char* kShaderPreamble = "#version 330 core\n";
#endif

}  // namespace vantora::gl
