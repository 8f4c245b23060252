// OffscreenContext: a GLES 3.0 context without a window, for screenshots and tests.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/render/Render.h"
#include "engine/render/detail/desktop_GlesLibrary.h"

namespace detail {

// Handles start at their "none" values and Create fills them step by step, so the destructor can
// run on a half-built state.
struct OffscreenState {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;  // a 1 x 1 pbuffer when the driver cannot go without
    GLuint framebuffer = 0;               // drawn into
    GLuint colorBuffer = 0;
    GLuint depthBuffer = 0;
    GLuint resolveFramebuffer = 0;  // single-sampled copy read back, when multisampled
    GLuint resolveColorBuffer = 0;
    int width = 0;
    int height = 0;
    // At 1 the two resolve objects stay 0 and ReadPixels reads the drawing framebuffer directly.
    int samples = 1;
    // Set only after every framebuffer is complete. A Create that fails late leaves the state in
    // place with this still false.
    bool ready = false;
};

}  // namespace detail

namespace {

// Matches whole words in a space-separated list, since one extension name can be the start of
// another. Looking for "AB" in "ABC AB", the hit at 0 is followed by 'C' and rejected; the search
// resumes at 1 and accepts the hit at 4. A null list, which eglQueryString returns on failure,
// counts as empty.
bool HasExtension(const char* list, const char* name) {
    if (list == nullptr) return false;
    const std::size_t length = std::strlen(name);
    for (const char* at = std::strstr(list, name); at != nullptr; at = std::strstr(at + 1, name)) {
        const bool startsWord = at == list || at[-1] == ' ';
        const bool endsWord = at[length] == ' ' || at[length] == '\0';
        if (startsWord && endsWord) return true;
    }
    return false;
}

// eglGetError reports on the latest EGL call in this thread and resets the code, so this has to
// run straight after the call that failed.
std::string EglError(const char* what) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
    return std::string(what) + " (EGL error " + code + ")";
}

// One display for the process. NOTE: it is never terminated: terminating would end every other
// context made on it, and the driver does not give all of its memory back then anyway.
EGLDisplay OpenDisplay(bool& surfaceless, std::string& error) {
    // Only a display that initialized is remembered, together with its kind; after a failure the
    // next call tries again from the start.
    static EGLDisplay display = EGL_NO_DISPLAY;
    static bool displaySurfaceless = false;
    if (display != EGL_NO_DISPLAY) {
        surfaceless = displaySurfaceless;
        return display;
    }
    // Asking with EGL_NO_DISPLAY gives the extensions of EGL itself, needed before any display
    // exists.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLint major = 0, minor = 0;
    // The extension string is checked as well because eglGetProcAddress may return a pointer for a
    // function that is not supported.
    if (getPlatformDisplay != nullptr && HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        EGLDisplay candidate = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (candidate != EGL_NO_DISPLAY && eglInitialize(candidate, &major, &minor) == EGL_TRUE) {
            display = candidate;
            displaySurfaceless = true;
        }
    }
    // Reached with no display also when the surfaceless one was found but failed to initialize;
    // the default display is then the second chance.
    if (display == EGL_NO_DISPLAY) {
        EGLDisplay candidate = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (candidate == EGL_NO_DISPLAY || eglInitialize(candidate, &major, &minor) != EGL_TRUE) {
            error = EglError("EGL is not available: no display could be opened");
            return EGL_NO_DISPLAY;
        }
        display = candidate;
        displaySurfaceless = false;
    }
    surfaceless = displaySurfaceless;
    return display;
}

}  // namespace

OffscreenContext::OffscreenContext() = default;

