#pragma once
// The window, the main loop and frame pacing.

#include "ofAppGlutWindow.h"
#include "ofBaseApp.h"
#include "ofConstants.h"
#include <cstdint>
#include <string>

/// Opens a window of width x height pixels with an OpenGL context.
void ofSetupOpenGL(ofAppGlutWindow* window, int width, int height, ofWindowMode mode);

/// Takes ownership of app and runs it: seeds the random generator from the
/// tick count, restarts the elapsed time, calls setup, then update once, and
/// enters the window loop (update and draw once per frame). Never returns
/// while the program runs; the program ends through ofExit, Escape or the
/// window's close button, each running the exit processing: app->exit(),
/// the exit event, the toolkit's services shut down, then the app deleted.
void ofRunApp(ofBaseApp* app);

/// Ends the program through the runtime's normal exit with this status.
[[noreturn]] void ofExit(int status = 0);

/// Caps the loop at this many frames per second (60 by default). The loop
/// sleeps between frames; it never spins.
void ofSetFrameRate(int framesPerSecond);
/// Asks buffer swaps to wait for the vertical retrace, where the driver can.
void ofSetVerticalSync(bool sync);

/// Frames drawn so far, from 0.
uint64_t ofGetFrameNum();
/// The smoothed frame rate, in frames per second.
float ofGetFrameRate();

/// The window's current size in pixels (the size asked for until it opens).
int ofGetWidth();
int ofGetHeight();
void ofSetWindowTitle(const std::string& title);
