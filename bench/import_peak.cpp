// Imports one collection file into a new store in a scratch folder, as
// 导入关卡集 does, and prints what the player would be told. Run under
// /usr/bin/time -v (bench/import_memory.sh does) for the peak memory.
//   import_peak FILE

#include <chrono>
#include <cstdio>
#include <string>

#include "app/LevelTransfer.h"
#include "platform/testing/ScratchDir.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    tarrik::testing::ScratchDir dir;
    tarrik::SchemeStore store;
    if (!store.openSchemeStore(dir.path())) return 1;
    const auto start = std::chrono::steady_clock::now();
    const tarrik::ImportOutcome outcome =
        tarrik::importLevelCollectionFile(store, argv[1], [](std::size_t, std::size_t) { return false; });
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const std::string& message = outcome.message;
    std::printf("%zu boards, %zu added, %.1f s; the message is %zu bytes: %s\n", outcome.found, outcome.added.size(),
                took.count(), message.size(), message.substr(0, message.find('\n')).c_str());
    return 0;
}
