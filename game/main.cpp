#include "Quillstack.h"
#include "ofMain.h"

int main() {
    ofAppGlutWindow window;
    ofSetupOpenGL(&window, 473, 761, OF_WINDOW);
    // The run loop owns the application from here on and never returns.
    ofRunApp(new Quillstack());
    return 0;
}
