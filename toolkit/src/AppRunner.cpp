// The window over freeglut, the input callbacks, the frame loop and the exit
// processing. We drive freeglut ourselves (glutMainLoopEvent) so the loop can
// sleep to its frame deadline instead of spinning in an idle callback.

#include "FrameState.h"
#include "Renderer.h"
#include "SoundStreamPoll.h"
#include "ofAppRunner.h"
#include "ofEvents.h"
#include "ofMath.h"
#include "ofSoundPlayer.h"
#include "ofTesting.h"
#include "ofUtils.h"
#include <GL/freeglut.h>
#include <GL/glx.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using of::internal::frameState;
using of::internal::Renderer;

namespace {
using SteadyClock = std::chrono::steady_clock;

// Set by ofSetupOpenGL before any GLUT call is made.
ofAppGlutWindow* windowObject = nullptr; // owned by main
// True from ofSetupOpenGL until onClose. The title, vertical sync and callback code checks it
// before touching GLUT or GLX.
bool windowOpen = false;
// Set inside a freeglut callback and acted on by runLoop, so the program ends only after freeglut
// has finished with the window.
bool closeRequested = false;
// Kept apart from the window because a title may be set before the window exists; ofSetupOpenGL
// then creates the window with it.
std::string windowTitle;
// Owns the app from ofRunApp until exitProcessing. The key and mouse handlers use it unchecked, so
// it must be set before installCallbacks.
std::shared_ptr<ofBaseApp> runningApp;
int lastButton = 0; // GLUT reports no button with drag motion
ofTestLoopTimes loopTimes;

// Runs from std::exit once ofRunApp has registered it. The app's own exit comes first, while sound
// and events still work, then the exit listeners, then the sound shutdown, and the app is
// destroyed last.
void exitProcessing() {
    static bool done = false;
    if (done)
        return;
    // Set before the app's code runs, so a nested call returns at once.
    done = true;
    if (runningApp)
        runningApp->exit();
    ofEventArgs args;
    ofEvents().exit.notify(args);
    ofSoundShutdown();
    runningApp.reset();
#if defined(__SANITIZE_ADDRESS__)
    // Look for leaks now, while every library is whole: freeglut's exit
    // handler runs next, closes the display, and Mesa unloads its driver
    // with allocations that a check at the very end could not attribute.
    __lsan_do_leak_check();
#endif
}

// ---- input -------------------------------------------------------------

void setMouse(int x, int y) {
    runningApp->mouseX = x;
    runningApp->mouseY = y;
}

// The app's own method runs before the event's listeners; the release and mouse handlers keep the
// same order.
void notifyKeyPressed(int key) {
    runningApp->keyPressed(key);
    ofKeyEventArgs args;
    args.key = key;
    ofEvents().keyPressed.notify(args);
}

void notifyKeyReleased(int key) {
    runningApp->keyReleased(key);
    ofKeyEventArgs args;
    args.key = key;
    ofEvents().keyReleased.notify(args);
}

void onKeyDown(unsigned char key, int, int) {
    notifyKeyPressed(key);
    // The app and the listeners see the Escape press first. ofExit does not return, so nothing
    // placed after it would run.
    if (key == OF_KEY_ESC)
        ofExit(0);
}

void onKeyUp(unsigned char key, int, int) {
    notifyKeyReleased(key);
}

// Returns 0 for special keys without a mapping, such as the function keys, and both callers drop
// those.
int arrowKey(int glutKey) {
    switch (glutKey) {
    case GLUT_KEY_LEFT:
        return OF_KEY_LEFT;
    case GLUT_KEY_UP:
        return OF_KEY_UP;
    case GLUT_KEY_RIGHT:
        return OF_KEY_RIGHT;
    case GLUT_KEY_DOWN:
        return OF_KEY_DOWN;
    default:
        return 0;
    }
}

void onSpecialDown(int glutKey, int, int) {
    if (int key = arrowKey(glutKey))
        notifyKeyPressed(key);
}

void onSpecialUp(int glutKey, int, int) {
    if (int key = arrowKey(glutKey))
        notifyKeyReleased(key);
}

ofMouseEventArgs mouseArgs(int x, int y, int button) {
    ofMouseEventArgs args;
    args.x = x;
    args.y = y;
    args.button = button;
    return args;
}

void onMouseButton(int glutButton, int state, int x, int y) {
    // Buttons 3 and 4 are the wheel.
    if (glutButton != GLUT_LEFT_BUTTON && glutButton != GLUT_MIDDLE_BUTTON &&
        glutButton != GLUT_RIGHT_BUTTON)
        return;
    // The toolkit numbers buttons 0 left, 1 middle, 2 right. Wheel events have returned by now, so
    // they change neither the mouse position nor lastButton.
    const int button = glutButton == GLUT_LEFT_BUTTON     ? 0
                       : glutButton == GLUT_MIDDLE_BUTTON ? 1
                                                          : 2;
    setMouse(x, y);
    ofMouseEventArgs args = mouseArgs(x, y, button);
    if (state == GLUT_DOWN) {
        // Read by onMouseDrag: after pressing left and then right, drags report 2.
        lastButton = button;
        runningApp->mousePressed(x, y, button);
        ofEvents().mousePressed.notify(args);
    } else {
        runningApp->mouseReleased(x, y, button);
        // Both overloads are called, the one with arguments first, so an app may override either.
        runningApp->mouseReleased();
        ofEvents().mouseReleased.notify(args);
    }
}

void onMouseDrag(int x, int y) {
    setMouse(x, y);
    runningApp->mouseDragged(x, y, lastButton);
    ofMouseEventArgs args = mouseArgs(x, y, lastButton);
    ofEvents().mouseDragged.notify(args);
}

void onMouseMove(int x, int y) {
    setMouse(x, y);
    runningApp->mouseMoved(x, y);
    // No button is involved; the 0 is also the left button's number, so it says nothing about a
    // press.
    ofMouseEventArgs args = mouseArgs(x, y, 0);
    ofEvents().mouseMoved.notify(args);
}

// ---- window ------------------------------------------------------------

void onReshape(int width, int height) {
    // Stored before the app is told, so ofGetWidth and ofGetHeight already give the new size
    // inside windowResized.
    frameState().width = width;
    frameState().height = height;
    Renderer::instance().resize(width, height);
    if (runningApp)
        runningApp->windowResized(width, height);
}

void onClose() {
    // freeglut destroys the window right after this returns; the loop ends
    // the program once glutMainLoopEvent is back.
    closeRequested = true;
    // From here on, title and vertical sync calls, e.g. from the app's exit, no longer reach the
    // destroyed window.
    windowOpen = false;
    Renderer::instance().contextLost();
}

// freeglut insists on a display callback; the loop draws by itself.
void onDisplay() {}

void installCallbacks() {
    glutReshapeFunc(onReshape);
    glutCloseFunc(onClose);
    glutKeyboardFunc(onKeyDown);
    glutKeyboardUpFunc(onKeyUp);
    glutSpecialFunc(onSpecialDown);
    glutSpecialUpFunc(onSpecialUp);
    glutMouseFunc(onMouseButton);
    glutMotionFunc(onMouseDrag);
    glutPassiveMotionFunc(onMouseMove);
}

// Matches whole names only. A plain search for GLX_EXT_swap_control would also hit
// GLX_EXT_swap_control_tear; there the next character is an underscore, so the search goes on.
bool hasGlxExtension(Display* display, const char* name) {
    const char* all = glXQueryExtensionsString(display, DefaultScreen(display));
    if (!all)
        return false;
    const std::size_t length = std::strlen(name);
    for (const char* p = std::strstr(all, name); p; p = std::strstr(p + length, name)) {
        // The test for the start of the string comes first, so p[-1] is never read in front of it.
        const bool startsWord = p == all || p[-1] == ' ';
        const bool endsWord = p[length] == ' ' || p[length] == '\0';
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

// A non-null result does not prove that the driver supports the function, hence the extension
// check before each call. The caller casts the pointer to the real signature.
void glxProc(const char* name, void (*&out)()) {
    out = glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name));
}

// ---- loop --------------------------------------------------------------

double milliseconds(SteadyClock::duration interval) {
    return std::chrono::duration<double, std::milli>(interval).count();
}

// Smooths the rate: the first measurement is taken as it is, later ones count for a tenth. At a
// rate of 60, one 50 ms frame (20 a second) gives 54 + 2 = 56. An empty interval is skipped, as it
// would divide by zero.
void updateFrameRate(SteadyClock::duration interval) {
    const double seconds = std::chrono::duration<double>(interval).count();
    if (seconds <= 0)
        return;
    const float instant = static_cast<float>(1.0 / seconds);
    float& rate = frameState().frameRate;
    rate = rate == 0 ? instant : 0.9f * rate + 0.1f * instant;
}

// One pass handles input, updates, draws, swaps and sleeps to the deadline. The loop has no break:
// it ends through ofExit.
[[noreturn]] void runLoop() {
    auto deadline = SteadyClock::now();
    auto frameStart = deadline;
    while (true) {
        const auto eventsStart = SteadyClock::now();
        glutMainLoopEvent();
        // Tested straight after the events, so no update or draw runs once the window is gone.
        if (closeRequested)
            ofExit(0);

        const auto now = SteadyClock::now();
        loopTimes.eventsMs = milliseconds(now - eventsStart);
        // On frame 0 frameStart is only the moment the loop began, not a previous frame, so there
        // is no rate to measure yet.
        if (frameState().frameNum > 0)
            updateFrameRate(now - frameStart);
        frameStart = now;

        of::internal::pollSoundStreams();
        runningApp->update();
        runningApp->draw();
        const auto flushStart = SteadyClock::now();
        Renderer::instance().flush();
        // Sits between flush and swap because the back buffer's contents are undefined after a
        // swap. Its time counts towards flushMs.
        of::internal::writePendingFrames();
        const auto swapStart = SteadyClock::now();
        glutSwapBuffers();
        loopTimes.flushMs = milliseconds(swapStart - flushStart);
        loopTimes.swapMs = milliseconds(SteadyClock::now() - swapStart);
        // Counted after the swap, so the first update and draw in the loop see frame 0.
        ++frameState().frameNum;

        // Worked out anew each pass, so a new frame rate applies from the next deadline.
        // ofSetFrameRate keeps the divisor at 1 or more.
        const auto period = std::chrono::duration_cast<SteadyClock::duration>(
            std::chrono::duration<double>(1.0 / frameState().targetFrameRate));
        // Steps from the old deadline, not from now, so small delays do not add up. With a 20 ms
        // period, finishing 15 ms late keeps the deadline and the next frame makes up for it;
        // finishing 25 ms late restarts from now.
        deadline += period;
        const auto after = SteadyClock::now();
        if (after - deadline > period)
            deadline = after; // fell behind by more than a frame: no catching up
        std::this_thread::sleep_until(deadline);
    }
}
} // namespace

