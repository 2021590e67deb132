#pragma once
// The user data of every spawned ball's body: it marks the body as a ball,
// and the ball owns it.

struct BallRecord {};
