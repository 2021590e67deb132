#include "ofMain.h"

int main() { return 0; }
