/*
 * Returns a random identifier that is read back from a file, or made and written when no usable
 * one exists.
 */
#include "engine/core/SystemInfo.h"

#include <random>

#include "engine/core/Application.h"
#include "engine/core/AtomicFile.h"
#include "engine/log/Log.h"

namespace engine {

std::string SystemInfo::deviceUniqueIdentifier() {
    const std::string path = Application::persistentDataPath() + "/device-id";
    // Only the length is checked; text of another length is replaced by a new identifier.
    if (auto text = AtomicFile::Read(path); text && text->size() == 32) return *text;
    std::random_device device;
    static const char kHex[] = "0123456789abcdef";
    std::string id;
    // Each draw gives one digit: 29 % 16 is 13, which picks 'd'.
    for (int i = 0; i < 32; ++i) id += kHex[device() % 16];
    std::string error;
    // After a failed write the identifier is still returned, but the next call will make a
    // different one.
    if (!AtomicFile::Write(path, id, &error)) Log::Error("Device identifier could not be kept: " + error);
    return id;
}

}  // namespace engine
