/*
 * Builds user MIDI port maps for a first start or from stored bytes, and turns a map back into
 * bytes. Each entry is a pair of device id and enabled flag. StoredBytes is what is saved;
 * EnabledBytes is the trimmed form that playback uses.
 */
#include "ui/core/UserMidiPortMap.h"

namespace zib {

UserMidiPortMap UserMidiPortMap::Defaults(int deviceCount)
{
    UserMidiPortMap map;
    // With deviceCount 2, ports 0 and 1 get devices 0 and 1 and the rest 255.
    for (int i = 0; i < kPorts; ++i)
        map.entries_[size_t(i)].deviceId = i < deviceCount ? uint8_t(i) : kNoDevice;
    map.entries_[0].enabled = deviceCount > 0 ? 1 : 0;
    return map;
}

UserMidiPortMap UserMidiPortMap::FromStored(std::span<const uint8_t> stored, int deviceCount)
{
    if (stored.empty() || stored.size() > kMaxStoredBytes) return Defaults(deviceCount);
    UserMidiPortMap map;
    // Pairs fill entries in order: five bytes fill entries 0 and 1, and the fifth byte is dropped.
    for (size_t i = 0; i + 1 < stored.size(); i += 2)
        map.entries_[i / 2] = {stored[i], stored[i + 1]};
    // Entries from L / 2 on (an odd last byte included) stay {255, 0}.
    return map;
}

std::vector<uint8_t> UserMidiPortMap::StoredBytes() const
{
    std::vector<uint8_t> out;
    for (const auto& e : entries_) {
        // Any id of 128 or more, 255 included, stops the output, so entries after the first
        // unmapped port are not stored.
        if (e.deviceId >= 128) break;
        out.push_back(e.deviceId);
        out.push_back(e.enabled);
    }
    return out;
}

std::vector<uint8_t> UserMidiPortMap::EnabledBytes() const
{
    std::vector<uint8_t> out = StoredBytes();
    // The last byte of each pair is its enabled flag, so trailing pairs with flag 0 are removed.
    while (out.size() >= 2 && out.back() == 0)
        out.resize(out.size() - 2);
    return out;
}

} // namespace zib
