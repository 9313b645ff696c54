#pragma once
// GLSL ES 3.00 sources of the renderer's programs (WebGL2 takes them as they are).
namespace Tavrik::Engine::Gles::Shaders {

// Distance fog shared by every world-space program.
#define TAVRIK_FOG_GLSL                                                                        \
    "uniform vec4 uFogColor;\n"                                                                \
    "uniform vec4 uFog;\n" /* mode (<0 off, 0 linear, 1 exp, 2 exp2), density, start, end */   \
    "float FogAmount(float d) {\n"                                                             \
    "  if (uFog.x < -0.5) return 0.0;\n"                                                       \
    "  if (uFog.x < 0.5) return clamp((d - uFog.z) / max(uFog.w - uFog.z, 1e-4), 0.0, 1.0);\n" \
    "  if (uFog.x < 1.5) return clamp(1.0 - exp(-uFog.y * d), 0.0, 1.0);\n"                    \
    "  float x = uFog.y * d;\n"                                                                \
    "  return clamp(1.0 - exp(-x * x), 0.0, 1.0);\n"                                           \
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

// LIT is defined in front for the lit program.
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
  c = mix(c, uFogColor.rgb, FogAmount(length(vEye)));
  oColor = vec4(c, vColor.a);
}
)";

inline const char* kSkyVertex = R"(#version 300 es
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  gl_Position = vec4(p, 1.0, 1.0);  // on the far plane
}
)";

inline const char* kSkyFragment = R"(#version 300 es
precision highp float;
uniform vec4 uKeyColor[8];
uniform float uKeyTime[8];
uniform int uKeyCount;
uniform float uHeight;
out vec4 oColor;
void main() {
  float t = 1.0 - gl_FragCoord.y / uHeight;  // time 0 at the top
  vec3 c = uKeyColor[0].rgb;
  for (int i = 1; i < 8; ++i) {
    if (i >= uKeyCount) break;
    if (t > uKeyTime[i - 1]) {
      float span = uKeyTime[i] - uKeyTime[i - 1];
      float f = span > 1e-6 ? clamp((t - uKeyTime[i - 1]) / span, 0.0, 1.0) : 1.0;
      c = mix(uKeyColor[i - 1].rgb, uKeyColor[i].rgb, f);
    }
  }
  oColor = vec4(c, 1.0);
}
)";

// Sprites, trails, blob shadows, text (world and UI) and UI rectangles: one
// program, the kind per vertex in aParams.x.
inline const char* kQuadVertex = R"(#version 300 es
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
out vec3 vEye;
void main() {
  vUv = aUv;
  vColor = aColor;
  vOutline = aOutline;
  vParams = aParams;
  vEye = (uView * vec4(aPos, 1.0)).xyz;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

inline const char* kQuadFragment = "#version 300 es\nprecision highp float;\n" TAVRIK_FOG_GLSL R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vOutline;
in vec4 vParams;
in vec3 vEye;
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
  c.rgb = mix(c.rgb, uFogColor.rgb, FogAmount(length(vEye)));
  oColor = c;
}
)";

#undef TAVRIK_FOG_GLSL

}  // namespace Tavrik::Engine::Gles::Shaders
