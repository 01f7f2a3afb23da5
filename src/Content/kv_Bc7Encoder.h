#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Korvane
{
    // The packer's BC7 encoder. Each 4x4 block is tried in mode 6 (one RGBA line, 7-bit endpoints with a
    // p-bit each, 16 weights); when its alpha varies, in mode 5 (colour and alpha on separate lines, each of
    // the four channel rotations); when it is opaque and mode 6 leaves a visible error, in mode 1 (two RGB
    // lines over the four partitions whose subsets lie closest to lines). The smallest squared error wins.
    // Endpoints come from the principal axis and are refined by least squares for every p-bit choice.
    inline constexpr uint32_t BC7_BLOCK_SIZE = 16;

    // 16 texels, RGBA8, row by row, into one block.
    void EncodeBc7Block(const uint8_t* pTexels, uint8_t* pBlock);
    // One block into 16 RGBA8 texels. Decodes modes 1, 5 and 6 (what the encoder writes); false, with the
    // texels zeroed, for any other mode.
    bool DecodeBc7Block(const uint8_t* pBlock, uint8_t* pTexels);

    inline uint32_t Bc7BlockCount(uint32_t uiExtent) { return (uiExtent + 3) / 4; }

    // A width x height RGBA8 image (rows of width x 4 bytes) into BC7 blocks, block rows top to bottom.
    // Blocks that reach past the image repeat its last column and row. Block rows are shared among
    // threads (0: one per hardware thread).
    std::vector<uint8_t> EncodeBc7Image(const uint8_t* pRgba, uint32_t uiWidth, uint32_t uiHeight, uint32_t uiThreads = 0);
    // The inverse: blocks into a width x height RGBA8 image; empty when there are too few blocks.
    std::vector<uint8_t> DecodeBc7Image(const uint8_t* pBlocks, size_t uiSize, uint32_t uiWidth, uint32_t uiHeight);
}
