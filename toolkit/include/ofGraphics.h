#pragma once
// Immediate 2D drawing in window pixels, y down, with a current colour,
// fill style and transform. Shapes are batched and sent to OpenGL in few
// calls, so thousands of shapes a frame stay cheap.

#include "ofColor.h"

/// Sets the background colour and clears the window to it.
void ofBackground(const ofColor& color);
void ofBackground(int brightness, int alpha = 255);

/// Channels are 0..255; values beyond that are clamped when drawn.
void ofSetColor(int red, int green, int blue);
void ofSetColor(int red, int green, int blue, int alpha);
/// A grey, opaque.
void ofSetColor(int gray);
/// The colour with its own alpha.
void ofSetColor(const ofColor& color);
/// The colour's red, green and blue with the given alpha.
void ofSetColor(const ofColor& color, int alpha);
/// 0xRRGGBB, opaque.
void ofSetHexColor(int hexColor);
/// The current colour as last set (after clamping to 0..255).
ofColor ofGetStyleColor();

void ofFill();
void ofNoFill();
bool ofGetFill();

void ofEnableAlphaBlending();
void ofDisableAlphaBlending();

/// Number of corners of drawn circles; the first corner lies on +x.
void ofSetCircleResolution(int resolution);

void ofLine(float x1, float y1, float x2, float y2);
/// Corner mode: (x, y) is the top-left corner.
void ofRect(float x, float y, float width, float height);
void ofCircle(float x, float y, float radius);
/// A closed outline, or a filled convex polygon under ofFill.
void ofTriangle(float x1, float y1, float x2, float y2, float x3, float y3);

/// The current transform: a 2D affine stack applied to everything drawn.
void ofPushMatrix();
void ofPopMatrix();
void ofTranslate(float x, float y);
/// Rotates by degrees, clockwise on screen (y down).
void ofRotate(float degrees);
