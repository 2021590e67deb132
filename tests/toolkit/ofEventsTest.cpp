/*
 * Checks that ofEvent calls its listeners in the order they were added, ignores a repeated
 * registration, and stops calling one that is removed.
 */
#include "ofEvents.h"
#include <gtest/gtest.h>
#include <vector>

namespace {
struct Recorder {
    std::vector<int>* log;
    int id;
    // Packs listener and position into one number: id 2 with x 7 logs 2007, so the log shows who
    // ran and in what order.
    void onPress(ofMouseEventArgs& args) { log->push_back(id * 1000 + args.x); }
};

TEST(OfEvent, ListenersRunInRegistrationOrderOnceEach) {
    std::vector<int> log;
    Recorder first{&log, 1}, second{&log, 2};
    ofEvent<ofMouseEventArgs> event;
    ofAddListener(event, &first, &Recorder::onPress);
    ofAddListener(event, &second, &Recorder::onPress);
    ofAddListener(event, &first, &Recorder::onPress); // already there
    ofMouseEventArgs args;
    args.x = 7;
    event.notify(args);
    EXPECT_EQ(log, (std::vector<int>{1007, 2007}));

    ofRemoveListener(event, &first, &Recorder::onPress);
    log.clear();
    event.notify(args);
    EXPECT_EQ(log, (std::vector<int>{2007}));
}
} // namespace