ofTestLoopTimes ofTestGetLoopTimes() {
    return loopTimes;
}

void ofSetupOpenGL(ofAppGlutWindow* window, int width, int height, ofWindowMode mode) {
    windowObject = window;
    int argc = 1;
    // A writable array, since glutInit takes non-const arguments and may change them.
    char name[] = "quillstack";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA);
    glutInitWindowSize(width, height);
    glutCreateWindow(windowTitle.c_str());
    if (mode == OF_FULLSCREEN)
        glutFullScreen();
    // A held key gives one press and one release instead of a run of presses.
    glutIgnoreKeyRepeat(1);
    // Closing the window must hand control back to runLoop, which then exits through
    // closeRequested.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
    glutDisplayFunc(onDisplay);
    windowOpen = true;
    // The requested size stands until onReshape reports the real one, e.g. after going full
    // screen.
    frameState().width = width;
    frameState().height = height;
    // Needs the GL context that glutCreateWindow has made current.
    Renderer::instance().contextCreated(width, height);
}

// Takes ownership of app, which must come from new, and never returns.
void ofRunApp(ofBaseApp* app) {
    runningApp.reset(app);
    app->mouseX = 0;
    app->mouseY = 0;
    // Built before the handler is registered, so they outlive it.
    ofEvents();
    Renderer::instance();
    std::atexit(exitProcessing);
    if (windowOpen)
        installCallbacks();

    const auto ticks =
        std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now().time_since_epoch())
            .count();
    ofSeedRandom(static_cast<int>(static_cast<uint32_t>(ticks)));
    // Restarted just before setup, so the app's time does not include opening the window.
    ofResetElapsedTimeCounter();

    app->setup();
    // The loop updates again before it draws, so the app has had two updates by its first draw.
    app->update();
    runLoop();
}

