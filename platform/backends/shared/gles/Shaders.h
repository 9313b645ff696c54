#pragma once
// GLSL ES 3.00 sources of the renderer's programs (WebGL2 takes them as they are).
namespace Tavrik::Engine::Gles::Shaders {

// Distance fog. The mesh programs are compiled once per fog mode (FOG_MODE 0
// none, 1 linear, 2 exponential, 3 exponential squared), so a fragment pays only
// for the mode in use; the flat-quad program takes its fog per vertex (its quads
// are small) with the mode in uFogMode.
#define TAVRIK_FOG_GLSL                                                      \
    "uniform vec3 uFogColor;\n"                                              \
    "uniform vec3 uFog;\n" /* density, start, end */                         \
    "float FogAmount(float d) {\n"                                           \
    "#if FOG_MODE == 1\n"                                                    \
    "  return clamp((d - uFog.y) / max(uFog.z - uFog.y, 1e-4), 0.0, 1.0);\n" \
    "#elif FOG_MODE == 2\n"                                                  \
    "  return clamp(1.0 - exp(-uFog.x * d), 0.0, 1.0);\n"                    \
    "#elif FOG_MODE == 3\n"                                                  \
    "  float x = uFog.x * d;\n"                                              \
    "  return clamp(1.0 - exp(-x * x), 0.0, 1.0);\n"                         \
    "#else\n"                                                                \
    "  return 0.0;\n"                                                        \
    "#endif\n"                                                               \
    "}\n"

inline const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProj;
uniform mat4 uView;
out vec3 vNormal;
out vec4 vColor;
out vec3 vEye;
void main() {
  mat4 model = mat4(iM0, iM1, iM2, iM3);
  vec4 wp = model * vec4(aPos, 1.0);
  mat3 m = mat3(model);
  // Inverse-transpose of rotation * scale, without an inverse per vertex.
  vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
  vNormal = m * (aNormal / max(s2, vec3(1e-8)));
  vColor = aColor * iColor;
  vEye = (uView * wp).xyz;
  gl_Position = uViewProj * wp;
}
)";

// LIT (for the lit program) and FOG_MODE are defined in front.
inline const char* kMeshFragment = "precision highp float;\n" TAVRIK_FOG_GLSL R"(
in vec3 vNormal;
in vec4 vColor;
in vec3 vEye;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 oColor;
void main() {
  vec3 c = vColor.rgb;
#ifdef LIT
  vec3 n = normalize(vNormal);
  float h = dot(n, -uLightDir) * 0.5 + 0.5;  // half-Lambert
  float band = smoothstep(0.50, 0.58, h);    // a soft toon step
  float light = mix(h * 0.45, 0.72 + 0.28 * h, band);
  c *= uAmbient + uLightColor * light * 0.55;  // full light on white stays just below 1
#endif
  // Distance per fragment: on a big quad (the ground) a per-vertex one is far off.
#if FOG_MODE != 0
  c = mix(c, uFogColor, FogAmount(length(vEye)));
#endif
  oColor = vec4(c, vColor.a);
}
)";

// The sky: a strip across the view with a row of vertices at each gradient key,
// so the blend between keys is the rasteriser's and the fragment does nothing.
// Drawn on the far plane after the opaque scene: only uncovered pixels run it.
inline const char* kSkyVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec3 aColor;
out vec3 vColor;
void main() {
  vColor = aColor;
  gl_Position = vec4(aPos, 1.0, 1.0);
}
)";

inline const char* kSkyFragment = R"(#version 300 es
precision mediump float;
in vec3 vColor;
out vec4 oColor;
void main() {
  oColor = vec4(vColor, 1.0);
}
)";

// Sprites, trails, blob shadows, text (world and UI) and UI rectangles: one
// program, the kind per vertex in aParams.x.
inline const char* kQuadVertex = R"(#version 300 es
uniform int uFogMode;  // as FOG_MODE
uniform vec3 uFog;     // density, start, end
float FogAmount(float d) {
  if (uFogMode == 1) return clamp((d - uFog.y) / max(uFog.z - uFog.y, 1e-4), 0.0, 1.0);
  if (uFogMode == 2) return clamp(1.0 - exp(-uFog.x * d), 0.0, 1.0);
  if (uFogMode == 3) return clamp(1.0 - exp(-uFog.x * d * uFog.x * d), 0.0, 1.0);
  return 0.0;
}
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutline;
layout(location = 4) in vec4 aParams;
uniform mat4 uViewProj;
uniform mat4 uView;
out vec2 vUv;
out vec4 vColor;
out vec4 vOutline;
out vec4 vParams;
out float vFog;
void main() {
  vUv = aUv;
  vColor = aColor;
  vOutline = aOutline;
  vParams = aParams;
  vFog = FogAmount(length((uView * vec4(aPos, 1.0)).xyz));
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

inline const char* kQuadFragment = R"(#version 300 es
precision highp float;
uniform vec3 uFogColor;
in vec2 vUv;
in vec4 vColor;
in vec4 vOutline;
in vec4 vParams;
in float vFog;
uniform sampler2D uFont;
out vec4 oColor;
void main() {
  int mode = int(vParams.x + 0.5);
  vec4 c = vColor;
  if (mode == 1) {
    // Distance-field text: 0.5 is the glyph's edge, lower values lie outside.
    float d = texture(uFont, vUv).r;
    float w = max(fwidth(d) * 0.75, 1e-3);
    float fill = smoothstep(0.5 - w, 0.5 + w, d);
    float edge = smoothstep(0.5 - vParams.y - w, 0.5 - vParams.y + w, d);
    float a = fill * vColor.a + (1.0 - fill) * edge * vOutline.a;
    vec3 rgb = vOutline.a > 0.0 ? mix(vOutline.rgb, vColor.rgb, fill) : vColor.rgb;
    c = vec4(rgb, a);
  } else if (mode == 2) {
    float r = length(vUv * 2.0 - 1.0);
    c.a *= 1.0 - smoothstep(0.35, 1.0, r);
  } else if (mode == 3) {
    vec2 size = vParams.yz;
    float rad = vParams.w;
    vec2 q = abs((vUv - 0.5) * size) - (size * 0.5 - vec2(rad));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - rad;
    float aa = max(fwidth(d), 1e-5);
    c.a *= 1.0 - smoothstep(-aa, aa, d);
  }
  if (c.a <= 0.003) discard;
  c.rgb = mix(c.rgb, uFogColor, vFog);
  oColor = c;
}
)";

#undef TAVRIK_FOG_GLSL

}  // namespace Tavrik::Engine::Gles::Shaders
