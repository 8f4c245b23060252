// The window library, loaded when a window is opened (see engine/core/detail/desktop_LazyLibrary.h).
#include "engine/core/detail/desktop_LazyLibrary.h"

// The single list of GLFW functions to load, kept as a macro that applies X to each name. Both
// uses below expand it, so a name added here reaches the definitions and the lookup table
// together.
#define GLFW_FUNCTIONS(X)                                                                                                 \
    X(glfwCreateWindow) X(glfwDestroyWindow) X(glfwGetCursorPos) X(glfwGetError) X(glfwGetFramebufferSize)                \
    X(glfwGetMouseButton) X(glfwGetTime) X(glfwGetWindowSize) X(glfwGetWindowUserPointer) X(glfwInit)                     \
    X(glfwMakeContextCurrent) X(glfwPollEvents) X(glfwSetCursorPosCallback) X(glfwSetKeyCallback)                          \
    X(glfwSetMouseButtonCallback) X(glfwSetWindowUserPointer) X(glfwSwapBuffers) X(glfwSwapInterval) X(glfwTerminate)     \
    X(glfwWindowHint) X(glfwWindowShouldClose)

GLFW_FUNCTIONS(SCRAPWORKS_LAZY_FUNCTION)

bool LoadGlfwLibrary(std::string& error) {
    // A function-local static, so the table is set up once and stays valid after this call
    // returns.
    static const LazyFunction functions[] = {GLFW_FUNCTIONS(SCRAPWORKS_LAZY_ENTRY)};
    return LoadLazyLibrary({"libglfw.so.3", "libglfw.so"}, functions, error);
}
