// Fuzz target: any bytes read as an analysis dialog's memory file, and each line read as a check box
// state, as the dialogs do when they open.
#include "dialogs/MemoryFile.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path =
        std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/vello-fuzz-memory-" +
        std::to_string(::getpid()) + ".txt";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    vello::MemoryFile file(QString::fromStdString(path));
    if (auto lines = file.read()) {
        for (const QString& line : *lines) (void)vello::MemoryFile::readCheckState(line);
    }
    return 0;
}
