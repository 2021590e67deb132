#include "LevelBase.h"
#include "Quillstack.h"

// Runs inside the stage world's step: it may only play sounds, never make,
// destroy or move a body.
void LevelBase::contactStart(ofxBox2dContactArgs& contact) {
    if (contact.a == nullptr || contact.b == nullptr)
        return;
    if (contact.a->GetType() != b2Shape::e_circle || contact.b->GetType() != b2Shape::e_circle)
        return;
    // Only spawned balls carry user data (their BallRecord).
    bool aIsBall = contact.a->GetBody()->GetUserData().pointer != 0;
    bool bIsBall = contact.b->GetBody()->GetUserData().pointer != 0;
    if (aIsBall)
        app->playContactSound();
    if (bIsBall)
        app->playContactSound();
}
