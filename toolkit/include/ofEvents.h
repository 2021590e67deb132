#pragma once
// Synchronous events: listeners run in registration order, on the thread
// that notifies.

#include <cstddef>
#include <functional>
#include <vector>

template <class Args> class ofEvent {
public:
    /// Adds a listener; the same object and method are added only once.
    template <class Listener> void add(Listener* object, void (Listener::*method)(Args&)) {
        if (find(object, method) == entries.size())
            entries.push_back(makeEntry(object, method));
    }
    template <class Listener> void remove(Listener* object, void (Listener::*method)(Args&)) {
        std::size_t i = find(object, method);
        if (i < entries.size())
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
    }
    /// Calls every listener with args.
    void notify(Args& args) {
        // A copy, so a listener may add or remove listeners safely.
        std::vector<Entry> current = entries;
        for (Entry& e : current)
            e.call(args);
    }
    std::size_t size() const { return entries.size(); }

private:
    struct Entry {
        const void* object;
        std::vector<unsigned char> method; // the member pointer's bytes, for identity
        std::function<void(Args&)> call;
    };
    template <class Listener>
    static Entry makeEntry(Listener* object, void (Listener::*method)(Args&)) {
        Entry e;
        e.object = object;
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&method);
        e.method.assign(bytes, bytes + sizeof(method));
        e.call = [object, method](Args& args) { (object->*method)(args); };
        return e;
    }
    template <class Listener>
    std::size_t find(Listener* object, void (Listener::*method)(Args&)) const {
        Entry probe = makeEntry(object, method);
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].object == probe.object && entries[i].method == probe.method)
                return i;
        return entries.size();
    }
    std::vector<Entry> entries;
};

template <class Args, class Listener>
void ofAddListener(ofEvent<Args>& event, Listener* object, void (Listener::*method)(Args&)) {
    event.add(object, method);
}

template <class Args, class Listener>
void ofRemoveListener(ofEvent<Args>& event, Listener* object, void (Listener::*method)(Args&)) {
    event.remove(object, method);
}

/// A mouse event in window pixels, y down.
struct ofMouseEventArgs {
    int x = 0;
    int y = 0;
    int button = 0;
};

struct ofKeyEventArgs {
    int key = 0;
};

struct ofEventArgs {};

/// The toolkit's own events, notified on the main thread after the app's
/// matching callback.
struct ofCoreEvents {
    ofEvent<ofMouseEventArgs> mousePressed;
    ofEvent<ofMouseEventArgs> mouseDragged;
    ofEvent<ofMouseEventArgs> mouseReleased;
    ofEvent<ofMouseEventArgs> mouseMoved;
    ofEvent<ofKeyEventArgs> keyPressed;
    ofEvent<ofKeyEventArgs> keyReleased;
    ofEvent<ofEventArgs> exit;
};

ofCoreEvents& ofEvents();