OffscreenContext::~OffscreenContext() {
    if (!state_) return;
    detail::OffscreenState& s = *state_;
    if (s.context != EGL_NO_CONTEXT) {
        // GL deletes names in whichever context is current, so this one has to be current first.
        eglMakeCurrent(s.display, s.surface, s.surface, s.context);
        // Names still 0 are ignored by the glDelete calls, which covers a Create that stopped
        // early or made no resolve objects.
        glDeleteFramebuffers(1, &s.framebuffer);
        glDeleteFramebuffers(1, &s.resolveFramebuffer);
        glDeleteRenderbuffers(1, &s.colorBuffer);
        glDeleteRenderbuffers(1, &s.depthBuffer);
        glDeleteRenderbuffers(1, &s.resolveColorBuffer);
        // A context that is still current is only marked for destruction, so it is released first.
        // The thread has no current context afterwards; another one must be made current again
        // before use.
        eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(s.display, s.context);
    }
    if (s.surface != EGL_NO_SURFACE) eglDestroySurface(s.display, s.surface);
    eglReleaseThread();
}

bool OffscreenContext::isReady() const { return state_ != nullptr && state_->ready; }
int OffscreenContext::widthPixels() const { return state_ ? state_->width : 0; }
int OffscreenContext::heightPixels() const { return state_ ? state_->height : 0; }

// Works in order: libraries, display, configuration, context, surface, then framebuffers. Until
// context and surface exist the state is local, so a failure leaves the object empty and Create
// may be called again. Later failures keep state_, and a further call is refused. On success the
// context is current and the framebuffer bound.
RenderResult OffscreenContext::Create(int widthPixels, int heightPixels, int samples) {
    if (state_) return RenderResult::Failure("the offscreen context is already made");
    if (widthPixels <= 0 || heightPixels <= 0) return RenderResult::Failure("an offscreen framebuffer needs a size");
    auto state = std::make_unique<detail::OffscreenState>();
    detail::OffscreenState& s = *state;
    std::string error;
    if (!LoadEglLibrary(error) || !LoadGlesLibrary(error)) return RenderResult::Failure("EGL is not available: " + error);
    bool surfaceless = false;
    s.display = OpenDisplay(surfaceless, error);
    if (s.display == EGL_NO_DISPLAY) return RenderResult::Failure(error);
    if (eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE) return RenderResult::Failure(EglError("EGL cannot run GLES"));
    // Both are needed to go without a surface: a surfaceless display, and a driver that accepts a
    // context made current with none.
    const bool withoutSurface = surfaceless && HasExtension(eglQueryString(s.display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");

    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT,
                                       EGL_SURFACE_TYPE, withoutSurface ? 0 : EGL_PBUFFER_BIT,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    // eglChooseConfig succeeds even when nothing matches, hence the check of the count.
    if (eglChooseConfig(s.display, configAttributes, &config, 1, &configCount) != EGL_TRUE || configCount == 0) {
        return RenderResult::Failure(EglError("EGL offers no GLES 3.0 configuration"));
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 3, EGL_NONE};
    s.context = eglCreateContext(s.display, config, EGL_NO_CONTEXT, contextAttributes);
    if (s.context == EGL_NO_CONTEXT) return RenderResult::Failure(EglError("EGL cannot make a GLES 3.0 context"));
    if (!withoutSurface) {
        const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        s.surface = eglCreatePbufferSurface(s.display, config, pbufferAttributes);
        if (s.surface == EGL_NO_SURFACE) {
            // The message is built before eglDestroyContext, which would replace the error code.
            // The context is destroyed by hand because OffscreenState frees nothing itself.
            const std::string why = EglError("EGL cannot make a pbuffer");
            eglDestroyContext(s.display, s.context);
            return RenderResult::Failure(why);
        }
    }
    // From here on the destructor cleans up whatever was made.
    state_ = std::move(state);
    // s still refers to the same object: the move handed over the pointer, not the state.
    if (eglMakeCurrent(s.display, s.surface, s.surface, s.context) != EGL_TRUE) {
        return RenderResult::Failure(EglError("EGL cannot make the context current"));
    }
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // The prefix is 10 characters long, so version[10] is the major digit: "OpenGL ES 3.2" gives
    // '3' and passes, "OpenGL ES 2.0" gives '2' and fails.
    if (version == nullptr || std::strncmp(version, "OpenGL ES ", 10) != 0 || version[10] < '3') {
        return RenderResult::Failure(std::string("GLES 3.0 is not available: ") + (version ? version : "no version"));
    }

    s.width = widthPixels;
    s.height = heightPixels;
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // With a driver maximum of 4, a request for 8 becomes 4 and a request for 0 becomes 1. The
    // inner max keeps the upper bound from falling below 1, which std::clamp requires.
    s.samples = std::clamp(samples, 1, std::max(1, static_cast<int>(maxSamples)));
    // GL takes 0 as single-sampled storage. Color and depth share this value, since differing
    // sample counts make a framebuffer incomplete.
    const GLsizei renderSamples = s.samples > 1 ? s.samples : 0;
    glGenFramebuffers(1, &s.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffer);
    glGenRenderbuffers(1, &s.colorBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, s.colorBuffer);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, renderSamples, GL_RGBA8, widthPixels, heightPixels);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.colorBuffer);
    glGenRenderbuffers(1, &s.depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, s.depthBuffer);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, renderSamples, GL_DEPTH24_STENCIL8, widthPixels, heightPixels);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, s.depthBuffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        return RenderResult::Failure("the offscreen framebuffer is incomplete");
    }
    // glReadPixels refuses a multisampled framebuffer, so ReadPixels needs this single-sampled one
    // to blit into. It holds color only, as depth is not read back.
    if (s.samples > 1) {
        glGenFramebuffers(1, &s.resolveFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, s.resolveFramebuffer);
        glGenRenderbuffers(1, &s.resolveColorBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, s.resolveColorBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, widthPixels, heightPixels);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.resolveColorBuffer);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            return RenderResult::Failure("the offscreen resolve framebuffer is incomplete");
        }
    }
    // Set before Bind, which does nothing until isReady. Bind also takes over from the resolve
    // framebuffer left bound above.
    s.ready = true;
    Bind();
    return {};
}

