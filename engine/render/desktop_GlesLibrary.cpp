/*
 * Ties the GLES and EGL calls the renderer makes to system libraries named at run time. Two name
 * lists drive it: each is expanded once at file scope and once inside a loader, where it fills the
 * table passed to LoadLazyLibrary, so both expansions cover the same names. The loaders run before
 * the first EGL or GL call, as OffscreenContext::Create does, and report through a bool with the
 * reason in error.
 */
#include "engine/render/detail/desktop_GlesLibrary.h"

#include "engine/core/detail/desktop_LazyLibrary.h"

namespace {

// A GL call has to be named here to get both its file-scope expansion and its table row; the
// parameter X lets one list serve both.
#define GLES_FUNCTIONS(X)                                                                                                 \
    X(glActiveTexture) X(glAttachShader) X(glBindBuffer) X(glBindFramebuffer) X(glBindRenderbuffer) X(glBindTexture)      \
    X(glBindVertexArray) X(glBlendFunc) X(glBlitFramebuffer) X(glBufferData) X(glBufferSubData)                            \
    X(glCheckFramebufferStatus) X(glClear) X(glClearColor) X(glClearDepthf) X(glColorMask) X(glCompileShader)             \
    X(glCreateProgram) X(glCreateShader) X(glCullFace) X(glDeleteBuffers) X(glDeleteFramebuffers) X(glDeleteProgram)      \
    X(glDeleteRenderbuffers) X(glDeleteShader) X(glDeleteTextures) X(glDeleteVertexArrays) X(glDepthFunc) X(glDepthMask) \
    X(glDisable) X(glDrawArraysInstanced) X(glDrawBuffers) X(glDrawElementsInstanced) X(glEnable)                         \
    X(glEnableVertexAttribArray) X(glFramebufferRenderbuffer) X(glFramebufferTexture2D) X(glFrontFace) X(glGenBuffers)    \
    X(glGenFramebuffers) X(glGenRenderbuffers) X(glGenTextures) X(glGenVertexArrays) X(glGenerateMipmap) X(glGetError)    \
    X(glGetIntegerv) X(glGetProgramInfoLog) X(glGetProgramiv) X(glGetShaderInfoLog) X(glGetShaderiv) X(glGetString)       \
    X(glGetUniformLocation) X(glLinkProgram) X(glPixelStorei) X(glPolygonOffset) X(glReadBuffer) X(glReadPixels)          \
    X(glRenderbufferStorage) X(glRenderbufferStorageMultisample) X(glShaderSource) X(glTexImage2D) X(glTexParameteri)     \
    X(glUniform1f) X(glUniform1i) X(glUniform2f) X(glUniform3fv) X(glUniform4f) X(glUniformMatrix4fv) X(glUseProgram)     \
    X(glVertexAttribDivisor) X(glVertexAttribPointer) X(glViewport)

// eglGetPlatformDisplayEXT is absent because it belongs to an extension: OpenDisplay asks
// eglGetProcAddress for it at run time.
#define EGL_FUNCTIONS(X)                                                                                                  \
    X(eglBindAPI) X(eglChooseConfig) X(eglCreateContext) X(eglCreatePbufferSurface) X(eglDestroyContext)                  \
    X(eglDestroySurface) X(eglGetDisplay) X(eglGetError) X(eglGetProcAddress) X(eglInitialize) X(eglMakeCurrent)          \
    X(eglQueryString) X(eglReleaseThread)

}  // namespace

GLES_FUNCTIONS(SCRAPWORKS_LAZY_FUNCTION)
EGL_FUNCTIONS(SCRAPWORKS_LAZY_FUNCTION)

bool LoadGlesLibrary(std::string& error) {
    // Static storage keeps the table in place after the call returns, and repeated calls use the
    // same one.
    static const LazyFunction functions[] = {GLES_FUNCTIONS(SCRAPWORKS_LAZY_ENTRY)};
    return LoadLazyLibrary({"libGLESv2.so.2", "libGLESv2.so"}, functions, error);
}

bool LoadEglLibrary(std::string& error) {
    static const LazyFunction functions[] = {EGL_FUNCTIONS(SCRAPWORKS_LAZY_ENTRY)};
    return LoadLazyLibrary({"libEGL.so.1", "libEGL.so"}, functions, error);
}
