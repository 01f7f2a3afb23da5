#pragma once

#include <cstdint>
#include <string>

#include "Core/kv_ArrayPtr.h"
#include "Core/kv_Named.h"
#include "Scene/kv_Spannable.h"

namespace Korvane
{
    class CSequenceBlock;

    // A row of a sequence: its blocks (spans it owns) and its triggers.
    class CSequenceTrack : public CNamed, public CSpannable
    {
    public:
        CSequenceTrack();
        // Deletes the blocks; the spannable part deletes the triggers.
        ~CSequenceTrack() override;

        const std::string& GetDisplayName() const { return m_strDisplayName; }
        void SetDisplayName(const std::string& strName) { m_strDisplayName = strName; }

        // Takes ownership; the block's index becomes its position.
        void AddBlock(CSequenceBlock* pBlock);
        const CArrayPtr<CSequenceBlock>& GetBlocks() const { return m_Blocks; }
        uint32_t GetBlockCount() const { return m_Blocks.GetCount(); }

        // This frame's active blocks, refilled by the sequence state.
        const CArrayPtr<CSequenceBlock>& GetActiveBlocks() const { return m_ActiveBlocks; }
        void ClearActiveBlocks() { m_ActiveBlocks.Clear(); }
        void AddActiveBlock(CSequenceBlock* pBlock) { m_ActiveBlocks.Add(pBlock); }

    private:
        std::string m_strDisplayName;
        CArrayPtr<CSequenceBlock> m_Blocks;
        CArrayPtr<CSequenceBlock> m_ActiveBlocks;
    };
}
