#pragma once
// A fixed run of page reads, each into its own reply area.
#include <array>
#include <cstddef>
#include <cstdint>

#include "mainwindow.h"
#include "page_texts.h"

struct PageRead {
    uint8_t page;
    uint8_t count;
};

// Asks the box for each page in order. The caller passes zeroed areas, so a
// failed read leaves zeros; the result says which reads came.
template <size_t N>
std::array<bool, N> ReadPages(MainWindow& window, const std::array<PageRead, N>& reads,
                              std::array<PageReply, N>& pages) {
    std::array<bool, N> read{};
    for (size_t i = 0; i < N; ++i)
        read[i] = window.ReadDevicePage(reads[i].page, pages[i].data(), reads[i].count);
    return read;
}