// Sets framebuffer and viewport only; the context itself must already be current on this thread.
void OffscreenContext::Bind() const {
    if (!isReady()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, state_->framebuffer);
    glViewport(0, 0, state_->width, state_->height);
}

RenderResult OffscreenContext::ReadPixels(std::vector<std::uint8_t>& rgbaTopDown) const {
    if (!isReady()) return RenderResult::Failure("the offscreen context is not ready");
    const detail::OffscreenState& s = *state_;
    GLuint source = s.framebuffer;
    if (s.samples > 1) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, s.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.resolveFramebuffer);
        // Resolving samples requires equal rectangles and matching formats on both sides, which is
        // why both color buffers are GL_RGBA8 of one size.
        glBlitFramebuffer(0, 0, s.width, s.height, 0, 0, s.width, s.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        source = s.resolveFramebuffer;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(s.width) * 4;
    rgbaTopDown.resize(rowBytes * static_cast<std::size_t>(s.height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    // Rows must be packed without gaps for the flip below. With an alignment of 8, a row 3 pixels
    // wide would take 16 bytes instead of 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, s.width, s.height, GL_RGBA, GL_UNSIGNED_BYTE, rgbaTopDown.data());
    // Taken before Bind makes further GL calls. An error left unread by earlier drawing also turns
    // up here and fails the read.
    const GLenum error = glGetError();
    Bind();
    if (error != GL_NO_ERROR) return RenderResult::Failure("reading the offscreen pixels failed: GL error " + std::to_string(error));
    // GL reads from the bottom row up; images are stored top row first.
    for (int y = 0; y < s.height / 2; ++y) {
        // With 5 rows, y runs over 0 and 1, swapping rows 0 and 4, then 1 and 3; the middle row
        // stays.
        std::uint8_t* top = rgbaTopDown.data() + static_cast<std::size_t>(y) * rowBytes;
        std::uint8_t* bottom = rgbaTopDown.data() + static_cast<std::size_t>(s.height - 1 - y) * rowBytes;
        std::swap_ranges(top, top + rowBytes, bottom);
    }
    return {};
}