// Runs the registered exit handlers, exitProcessing among them, but does not unwind the caller's
// local objects.
void ofExit(int status) {
    std::exit(status);
}

void ofSetFrameRate(int framesPerSecond) {
    // Zero and negative rates become 1, which keeps the frame period finite.
    frameState().targetFrameRate = framesPerSecond > 0 ? framesPerSecond : 1;
}

// Tries the EXT, MESA and SGI extensions in that order and stops at the first that offers its
// function. Without an open window and a current context it does nothing, so call it after
// ofSetupOpenGL.
void ofSetVerticalSync(bool sync) {
    if (!windowOpen)
        return;
    Display* display = glXGetCurrentDisplay();
    GLXDrawable drawable = glXGetCurrentDrawable();
    if (!display || !drawable)
        return;
    const int interval = sync ? 1 : 0;
    // Check the extension string first: calling an unsupported entry point
    // raises an X error, which kills the program.
    void (*proc)() = nullptr;
    if (hasGlxExtension(display, "GLX_EXT_swap_control")) {
        glxProc("glXSwapIntervalEXT", proc);
        if (proc) {
            reinterpret_cast<void (*)(Display*, GLXDrawable, int)>(proc)(display, drawable,
                                                                         interval);
            return;
        }
    }
    if (hasGlxExtension(display, "GLX_MESA_swap_control")) {
        glxProc("glXSwapIntervalMESA", proc);
        if (proc) {
            reinterpret_cast<int (*)(unsigned)>(proc)(static_cast<unsigned>(interval));
            return;
        }
    }
    // SGI's form cannot switch sync off.
    if (sync && hasGlxExtension(display, "GLX_SGI_swap_control")) {
        glxProc("glXSwapIntervalSGI", proc);
        if (proc)
            reinterpret_cast<int (*)(int)>(proc)(interval);
    }
}

void ofSetWindowTitle(const std::string& title) {
    windowTitle = title;
    if (windowOpen)
        glutSetWindowTitle(title.c_str());
}
