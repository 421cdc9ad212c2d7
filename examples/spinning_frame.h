// One frame of the OpenGL example: a spinning shape in the middle and a line
// of text from a texture at the top. Shared with the benchmark that runs the
// same frames on a bare GLX window, so it takes its GL calls from whatever
// lookup it is given.
#pragma once

#include <cstdint>
#include <type_traits>

#include <GL/gl.h>

struct SpinningCalls {
    decltype(&glLoadIdentity) LoadIdentity;
    decltype(&glClearColor) ClearColor;
    decltype(&glClear) Clear;
    decltype(&glTranslatef) Translatef;
    decltype(&glRotatef) Rotatef;
    decltype(&glBegin) Begin;
    decltype(&glEnd) End;
    decltype(&glColor3ub) Color3ub;
    decltype(&glVertex2f) Vertex2f;
    decltype(&glTexCoord2f) TexCoord2f;
    decltype(&glEnable) Enable;
    decltype(&glDisable) Disable;
    decltype(&glBlendFunc) BlendFunc;
    decltype(&glBindTexture) BindTexture;
};

// False when an entry point is missing.
inline bool spinning_calls_load(SpinningCalls &gl, void *(*lookup)(const char *name)) {
    bool all = true;
    auto take = [&](auto &slot, const char *name) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(lookup(name));
        all = all && slot != nullptr;
    };
    take(gl.LoadIdentity, "glLoadIdentity");
    take(gl.ClearColor, "glClearColor");
    take(gl.Clear, "glClear");
    take(gl.Translatef, "glTranslatef");
    take(gl.Rotatef, "glRotatef");
    take(gl.Begin, "glBegin");
    take(gl.End, "glEnd");
    take(gl.Color3ub, "glColor3ub");
    take(gl.Vertex2f, "glVertex2f");
    take(gl.TexCoord2f, "glTexCoord2f");
    take(gl.Enable, "glEnable");
    take(gl.Disable, "glDisable");
    take(gl.BlendFunc, "glBlendFunc");
    take(gl.BindTexture, "glBindTexture");
    return all;
}

struct SpinningText {
    uint32_t texture;     // 0: none
    int width, height;    // of the texture's image
    int scale;            // each texel covers scale x scale pixels
};

// In pixel coordinates with y downwards, which the caller set up (the
// runtime's gl_projection_2d). The shape is a six-pointed star of two
// triangles around the centre, so the centre is covered at every angle.
inline void spinning_frame_draw(const SpinningCalls &gl, int width, int height, float angle,
                                const SpinningText &text) {
    gl.ClearColor(0.0f, 0.0f, 0.25f, 1.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT);

    const float r = static_cast<float>(height) * 0.3f;
    gl.Translatef(static_cast<float>(width) / 2.0f, static_cast<float>(height) / 2.0f, 0.0f);
    gl.Rotatef(angle, 0.0f, 0.0f, 1.0f);
    gl.Begin(GL_TRIANGLES);
    gl.Color3ub(255, 64, 64);
    gl.Vertex2f(0.0f, -r);
    gl.Color3ub(64, 255, 64);
    gl.Vertex2f(r * 0.866f, r * 0.5f);
    gl.Color3ub(64, 64, 255);
    gl.Vertex2f(-r * 0.866f, r * 0.5f);
    gl.Color3ub(255, 255, 64);
    gl.Vertex2f(0.0f, r);
    gl.Vertex2f(-r * 0.866f, -r * 0.5f);
    gl.Vertex2f(r * 0.866f, -r * 0.5f);
    gl.End();
    gl.LoadIdentity();

    if (!text.texture) return;
    const float left = static_cast<float>(width - text.width * text.scale) / 2.0f;
    const float top = 16.0f;
    const float right = left + static_cast<float>(text.width * text.scale);
    const float bottom = top + static_cast<float>(text.height * text.scale);
    gl.Enable(GL_TEXTURE_2D);
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.BindTexture(GL_TEXTURE_2D, text.texture);
    gl.Color3ub(255, 255, 255);
    gl.Begin(GL_QUADS);
    gl.TexCoord2f(0.0f, 0.0f);
    gl.Vertex2f(left, top);
    gl.TexCoord2f(1.0f, 0.0f);
    gl.Vertex2f(right, top);
    gl.TexCoord2f(1.0f, 1.0f);
    gl.Vertex2f(right, bottom);
    gl.TexCoord2f(0.0f, 1.0f);
    gl.Vertex2f(left, bottom);
    gl.End();
    gl.Disable(GL_BLEND);
    gl.Disable(GL_TEXTURE_2D);
}
