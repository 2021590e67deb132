/*
 * Prints a device list as text: a heading with the backend's name, then lines such as "[0] Mic (in
 * 2, out 0) [default input]". An empty list prints the heading alone.
 */
#include "AudioDevice.h"

namespace of::internal {

void printDeviceList(std::ostream& out, const std::string& backend,
                     const std::vector<DeviceLine>& devices) {
    out << "Audio devices (" << backend << "):\n";
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const DeviceLine& device = devices[i];
        out << "  [" << i << "] " << device.name << " (in " << device.inChannels << ", out "
            << device.outChannels << ")";
        if (device.defaultInput) {
            out << " [default input]";
        }
        if (device.defaultOutput) {
            out << " [default output]";
        }
        out << "\n";
    }
    out.flush();
}

} // namespace of::internal
