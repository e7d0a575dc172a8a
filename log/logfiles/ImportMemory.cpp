/*
 * Keeps a set of hashes together with a text file: Load fills the set from the file, and Remember
 * appends the hashes that the set lacked.
 */
#include "log/logfiles/ImportMemory.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace {

constexpr size_t HASH_CHARACTERS = 64;

} // namespace

TablesResult<ImportMemory> ImportMemory::Load(const std::string& folder) {
    ImportMemory memory(folder + std::string(IMPORT_MEMORY_FILE));
    std::ifstream file(memory.path_);
    if (!file) {
        if (errno == ENOENT) {
            return memory;
        }
        return TablesError{"cannot read " + memory.path_ + ": " + std::strerror(errno)};
    }
    std::string line;
    while (std::getline(file, line)) {
        // A line cut short by a crash while it was written is no hash, and is passed over.
        if (line.size() == HASH_CHARACTERS) {
            memory.hashes_.insert(line);
        }
    }
    // The loop ends alike at the end of the file and at a read error; only bad() tells them apart.
    if (file.bad()) {
        return TablesError{"cannot read " + memory.path_ + " to its end"};
    }
    return memory;
}

TablesResult<void> ImportMemory::Remember(const std::vector<std::string>& hashes) {
    std::string lines;
    for (const std::string& hash : hashes) {
        // The insert reports false for a hash already held or given twice in this call, so neither
        // is written again.
        if (hashes_.insert(hash).second) {
            lines += hash + '\n';
        }
    }
    if (lines.empty()) {
        return {};
    }
    std::ofstream file(path_, std::ios::app);
    file << lines;
    file.flush();
    if (!file) {
        return TablesError{"cannot write " + path_ + ": " + std::strerror(errno)};
    }
    return {};
}
