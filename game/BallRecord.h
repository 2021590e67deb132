#pragma once
// The user data of every spawned ball's body: it marks the body as a ball,
// and the ball owns it.

struct BallRecord {
    BallRecord() { ++alive; }
    ~BallRecord() { --alive; }
    BallRecord(const BallRecord&) = delete;
    BallRecord& operator=(const BallRecord&) = delete;

    /// Records not yet freed, so that a leak shows in tests and benchmarks.
    /// Main thread only.
    static inline int alive = 0;
};
