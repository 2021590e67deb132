#pragma once
// The GLUT window. main constructs one and hands it to ofSetupOpenGL; the
// toolkit keeps a non-owning pointer to it.

class ofAppGlutWindow {
public:
    ofAppGlutWindow() = default;
    ofAppGlutWindow(const ofAppGlutWindow&) = delete;
    ofAppGlutWindow& operator=(const ofAppGlutWindow&) = delete;
};
