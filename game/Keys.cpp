/*
 * Hands each key to the player first, then handles frame saving, the overlay toggle and the space
 * that starts the game.
 */
#include "PlayerBase.h"
#include "Quillstack.h"

void Quillstack::keyPressed(int key) {
    player->keyPressed(key);
    if (key == 'S')
        ofSaveFrame(true);
    else if (key == 'h')
        showHud = !showHud;
    if (started == 0 && key == ' ')
        started = 70;
}

void Quillstack::keyReleased(int key) {
    player->keyReleased(key);
    if (started == 0 && key == ' ')
        started = 30;
}
