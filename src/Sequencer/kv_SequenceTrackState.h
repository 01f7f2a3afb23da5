#pragma once

#include <string>
#include <vector>

#include "Core/kv_ArrayPtr.h"

namespace Korvane
{
    // What the sequence state keeps of one block between frames.
    struct SSequenceBlockState
    {
        // (t - start) / duration at the last frame the block was active.
        double m_dProgress = 0.0;
        std::string m_strBlockName;
    };

    // How a track's contents reach the frame, recomputed every frame.
    enum ESequenceRenderMode : int
    {
        SEQUENCE_RENDER_MODE_FINAL = 0,     // visible, and no later track processes the frame
        SEQUENCE_RENDER_MODE_PROCESSED = 1, // visible, and a later track processes the frame
        SEQUENCE_RENDER_MODE_HIDDEN = 2,    // nothing visible on the track
    };

    // What the sequence state keeps of one track: this frame's flags and the
    // states of its blocks.
    struct SSequenceTrackState
    {
        SSequenceTrackState() = default;
        SSequenceTrackState(const SSequenceTrackState&) = delete;
        SSequenceTrackState& operator=(const SSequenceTrackState&) = delete;

        // An active, visible, accumulative content with the temporal blend.
        bool m_bTemporal = false;
        // An active, visible content.
        bool m_bVisible = false;
        // An active, visible, non-accumulative content (a post-processing effect).
        bool m_bProcessing = false;
        int m_iRenderMode = SEQUENCE_RENDER_MODE_HIDDEN;
        std::string m_strTrackName;
        // One per block of the track, in block order; built once per binding,
        // so the active list may point into it.
        std::vector<SSequenceBlockState> m_BlockStates;
        // This frame's active blocks' states, in block order; references.
        CArrayPtr<SSequenceBlockState> m_ActiveBlockStates;
    };
}
